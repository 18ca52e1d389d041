// One line of a run's event log turned into changes of the turn's run view and timeline. A live run
// and the replay of a stored conversation feed their lines through this one handler, so a replayed
// turn shows what the live one showed.
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVMessageBlocks.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVToolActivityRows.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Runner/KIVRunEvent.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Characters kept of each text an event brings.
    namespace Limits
    {
        // Each limit goes to Str::Left, so a longer text keeps its first characters. The one
        // exception is the note merge in AddNoteLine, which uses Str::Right with Limits::Note and
        // keeps the last characters.
        constexpr int32 Detail = 300;
        constexpr int32 Summary = 600;
        constexpr int32 Note = 1200;
        constexpr int32 Output = 8000;
        constexpr int32 Code = 20000;
        constexpr int32 Answer = 100000;
        constexpr int32 Notice = 4000;
    }

    // A missing key reads as empty; a scalar of another type as the JSON object converts it.
    FString ReadText(const FJsonObject& Event, std::string_view Key)
    {
        FString Text;
        Event.TryGetStringField(Key, Text);
        return Text;
    }

    // A text of only spaces or line breaks counts as blank, so reasoning and text events that
    // carry nothing visible add no widget.
    bool IsBlank(const FString& Text)
    {
        return Str::TrimStartAndEnd(Text).empty();
    }

    // Describes how one verification result is drawn: up to two level names that select it, a
    // theme colour hex, and an icon style name. A null in Levels means the entry has no second
    // name.
    struct FVerificationLook
    {
        const char* Levels[2];
        const char* Hex;
        const char* Icon;
    };

    // VerificationLook tests these entries in order, ignoring case, and the first one with a
    // matching level wins. For example, "Tested" matches the first entry and is drawn with 3DD68C
    // and the success icon.
    constexpr FVerificationLook VerificationLooks[] = {
        {{"multiplayer_verified", "tested"}, "3DD68C", "Icons.SuccessWithColor"},
        {{"failed_checks", nullptr}, "FF6B6B", "Icons.ErrorWithColor"},
        {{"compiled", nullptr}, "A5A5B0", "Icons.WarningWithColor"},
    };
    // This look is used for any level that no entry names, including an empty or missing level.
    // Its null names are never compared.
    constexpr FVerificationLook OtherVerification = {{nullptr, nullptr}, "F3C57A", "Icons.WarningWithColor"};

    const FVerificationLook& VerificationLook(const FString& Level)
    {
        for (const FVerificationLook& Look : VerificationLooks)
        {
            for (const char* Name : Look.Levels)
            {
                // The null check skips an unused second name slot.
                if (Name && Str::EqualsIgnoreCase(Level, Name))
                {
                    return Look;
                }
            }
        }
        return OtherVerification;
    }

    // Indexing turns needs the index to fall inside the tab's conversation. A null tab, a negative
    // index or an index past the end makes the turn invalid.
    bool IsValidTurn(const FKIVTaskState& Task)
    {
        return Task.Tab && Task.TurnIndex >= 0 && Task.TurnIndex < int32(Task.Tab->Conversation.turns.size());
    }

    // A live run names its id in every event; the first one is kept as the turn's run and saved.
    void RecordRunId(SKIVPanel& Panel, const FJsonObject& Event)
    {
        // A replay only reads stored turns, so it never writes the id. An invalid turn gives the
        // id nowhere to go.
        if (Panel.bReplaying || !IsValidTurn(Panel.Task))
        {
            return;
        }
        FKIVConversationTurn& Turn = Panel.Task.Tab->Conversation.turns[Panel.Task.TurnIndex];
        const FString RunId = ReadText(Event, "run");
        // Only the first non-empty id is stored, and later events with another id leave it
        // unchanged. TouchConversation runs only when the turn actually changes.
        if (Turn.run.empty() && !RunId.empty())
        {
            Turn.run = RunId;
            Panel.TouchConversation(Panel.Task.Tab);
        }
    }
}

// The per-kind handlers, in the order the log's kinds are tested.
struct FKIVRunEventHandlers
{
    using FHandler = void (*)(SKIVPanel&, const TSharedPtr<FJsonObject>&);
    // Pairs a kind name with its handler. Find compares the name against each event's "kind"
    // without regard to case.
    struct FEntry
    {
        const char* Kind;
        FHandler Handle;
    };

    // Sub-agent events update the view's sub-agent list only when there is a view. The list widget
    // is refreshed either way.
    static void Agent(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event)
    {
        if (Panel.Task.View)
        {
            KIVEditor::ApplyAgentEvent(Panel.Task.View->SubAgents, Event);
        }
        Panel.RefreshSubAgentList();
    }

    // The model is replaced only when the event has the key, so an init event without one keeps
    // the earlier model.
    static void Init(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event)
    {
        if (Panel.Task.View && Event->HasField("model"))
        {
            Panel.Task.View->Model = ReadText(*Event, "model");
        }
    }

