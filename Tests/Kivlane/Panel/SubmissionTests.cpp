// What a request sends: the composed prompt, the size limit, Remote Control, and start or queue.
#include "PanelTestFixture.h"

#include "Core/Text/Str.h"
#include "Panel/KIVRequestPrompt.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

namespace
{
    // Reads the composer's current text, so a test can tell whether a submission cleared the
    // composer or left it as typed.
    FString ComposerText(const TSharedRef<SKIVPanel>& Panel)
    {
        return Panel->ComposerBox->GetText().ToString();
    }

    bool TranscriptHas(const TSharedRef<SKIVPanel>& Panel, const FString& Needle)
    {
        TArray<FString> Texts;
        // Gathers every text under the active tab's transcript list and matches a substring in any
        // of them, so one helper can prove that a notice appeared or that a command left no trace.
        KIVEditor::CollectTexts(TSharedRef<SWidget>(Panel->ActiveTab->TranscriptList), Texts);
        return std::any_of(Texts.begin(), Texts.end(), [&](const FString& Text) { return Str::Contains(Text, Needle); });
    }

    // A prompt of Bytes UTF-8 bytes whose last character is the two-byte "é".
    FString TextOfBytes(size_t Bytes)
    {
        // Bytes - 2 ASCII bytes plus the two-byte é give exactly Bytes UTF-8 bytes. For example,
        // 1048576 becomes 1048574 'a' followed by é, one byte under 1048577 and one character less
        // than a byte count would suggest.
        return FString(Bytes - 2, 'a') + "\u00e9";
    }
}

// Fixture for submission tests; its helpers drive the same path a user takes when pressing send.
class FKIVSubmissionTest : public FKIVPanelTest
{
protected:
    // A busy panel whose running tab is the shown tab, so each accepted submission lands in
    // QueuedRequests instead of starting, and tests can inspect what would have been sent.
    TSharedRef<SKIVPanel> BusyPanel()
    {
        TSharedRef<SKIVPanel> Panel = MakePanel();
        Panel->bBusy = true;
        Panel->RunningTab = Panel->ActiveTab;
        return Panel;
    }

    static void Submit(const TSharedRef<SKIVPanel>& Panel, const FString& Text)
    {
        // The text goes into the composer first because SubmitRequest reads the composer rather
        // than taking an argument.
        Panel->ComposerBox->SetText(FText::FromString(Text));
        Panel->SubmitRequest();
    }
};

