/*
 * Builds the text an agent receives from the composer's parts, stacking an optional autopilot
 * instruction and an optional plan-revision lead in front of the user's text and its mention and
 * context blocks. It also checks the prompt against the byte limit and recognizes the
 * remote-control command.
 */
#include "Panel/KIVRequestPrompt.h"

#include "Core/Text/Str.h"

namespace
{
    constexpr const char* ImagesOnlyText = "Look at the attached image(s).";
    constexpr const char* RevisionLead =
        "Revise the current plan instead of planning from scratch: keep its analysis and every step that still "
        "holds, change only what the user's change affects (re-inspect only the assets it touches), and return the "
        "complete updated plan with a short \"Changes in this version\" list at the top.\n\nCurrent plan (version %d):\n";
    constexpr const char* RevisionChangeLead = "\n\nUser's change:\n";
}

namespace KIVEditor
{
    FString ComposeRequestPrompt(const FKIVRequestPromptParts& Parts)
    {
        // An images-only request gets a fixed sentence so the prompt never starts empty; the two
        // blocks carry their own line breaks, so they are appended directly.
        FString Prompt = (Parts.Text.empty() ? FString(ImagesOnlyText) : Parts.Text) + Parts.MentionBlock + Parts.ContextBlock;
        if (!Parts.AutopilotInstruction.empty())
        {
            // The autopilot instruction goes before everything else so far, followed by a blank
            // line.
            Prompt = Parts.AutopilotInstruction + "\n\n" + Prompt;
        }
        // Both conditions are needed: with bRevisePlan set but no plan text, the prompt is sent as
        // a fresh request.
        if (Parts.bRevisePlan && !Parts.PlanText.empty())
        {
            // The revision lead wraps outermost, so the final order is: lead with the version
            // number, the plan cut to MaxRevisedPlanChars, the change heading, the autopilot
            // instruction, then the user's text and blocks.
            Prompt = Str::Printf(RevisionLead, Parts.PlanVersion) + Str::Left(Parts.PlanText, MaxRevisedPlanChars) +
                     RevisionChangeLead + Prompt;
        }
        return Prompt;
    }

    // The limit is inclusive: a prompt of exactly MaxRequestBytes bytes still passes.
    bool IsRequestTooLarge(const FString& Prompt)
    {
        // FString holds UTF-8, so its byte count is the size the agent receives.
        return Prompt.size() > MaxRequestBytes;
    }

    bool IsRemoteControlCommand(const FString& TrimmedText)
    {
        // Only a whole-text match counts, so the caller must trim first; "/rc now" is not a
        // command.
        return Str::EqualsIgnoreCase(TrimmedText, "/RC") || Str::EqualsIgnoreCase(TrimmedText, "/remote-control");
    }
}