    // Builds a step for a tool call that has just started and hands it to AddRunStep. Start is
    // taken now so that ToolDone can work out the duration when its event gives none.
    static void Tool(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event)
    {
        const TSharedPtr<FKIVRunStep> Step = MakeShared<FKIVRunStep>();
        Step->Start = FPlatformTime::Seconds();
        Step->Id = ReadText(*Event, "id");
        // A step without an id gets one from the panel-wide counter, such as "step-7". A toolDone
        // that also has no id still finds it, because it looks for the newest running step.
        if (Step->Id.empty())
        {
            Step->Id = Str::Printf("step-%u", ++Panel.EventIdCounter);
        }
        Step->Name = ReadText(*Event, "name");
        if (Step->Name.empty())
        {
            Step->Name = "tool";
        }
        Step->Server = ReadText(*Event, "server");
        Step->Detail = Str::Left(ReadText(*Event, "detail"), Limits::Detail);
        Step->Code = Str::Left(ReadText(*Event, "code"), Limits::Code);
        // A task list needs no answer: it is shown finished at once.
        if (Step->Server.empty() && Str::EqualsIgnoreCase(Step->Name, "plan"))
        {
            Step->State = EKIVStepState::Done;
        }
        Panel.AddRunStep(Step);
    }

    // Searches from the newest step back to the oldest and skips notes. With an id, it returns the
    // last step whose id matches (ignoring case), whatever that step's state. With an empty id, it
    // returns the newest step that is still running. It returns null when no step qualifies.
    static TSharedPtr<FKIVRunStep> FindFinishedStep(const FKIVRunView& View, const FString& Id)
    {
        for (auto It = View.Steps.rbegin(); It != View.Steps.rend(); ++It)
        {
            const FKIVRunStep& Step = **It;
            if (Step.State == EKIVStepState::Notice)
            {
                continue;
            }
            if (Id.empty() ? Step.State == EKIVStepState::Running : Str::EqualsIgnoreCase(Step.Id, Id))
            {
                return *It;
            }
        }
        return nullptr;
    }

    // Keeps, in their order, the string entries that name a file that exists now. Non-string
    // entries, empty strings and files that are gone are dropped without notice.
    static TArray<FString> ExistingImages(const FJsonArray& Values)
    {
        TArray<FString> Images;
        for (const TSharedPtr<FJsonValue>& Value : Values)
        {
            FString Path;
            if (Value && Value->TryGetString(Path) && !Path.empty() && FPaths::FileExists(Path))
            {
                Images.push_back(Path);
            }
        }
        return Images;
    }

    // Completes the step that FindFinishedStep picks and attaches what the event reports to it. An
    // event that matches no step, or arrives without a view, changes nothing.
    static void ToolDone(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event)
    {
        if (!Panel.Task.View)
        {
            return;
        }
        const TSharedPtr<FKIVRunStep> Step = FindFinishedStep(*Panel.Task.View, ReadText(*Event, "id"));
        if (!Step)
        {
            return;
        }
        // State and duration are set only on a step that is still running. A repeated toolDone, or
        // one for an already finished step such as a plan, only updates the summary, output and
        // images. A missing "ok" counts as success. Without "seconds", the duration is the wall
        // time since Step->Start, which during a replay is measured from the replayed tool event.
        if (Step->State == EKIVStepState::Running)
        {
            bool bOk = true;
            Event->TryGetBoolField("ok", bOk);
            Step->State = bOk ? EKIVStepState::Done : EKIVStepState::Failed;
            if (!Event->TryGetNumberField("seconds", Step->Seconds))
            {
                Step->Seconds = FPlatformTime::Seconds() - Step->Start;
            }
        }
        // Summary and output are replaced only when their keys are present, so a missing key keeps
        // the earlier text.
        if (Event->HasField("summary"))
        {
            Step->Summary = Str::Left(ReadText(*Event, "summary"), Limits::Summary);
        }
        if (Event->HasField("output"))
        {
            Step->Output = Str::Left(ReadText(*Event, "output"), Limits::Output);
        }
        // The event's images replace the step's image list, and the ones that exist are also added
        // to the timeline as a gallery strip. AppendRunImages adds nothing for an empty list.
        const FJsonArray* Images = nullptr;
        if (Event->TryGetArrayField("images", Images) && Images)
        {
            Step->Images = ExistingImages(*Images);
            Panel.AppendRunImages(Step->Images);
        }
        Panel.ScrollToLatest();
    }

