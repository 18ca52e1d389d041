#include "Bridge/KIVTeamPhases.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVComposerLabels.h"

namespace
{
    constexpr const char* PlannerHeader =
        "KIV Team, phase 1 of 3: you are GPT, the planner. Claude will build this request with every Kivlane tool "
        "right after you, then you will review and test the result. Inspect the project read-only and write the "
        "implementation plan for Claude: an ordered list of short steps naming the owner of every piece (component, "
        "actor, GameMode, controller, widget, data asset), the assets to create or change, the Kivlane Memory "
        "systems to reuse (project and asset path, only the system that is needed, never a whole demo) or why a "
        "system is better built fresh, the WorkflowService scenario that will prove it works, and the acceptance "
        "checks. Do not ask the user questions: choose sensible defaults and state them. Steps, not prose.\n\n"
        "User request:\n";

    constexpr const char* BuilderHeader =
        "KIV Team, phase 2 of 3: you are Claude, the builder. GPT inspected the project and wrote the plan below. "
        "Follow it; where the project shows a step is wrong, adapt it and say why. GPT reviews and tests your work "
        "after you, so finish with a precise report: what you created or changed (assets, functions, settings), "
        "which checks and scenarios you ran with their results, and anything left undone.\n\nUser request:\n";

    constexpr const char* ReviewerHeader =
        "KIV Team, phase 3 of 3: you are GPT, the reviewer. Claude built the request below following your plan. "
        "Verify it independently instead of trusting the report: inspect what changed, compile every changed "
        "Blueprint, run kiv_blueprint_lint, run (or write, then run) a WorkflowService scenario that plays the "
        "feature, and read the play log for runtime errors such as Accessed None and Script Msg, including in code "
        "reused from Kivlane Memory. Fix what fails with small inspected edits and run the check again; do not "
        "rebuild what already works. Your answer is the final summary the user reads: what the feature does, what "
        "was created or changed, which checks passed or failed, what you fixed, and how to test it in the "
        "Editor.\n\nUser request:\n";

    constexpr const char* BuildPlanIntro =
        "\n\nGPT's plan (from the planning phase; verify it against the project before relying on it):\n";
    constexpr const char* ReviewPlanIntro = "\n\nYour plan:\n";
    constexpr const char* ReviewReportIntro = "\n\nClaude's report:\n";

    constexpr int32 BuildPlanLimit = 30000;
    constexpr int32 ReviewPlanLimit = 20000;
    constexpr int32 ReviewReportLimit = 30000;

    constexpr FKIVUiTextRow PhaseVerbs[] = {
        {"plan", "plans", "pianifica"},
        {"build", "builds", "costruisce"},
        {"review", "reviews and tests", "revisiona e testa"},
    };
    constexpr FKIVUiTextRow OtherPhaseVerb = {"", "works", "lavora"};
}

namespace KIVEditor
{
    TArray<FKIVTeamPhase> BuildTeamPhases(const FString& Mode, bool bClaudeAvailable, bool bCodexAvailable)
    {
        if (!bClaudeAvailable && !bCodexAvailable)
        {
            return {};
        }
        if (IsEditMode(Mode))
        {
            if (bClaudeAvailable && bCodexAvailable)
            {
                return {{"codex", "plan", "plan"}, {"claude", Mode, "build"}, {"codex", "agent", "review"}};
            }
            return {{bClaudeAvailable ? "claude" : "codex", Mode, "answer"}};
        }
        if (Str::EqualsIgnoreCase(Mode, "plan"))
        {
            return {{bCodexAvailable ? "codex" : "claude", "plan", "answer"}};
        }
        return {{bClaudeAvailable ? "claude" : "codex", "ask", "answer"}};
    }

    FString BuildTeamPhasePrompt(const FKIVTeamPhase& Phase, const FString& Request, const FString& Plan,
                                 const FString& Report)
    {
        if (Str::EqualsIgnoreCase(Phase.Phase, "plan"))
        {
            return PlannerHeader + Request;
        }
        if (Str::EqualsIgnoreCase(Phase.Phase, "build"))
        {
            return BuilderHeader + Request + BuildPlanIntro + Str::Left(Plan, BuildPlanLimit);
        }
        if (Str::EqualsIgnoreCase(Phase.Phase, "review"))
        {
            return ReviewerHeader + Request + ReviewPlanIntro + Str::Left(Plan, ReviewPlanLimit) + ReviewReportIntro +
                   Str::Left(Report, ReviewReportLimit);
        }
        return Request;
    }

    FString TeamPhaseLabel(const FKIVTeamPhase& Phase, int32 Index, int32 Count)
    {
        const char* Agent = Str::EqualsIgnoreCase(Phase.Provider, "codex") ? "GPT" : "Claude";
        return Str::Printf("Team %d/%d \u00B7 %s %s", Index + 1, Count, Agent, UiText(PhaseVerbs, Phase.Phase, OtherPhaseVerb).c_str());
    }
}