// Each case fills only some of the prompt parts, which shows how ComposeRequestPrompt orders them
// and what it substitutes when a part is empty.
TEST(RequestPrompt, ComposesTextBlocksAutopilotAndPlanRevision)
{
    struct FCase
    {
        const char* Name;
        FKIVRequestPromptParts Parts;
        FString Expected;
    };
    // No text at all: per the first case, the fixed image sentence takes the text's place and the
    // context block still follows it.
    FKIVRequestPromptParts Images;
    Images.ContextBlock = "\n\n[ctx]";
    FKIVRequestPromptParts Blocks;
    Blocks.Text = "Fix @BP_Door";
    Blocks.MentionBlock = "\n\n[mentions]";
    Blocks.ContextBlock = "\n\n[ctx]";
    FKIVRequestPromptParts Autopilot;
    Autopilot.Text = "Autopilot \u00b7 Explore the game";
    Autopilot.AutopilotInstruction = "[run]";
    FKIVRequestPromptParts Revision;
    Revision.Text = "add a boss";
    Revision.AutopilotInstruction = "[run]";
    Revision.bRevisePlan = true;
    Revision.PlanText = "1. walls";
    Revision.PlanVersion = 3;
    // A copy of the revision case with an empty plan; the expected prompt shows that bRevisePlan
    // alone adds no revision wrapper.
    FKIVRequestPromptParts NoPlan = Revision;
    NoPlan.PlanText.clear();
    const FCase Cases[] = {
        {"images only", Images, "Look at the attached image(s).\n\n[ctx]"},
        {"blocks follow the text", Blocks, "Fix @BP_Door\n\n[mentions]\n\n[ctx]"},
        {"autopilot first", Autopilot, "[run]\n\nAutopilot \u00b7 Explore the game"},
        {"revision wraps everything",
         Revision,
         "Revise the current plan instead of planning from scratch: keep its analysis and every step that still holds, "
         "change only what the user's change affects (re-inspect only the assets it touches), and return the complete "
         "updated plan with a short \"Changes in this version\" list at the top.\n\nCurrent plan (version 3):\n1. walls"
         "\n\nUser's change:\n[run]\n\nadd a boss"},
        {"no plan, no revision", NoPlan, "[run]\n\nadd a boss"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(KIVEditor::ComposeRequestPrompt(Case.Parts), Case.Expected) << Case.Name;
    }
}

TEST(RequestPrompt, TheRevisionCarriesTheFirst60000CharactersOfThePlan)
{
    FKIVRequestPromptParts Parts;
    Parts.Text = "more";
    Parts.bRevisePlan = true;
    // Two-byte characters: the cut counts characters, not bytes, and never splits one.
    for (int32 Index = 0; Index < 80000; ++Index)
    {
        // 60000 é followed by 20000 ü, so any ü in the prompt would mean the cut went past 60000
        // characters.
        Parts.PlanText += Index < 60000 ? "\u00e9" : "\u00fc";
    }
    const FString Prompt = KIVEditor::ComposeRequestPrompt(Parts);
    FKIVRequestPromptParts OneChar = Parts;
    OneChar.PlanText = "\u00e9";
    // The two prompts differ only in the plan, so the difference is the 59999 é kept beyond the
    // single one, counted in characters.
    EXPECT_EQ(Str::Len(Prompt), Str::Len(KIVEditor::ComposeRequestPrompt(OneChar)) + 59999);
    EXPECT_EQ(Str::Find(Prompt, "\u00fc", ESearchCase::CaseSensitive), INDEX_NONE);
    // The plan ends on a whole é directly before the user's change, so the cut did not split a
    // two-byte character.
    EXPECT_TRUE(Str::EndsWith(Prompt, "\u00e9\n\nUser's change:\nmore", ESearchCase::CaseSensitive));
}

TEST(RequestPrompt, TheSizeLimitCountsUtf8Bytes)
{
    // 1048576 bytes is 1 MiB and is still allowed; one byte more is refused.
    EXPECT_FALSE(KIVEditor::IsRequestTooLarge(TextOfBytes(1048576)));
    EXPECT_TRUE(KIVEditor::IsRequestTooLarge(TextOfBytes(1048577)));
    // 524,288 two-byte characters are exactly the limit; one ASCII character more is over it.
    FString Wide;
    // 524288 two-byte characters make 1048576 bytes, exactly the limit, although there are only
    // half as many characters.
    for (int32 Index = 0; Index < 524288; ++Index)
    {
        Wide += "\u00e9";
    }
    EXPECT_FALSE(KIVEditor::IsRequestTooLarge(Wide));
    EXPECT_TRUE(KIVEditor::IsRequestTooLarge(Wide + "a"));
}

TEST_F(FKIVSubmissionTest, NothingToSendDoesNothing)
{
    TSharedRef<SKIVPanel> Panel = BusyPanel();
    // Whitespace alone counts as nothing to send, even on a busy panel that would otherwise queue.
    Submit(Panel, "   \n ");
    EXPECT_TRUE(Panel->QueuedRequests.empty());
    // No request id is taken, unlike the refused start in ARefusedStartKeepsTheComposer, where the
    // id counter still advances.
    EXPECT_EQ(Panel->NextRequestId, 0);
    EXPECT_EQ(ComposerText(Panel), "   \n ") << "the composer keeps its blanks";
}

TEST_F(FKIVSubmissionTest, ImagesOnlyQueueWithAnEmptyDisplayText)
{
    TSharedRef<SKIVPanel> Panel = BusyPanel();
    Panel->ImageAttachments = {"/tmp/a.png", "/tmp/b.png", "/tmp/c.png"};
    Submit(Panel, "");
    ASSERT_EQ(Panel->QueuedRequests.size(), 1u);
    EXPECT_EQ(Panel->QueuedRequests[0].DisplayText, "");
    // With no text and no context, the prompt is just the image sentence, while DisplayText stays
    // empty.
    EXPECT_EQ(Panel->QueuedRequests[0].Prompt, "Look at the attached image(s).");
    EXPECT_EQ(Panel->QueuedRequests[0].ImagePaths.size(), 3u);
    EXPECT_TRUE(Panel->ImageAttachments.empty()) << "the composer gave its images to the request";
}

TEST_F(FKIVSubmissionTest, RemoteControlRunsOnlyWhileIdleAndIsNeverSentAsARequest)
{
    TSharedRef<SKIVPanel> Busy = BusyPanel();
    // The command is recognised after trimming surrounding blanks; while busy it is neither run
    // nor queued, and the composer keeps it.
    Submit(Busy, "  /remote-control ");
    EXPECT_TRUE(Busy->QueuedRequests.empty());
    EXPECT_EQ(ComposerText(Busy), "  /remote-control ") << "nothing happens while a task runs";

    TSharedRef<SKIVPanel> Idle = MakePanel();
    // The short form is recognised as well; on an idle panel it takes no request id and leaves the
    // panel idle.
    Submit(Idle, " /rc ");
    EXPECT_EQ(Idle->NextRequestId, 0) << "no request was made";
    EXPECT_FALSE(Idle->bBusy);
    EXPECT_FALSE(TranscriptHas(Idle, "/rc")) << "no bubble or notice shows the command as a request";
}

TEST_F(FKIVSubmissionTest, QueuedRequestsKeepTheirOrderModeAgentsAndProvider)
{
    TSharedRef<SKIVPanel> Panel = BusyPanel();
    // Mode, agents and provider are read at submit time, so the later changes affect only the
    // second request.
    Panel->Agents = "3";
    Panel->Mode = "agent";
    Panel->Provider = "codex";
    Submit(Panel, "Then add a health bar to the HUD");
    Panel->Mode = "ask";
    Panel->Provider = "claude";
    Submit(Panel, "Why is it red?");
    ASSERT_EQ(Panel->QueuedRequests.size(), 2u);
    const FKIVQueuedRequest& First = Panel->QueuedRequests[0];
    const FKIVQueuedRequest& Second = Panel->QueuedRequests[1];
    // Ids start at 1 and rise by one for each request made.
    EXPECT_EQ(First.Id, 1);
    EXPECT_EQ(Second.Id, 2);
    EXPECT_EQ(First.Mode, "agent");
    EXPECT_EQ(First.Agents, "3") << "an edit mode keeps the agents setting";
    EXPECT_EQ(First.Provider, "codex");
    EXPECT_EQ(Second.Mode, "ask");
    // Ask mode replaces the "3" setting with "auto" in the queued request.
    EXPECT_EQ(Second.Agents, "auto") << "ask runs one agent whatever the setting";
    EXPECT_EQ(Second.Provider, "claude");
    // The request holds its tab weakly; lock() yields the tab that was shown when it was
    // submitted.
    EXPECT_EQ(First.Tab.lock(), Panel->ActiveTab);
    EXPECT_EQ(ComposerText(Panel), "");
    EXPECT_TRUE(Panel->bBusy) << "still exactly the one task";
}

TEST_F(FKIVSubmissionTest, ARefusedStartKeepsTheComposer)
{
    // No agent program runs in the tests: every start is refused with a notice.
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->ImageAttachments = {"/tmp/a.png"};
    // With no agent program, the idle panel tries to start at once and the start is refused.
    Submit(Panel, "Make a door");
    EXPECT_FALSE(Panel->bBusy);
    EXPECT_TRUE(Panel->QueuedRequests.empty()) << "an idle panel starts, never queues";
    // The refused start still used id 1.
    EXPECT_EQ(Panel->NextRequestId, 1);
    EXPECT_EQ(ComposerText(Panel), "Make a door");
    EXPECT_EQ(Panel->ImageAttachments.size(), 1u);
}

TEST_F(FKIVSubmissionTest, ThePlanOfTheShownTabIsRevisedOnlyInPlanMode)
{
    TSharedRef<SKIVPanel> Panel = BusyPanel();
    Panel->ActiveTab->PlanText = "1. walls";
    Panel->ActiveTab->PlanVersion = 1;
    // The mode comparison ignores case: "PLAN" triggers the revision of the shown tab's plan and
    // its version.
    Panel->Mode = "PLAN";
    Submit(Panel, "add a roof");
    Panel->Mode = "ask";
    Submit(Panel, "what is a roof");
    ASSERT_EQ(Panel->QueuedRequests.size(), 2u);
    EXPECT_TRUE(Str::StartsWith(Panel->QueuedRequests[0].Prompt, "Revise the current plan", ESearchCase::CaseSensitive));
    EXPECT_TRUE(Str::EndsWith(Panel->QueuedRequests[0].Prompt, "(version 1):\n1. walls\n\nUser's change:\nadd a roof",
                              ESearchCase::CaseSensitive));
    // Ask mode sends the bare text even though the tab still has a plan.
    EXPECT_EQ(Panel->QueuedRequests[1].Prompt, "what is a roof");

    // After the plan chip is closed, a plan request plans from scratch.
    Panel->ClosePlanRevision();
    // After ClosePlanRevision, plan mode sends the bare text, so closing the chip is what drops
    // the revision.
    Panel->Mode = "plan";
    Submit(Panel, "add a cellar");
    EXPECT_EQ(Panel->QueuedRequests.back().Prompt, "add a cellar");
}

TEST_F(FKIVSubmissionTest, ARequestOverOneMebibyteIsRefusedAndKept)
{
    TSharedRef<SKIVPanel> Panel = BusyPanel();
    const FString Exact = TextOfBytes(1048576);
    Submit(Panel, Exact);
    ASSERT_EQ(Panel->QueuedRequests.size(), 1u) << "exactly 1,048,576 bytes is accepted";
    // size() counts bytes here: 1048576, although the text has one character fewer.
    EXPECT_EQ(Panel->QueuedRequests[0].Prompt.size(), 1048576u);

    const FString Over = TextOfBytes(1048577);
    Submit(Panel, Over);
    // The second request was refused, so the queue still holds only the first.
    EXPECT_EQ(Panel->QueuedRequests.size(), 1u);
    EXPECT_EQ(ComposerText(Panel), Over) << "the composer keeps the refused text";
    EXPECT_TRUE(TranscriptHas(Panel, "This request is too large. Split it into smaller tasks."));
}

TEST_F(FKIVSubmissionTest, AnAutopilotInstructionSurvivesATooLargeRefusal)
{
    TSharedRef<SKIVPanel> Panel = BusyPanel();
    const FString Line = TextOfBytes(1048576);
    // The instruction and the pending line are set as the autopilot would set them; each
    // submission below uses the same text as the line.
    Panel->PendingAutopilotInstruction = "[run]";
    Panel->PendingAutopilotLine = Line;
    Submit(Panel, Line);
    // "[run]" plus the blank line added to a prompt already at the limit goes over it, so nothing
    // is queued.
    EXPECT_TRUE(Panel->QueuedRequests.empty()) << "the instruction pushes the prompt over the limit";
    // The refusal leaves the instruction pending, so it is not lost with the refused prompt.
    EXPECT_EQ(Panel->PendingAutopilotInstruction, "[run]");
    Panel->PendingAutopilotLine = "short";
    Submit(Panel, "short");
    ASSERT_EQ(Panel->QueuedRequests.size(), 1u);
    // Same order as in ComposeRequestPrompt: the instruction, a blank line, then the text.
    EXPECT_EQ(Panel->QueuedRequests[0].Prompt, "[run]\n\nshort");
    // The instruction is used by one request only, then cleared.
    EXPECT_EQ(Panel->PendingAutopilotInstruction, "") << "the queued request took it";
}