    // Shows a reasoning text inside the current activity group and counts it there. The group
    // checks cover the case where OpenActivityGroup leaves no group open.
    static void Reasoning(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event)
    {
        const FString Text = ReadText(*Event, "text");
        if (!Panel.Task.View || IsBlank(Text))
        {
            return;
        }
        Panel.OpenActivityGroup();
        if (Panel.Task.CurrentGroup && Panel.Task.CurrentGroupBox)
        {
            ++Panel.Task.CurrentGroup->ReasoningCount;
            Panel.Task.CurrentGroupBox->AddSlot().AutoHeight().Padding(0.f, 3.f)[KIVEditor::MakeReasoningBlock(Text)];
        }
        Panel.ScrollToLatest();
    }

    // Once done has arrived, any later text is ignored. Every text, even a blank one, is appended
    // to AnswerText with a blank line between parts and the result is cut to Limits::Answer; for
    // example, "A" then "B" gives "A\n\nB". Only a non-blank text also gets its own message block
    // in the timeline, and LiveTextBox is left pointing at that block.
    static void Text(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event)
    {
        FKIVTaskState& Task = Panel.Task;
        if (Task.bGotDone)
        {
            return;
        }
        const FString Text = ReadText(*Event, "text");
        Task.AnswerText = Str::Left(Task.AnswerText.empty() ? Text : Task.AnswerText + "\n\n" + Text, Limits::Answer);
        if (Task.View && Task.RunTimeline && !IsBlank(Text))
        {
            Panel.ClearRunHandles();
            Task.View->Texts.push_back(Text);
            Task.RunTimeline->AddSlot().AutoHeight().Padding(0.f, 4.f)[SAssignNew(Task.LiveTextBox, SBox)[KIVEditor::BuildMessageBlocks(Text)]];
        }
        Panel.ScrollToLatest();
    }

    // Marks the run as finished and puts the final answer in place. The done event's text replaces
    // whatever the text events had gathered. ElapsedSeconds is taken from the event only during a
    // replay, and a missing "ok" leaves bDoneOk as it was.
    static void Done(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event)
    {
        FKIVTaskState& Task = Panel.Task;
        Task.bGotDone = true;
        if (Task.View)
        {
            Task.View->bDoneReceived = true;
            double Seconds = 0.0;
            if (Panel.bReplaying && Event->TryGetNumberField("seconds", Seconds))
            {
                Task.View->ElapsedSeconds = Seconds;
            }
        }
        Event->TryGetBoolField("ok", Task.bDoneOk);
        Task.AnswerText = Str::Left(Str::TrimStartAndEnd(ReadText(*Event, "text")), Limits::Answer);
        if (Task.View)
        {
            Task.View->bNoFinalSummary = Task.AnswerText.empty();
        }
        const bool bPlanMode = Str::EqualsIgnoreCase(Task.Mode, "plan");
        // If the final text is empty, a plan-mode run counts as failed, and a fixed two-language
        // notice stands in as the answer. bNoFinalSummary has already recorded that the summary
        // was missing.
        if (Task.AnswerText.empty())
        {
            Task.bDoneOk = Task.bDoneOk && !bPlanMode;
            Task.AnswerText = KIVEditor::UiText(
                "The AI ended without a final summary. Review the steps and verification results above; completion of the requested work cannot be confirmed from this response.",
                "L'AI ha terminato senza un riepilogo finale. Controlla i passi e i risultati delle verifiche qui sopra: questa risposta non conferma che tutto il lavoro richiesto sia stato completato.");
        }
        Panel.ClearRunHandles();
        // A successful plan-mode run shows its answer as a plan card. Every other outcome,
        // including the fallback notice, goes to the answer bubble.
        if (bPlanMode && Task.bDoneOk)
        {
            Panel.ShowPlanCard(Task.AnswerText);
        }
        else
        {
            Panel.RefreshAnswerBubble();
        }
        Panel.ScrollToLatest();
    }

    // Each stderr line becomes a note and is merged into the previous step when that step is
    // already a note.
    static void Stderr(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event)
    {
        Panel.AddNoteLine(ReadText(*Event, "text"));
    }

    // Adds a row with an icon and text, both coloured by the level's look. Nothing is added when
    // there is no timeline.
    static void Verification(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event)
    {
        if (!Panel.Task.RunTimeline)
        {
            return;
        }
        Panel.ClearRunHandles();
        const FVerificationLook& Look = VerificationLook(ReadText(*Event, "level"));
        const FString Hex = Look.Hex;
        // The colour attribute calls ThemeColor again at every paint, rather than keeping the
        // colour from build time. The icon and the text share the same attribute.
        const TAttribute<FSlateColor> Color = TAttribute<FSlateColor>::CreateLambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
        const TSharedRef<SImage> Icon = KIVEditor::MakeIcon(Look.Icon, KIVEditor::ThemeColor(Hex), 14.f);
        Icon->SetColorAndOpacity(Color);
        Panel.Task.RunTimeline->AddSlot().AutoHeight().Padding(0.f, 6.f, 0.f, 2.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 8.f, 0.f)[Icon]
            + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
            [
                SNew(STextBlock).Text(FText::FromString(ReadText(*Event, "text"))).Font(KIVEditor::UiFont(9, true))
                .ColorAndOpacity(Color).AutoWrapText(true)
            ]
        ];
        Panel.ScrollToLatest();
    }

    static void Changes(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event) { Panel.AppendWhatChangedCard(Event); }

    static void Workflow(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event) { Panel.UpdateProgressCard(Event); }

    static void SubAgent(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event) { Panel.HandleSubAgentReport(Event); }

    // A missing code reaches FinishTask as -1, and a fractional code is truncated by the int32
    // conversion.
    static void Exit(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Event)
    {
        double Code = -1.0;
        Event->TryGetNumberField("code", Code);
        Panel.FinishTask(int32(Code));
    }

    // A kind not listed here has no handler, so its event only records the run id.
    static constexpr FEntry Entries[] = {
        {"agent", &Agent},         {"init", &Init},         {"tool", &Tool},
        {"toolDone", &ToolDone},   {"reasoning", &Reasoning}, {"text", &Text},
        {"done", &Done},           {"stderr", &Stderr},     {"verification", &Verification},
        {"changes", &Changes},     {"workflow", &Workflow}, {"subagent", &SubAgent},
        {"exit", &Exit},
    };

    static FHandler Find(const FString& Kind)
    {
        for (const FEntry& Entry : Entries)
        {
            if (Str::EqualsIgnoreCase(Kind, Entry.Kind))
            {
                return Entry.Handle;
            }
        }
        return nullptr;
    }
};

// Trailing whitespace, including the line ending, is trimmed before parsing. A line that is not
// JSON is dropped if empty. Otherwise it becomes a notice (cut to Limits::Notice) when there is no
// view or the run has ended, and a note line while the run is still going. A JSON event first
// records the run id and is then passed to the handler named by its "kind".
void SKIVPanel::HandleRunEvent(const FString& RawLine)
{
    const FString Line = Str::TrimEnd(RawLine);
    const TSharedPtr<FJsonObject> Event = KIVEditor::ParseJsonObject(Line);
    if (!Event)
    {
        if (Line.empty())
        {
            return;
        }
        if (!Task.View || Task.View->EndState != KIVRunEnd::None)
        {
            AppendNotice(Str::Left(Line, Limits::Notice));
        }
        else
        {
            AddNoteLine(Line);
        }
        return;
    }
    RecordRunId(*this, *Event);
    if (const FKIVRunEventHandlers::FHandler Handle = FKIVRunEventHandlers::Find(ReadText(*Event, "kind")))
    {
        Handle(*this, Event);
    }
}

// Steps enter the view's list in arrival order, which FindFinishedStep and AddNoteLine rely on.
// Python tool steps get their own script card after ClearRunHandles. Every other step joins the
// current activity group, which OpenActivityGroup opens first.
void SKIVPanel::AddRunStep(const TSharedPtr<FKIVRunStep>& Step)
{
    if (!Task.View || !Task.RunTimeline)
    {
        return;
    }
    Task.View->Steps.push_back(Step);
    if (KIVEditor::IsPythonToolName(Step->Name))
    {
        ClearRunHandles();
        Task.RunTimeline->AddSlot().AutoHeight().Padding(0.f, 4.f)[MakeScriptCard(Step)];
    }
    else
    {
        OpenActivityGroup();
        Task.CurrentGroup->Steps.push_back(Step);
        Task.CurrentGroupBox->AddSlot().AutoHeight().Padding(0.f, 3.f)[KIVEditor::MakeToolStepRow(Step)];
    }
    ScrollToLatest();
}

void SKIVPanel::AddNoteLine(const FString& Line)
{
    // Only a live run changes the status text; a replay leaves it alone.
    if (!bReplaying)
    {
        StatusText = "Check task details";
    }
    const FString Text = Str::Left(Line, Limits::Note);
    // Consecutive notes are merged into one step. The joined summary keeps its last Limits::Note
    // characters, so the oldest lines are dropped first.
    if (Task.View && !Task.View->Steps.empty() && Task.View->Steps.back()->State == EKIVStepState::Notice)
    {
        FKIVRunStep& Note = *Task.View->Steps.back();
        Note.Summary = Str::Right(Note.Summary + "\n" + Text, Limits::Note);
        ScrollToLatest();
        return;
    }
    const TSharedPtr<FKIVRunStep> Note = MakeShared<FKIVRunStep>();
    Note->State = EKIVStepState::Notice;
    Note->Summary = Text;
    // Notes take their ids from the same counter as steps without an id, so "note-" and "step-"
    // ids never share a number.
    Note->Id = Str::Printf("note-%u", ++EventIdCounter);
    AddRunStep(Note);
}
