// A run's progress card: its task list with a bar and the running step, the phases of a team run and
// one row per delegated sub-agent report. Built once per run view; its lists are refilled on updates
// and its header follows the run view at every paint.
#include "Panel/KIVProgressCard.h"

#include "Bridge/KIVSettings.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVActivityLine.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "SubAgents/KIVSubAgentLabels.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SProgressBar.h"
#include "UI/Widgets/STextBlock.h"

#include <cmath>

namespace
{
    struct FMarker
    {
        const char* State;
        const char* Glyph;
        const char* Hex;
    };
    // Only "done" and "running" have their own marker. Every other state, including "waiting", an
    // unknown word or a missing state, falls back to NotStarted.
    constexpr FMarker Markers[] = {{"done", "\u2713", "3DD68C"}, {"running", "\u25cf", "F3C57A"}};
    // NotStarted is kept outside Markers, so MarkerOf never compares a state against it; it is
    // returned only after every entry in Markers fails to match.
    constexpr FMarker NotStarted = {"", "\u25cb", "7A7A7A"};

    // The lookup is linear and ignores case, so "Done" and "DONE" both get the done marker. It
    // returns a reference to static storage, so the caller may keep it as long as it likes.
    const FMarker& MarkerOf(const FString& State)
    {
        for (const FMarker& Marker : Markers)
        {
            if (Str::EqualsIgnoreCase(State, Marker.State))
            {
                return Marker;
            }
        }
        return NotStarted;
    }

    // The title, the percentage and the bar all count done steps through this function, so all
    // three agree. Example: the states done, running and DONE give 2.
    int32 CountDone(const TArray<FKIVWorkflowItem>& Items)
    {
        return int32(std::count_if(Items.begin(), Items.end(), [](const FKIVWorkflowItem& Item) { return Str::EqualsIgnoreCase(Item.State, "done"); }));
    }

    // Returns the first running item in list order, or null when no item is running. The pointer
    // points into Items, so it must not outlive the next refill: ReadWorkflowItems clears that
    // array.
    const FKIVWorkflowItem* RunningItem(const TArray<FKIVWorkflowItem>& Items)
    {
        const auto Found = std::find_if(Items.begin(), Items.end(), [](const FKIVWorkflowItem& Item) { return Str::EqualsIgnoreCase(Item.State, "running"); });
        return Found == Items.end() ? nullptr : &*Found;
    }

    // Callers treat an empty result as absent. DescribeReport falls back to the domain when the
    // request is empty, and HandleSubAgentReport ignores an event with an empty id.
    FString ReportText(const FJsonObject& Report, std::string_view Key)
    {
        FString Text;
        Report.TryGetStringField(Key, Text);
        return Text;
    }

    // Starts at 0, so a report without "steps", "maxSteps" or "seconds" shows zero in that column.
    double ReportNumber(const FJsonObject& Report, std::string_view Key)
    {
        double Number = 0.0;
        Report.TryGetNumberField(Key, Number);
        return Number;
    }

    // One report as its row shows it.
    struct FReportRow
    {
        FString Title;
        FString Status;
        FString Summary;
        FString Domain;
        FString Steps;
        FString Duration;
        const char* Hex;
        const char* Icon;
    };

    FReportRow DescribeReport(const FJsonObject& Report)
    {
        const FString State = ReportText(Report, "state");
        const FString Verification = ReportText(Report, "verification");
        const FString Tool = ReportText(Report, "tool");
        const bool bRunning = Str::EqualsIgnoreCase(State, "running");
        const bool bDone = Str::EqualsIgnoreCase(State, "done");
        // The conversion to int32 truncates, so 2.9 steps shows as 2. A report without "maxSteps"
        // shows, for example, "3/0".
        const int32 Steps = int32(ReportNumber(Report, "steps"));
        const int32 MaxSteps = int32(ReportNumber(Report, "maxSteps"));
        FReportRow Row;
        Row.Domain = KIVSubAgents::DomainAgentLabel(ReportText(Report, "domain"));
        Row.Duration = KIVEditor::DurationText(ReportNumber(Report, "seconds"));
        Row.Steps = Str::Printf("%d/%d", Steps, MaxSteps);
        Row.Status = KIVSubAgents::StateLabel(State);
        // A report that is not running shows its verification label after the state. A running
        // report shows its current tool instead and never its verification. Example: state
        // "running" with tool "Edit" gives the state label, the separator and then "Edit".
        if (!bRunning && !Verification.empty())
        {
            Row.Status += " \u00b7 " + KIVSubAgents::VerificationLabel(Verification);
        }
        else if (bRunning && !Tool.empty())
        {
            Row.Status += " \u00b7 " + Tool;
        }
        // The summary joins every column on one line; FillSubAgentReports uses it as the row's
        // tooltip.
        const FString StepCount = Row.Steps + KIVEditor::UiText(" steps", " passi");
        Row.Summary = Row.Domain + " \u00b7 " + Row.Status + " \u00b7 " + StepCount + " \u00b7 " + Row.Duration;
        const FString Request = ReportText(Report, "request");
        // A report without a request is titled by its domain label instead.
        Row.Title = Request.empty() ? Row.Domain : Request;
        const bool bVerified = Str::EqualsIgnoreCase(Verification, "verified") || Str::EqualsIgnoreCase(Verification, "read_only");
        // A running report takes the running marker's color. Any state that is neither running nor
        // done takes its own color. A done report takes the done marker's color only when its
        // verification is "verified" or "read_only". A done report with any other or no
        // verification takes the running color again.
        Row.Hex = bRunning ? "F3C57A" : !bDone ? "FF6B6B" : bVerified ? "3DD68C" : "F3C57A";
        // Any state other than running and done, an empty one included, gets Icons.X.
        Row.Icon = bRunning ? "KIV.Loading" : bDone ? "Icons.Check" : "Icons.X";
        return Row;
    }

    // Fixes a column's width so that the domain, steps and duration columns line up from row to
    // row.
    TSharedRef<SWidget> FixedWidth(float Width, const TSharedRef<SWidget>& Content, EHorizontalAlignment Align)
    {
        return SNew(SBox).WidthOverride(Width).HAlign(Align)[Content];
    }
}

namespace KIVEditor
{
    // The list is left untouched when the event is null or has no array under Key, so an update
    // that carries only "phases" keeps the earlier steps. An empty array, however, clears the
    // list.
    void ReadWorkflowItems(const TSharedPtr<FJsonObject>& Event, std::string_view Key, TArray<FKIVWorkflowItem>& Items)
    {
        const FJsonArray* Values = nullptr;
        if (!Event || !Event->TryGetArrayField(Key, Values) || !Values)
        {
            return;
        }
        // The list is cleared only after the array is found, so each event replaces the list
        // rather than appending to it.
        Items.clear();
        for (const TSharedPtr<FJsonValue>& Value : *Values)
        {
            const TSharedPtr<FJsonObject>* Object = nullptr;
            if (!Value || !Value->TryGetObject(Object) || !Object || !*Object)
            {
                continue;
            }
            FKIVWorkflowItem Item;
            (*Object)->TryGetStringField("text", Item.Text);
            (*Object)->TryGetStringField("state", Item.State);
            // Entries without text are dropped. An entry with text but no state is kept and draws
            // the NotStarted marker.
            if (!Item.Text.empty())
            {
                Items.push_back(Item);
            }
        }
    }

    // Rebuilds every row from scratch. A null box, meaning the card has not been built yet, does
    // nothing.
    void FillWorkflowList(const TArray<FKIVWorkflowItem>& Items, const TSharedPtr<SVerticalBox>& Box)
    {
        if (!Box)
        {
            return;
        }
        Box->ClearChildren();
        for (const FKIVWorkflowItem& Item : Items)
        {
            const FMarker& Marker = MarkerOf(Item.State);
            // Only "waiting" items get the muted text color; their marker is still the NotStarted
            // one.
            const char* ItemHex = Str::EqualsIgnoreCase(Item.State, "waiting") ? MutedHex : TextHex;
            Box->AddSlot().AutoHeight().Padding(0.f, 1.f)
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().Padding(0.f, 0.f, 6.f, 0.f)
                [
                    SNew(STextBlock).Text(FText::FromString(Marker.Glyph)).Font(UiFont(9, true)).ColorAndOpacity(FSlateColor(ThemeColor(Marker.Hex)))
                ]
                + SHorizontalBox::Slot().FillWidth(1.f)
                [
                    SNew(STextBlock).Text(FText::FromString(Item.Text)).Font(UiFont(9, false)).AutoWrapText(true)
                    .ColorAndOpacity(FSlateColor(ThemeColor(ItemHex)))
                ]
            ];
        }
    }

    // Each report becomes one row: an icon, a stack of title and status, and three fixed columns
    // (140, 48 and 52 wide) for domain, steps and duration. The rows keep the order of Reports.
    void FillSubAgentReports(const TArray<TSharedPtr<FJsonObject>>& Reports, const TSharedPtr<SVerticalBox>& Box)
    {
        if (!Box)
        {
            return;
        }
        Box->ClearChildren();
        for (const TSharedPtr<FJsonObject>& Report : Reports)
        {
            // There is no null check here. Every entry comes from HandleSubAgentReport, which has
            // already dereferenced the event.
            const FReportRow Row = DescribeReport(*Report);
            const TSharedRef<SHorizontalBox> Line = SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 8.f, 0.f)[MakeIcon(Row.Icon, ThemeColor(Row.Hex), 13.f)]
                + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center).Padding(0.f, 0.f, 10.f, 0.f)
                [
                    SNew(SVerticalBox)
                    + SVerticalBox::Slot().AutoHeight()[MakeCardText(Row.Title, TextHex, true)]
                    + SVerticalBox::Slot().AutoHeight()[MakeCardText(Row.Status, Row.Hex, false)]
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 10.f, 0.f)[FixedWidth(140.f, MakeCardText(Row.Domain, MutedHex, false), HAlign_Fill)]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 10.f, 0.f)[FixedWidth(48.f, MakeCardText(Row.Steps, MutedHex, false), HAlign_Fill)]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[FixedWidth(52.f, MakeCardText(Row.Duration, CodeHex, false), HAlign_Right)];
            // Long titles and columns are cut with an ellipsis, so the tooltip carries the full
            // line.
            Line->SetToolTipText(FText::FromString(Row.Summary));
            Box->AddSlot().AutoHeight().Padding(0.f, 3.f)[Line];
        }
    }

    // The ellipsis policy keeps long text from pushing the fixed-width columns out of the row.
    TSharedRef<STextBlock> MakeCardText(const FString& Text, const char* Hex, bool bBold)
    {
        return SNew(STextBlock)
            .Text(FText::FromString(Text))
            .Font(UiFont(9, bBold))
            .ColorAndOpacity(FSlateColor(ThemeColor(Hex)))
            .OverflowPolicy(ETextOverflowPolicy::Ellipsis);
    }

    // Called at each paint of the card's header. A null view gives an empty title. Example: 3 of 5
    // steps done after 75 seconds gives "Progress", then "3/5 steps", then DurationText(75).
    FString ProgressTitle(const FKIVRunView* View, double Now)
    {
        if (!View)
        {
            return FString();
        }
        // A negative ElapsedSeconds means no fixed elapsed time, so the live time since
        // StartSeconds is shown. Any value of zero or more is shown as it is.
        const FString Duration = DurationText(View->ElapsedSeconds >= 0.0 ? View->ElapsedSeconds : Now - View->StartSeconds);
        const int32 Total = int32(View->WorkflowSteps.size());
        // Without steps there is no count: the title is just the label and the duration.
        if (Total == 0)
        {
            return UiText("Progress \u00b7 ", "Avanzamento \u00b7 ") + Duration;
        }
        return Str::Printf(IsItalianUi() ? "Avanzamento \u00b7 %d/%d passi \u00b7 %s" : "Progress \u00b7 %d/%d steps \u00b7 %s",
                           CountDone(View->WorkflowSteps), Total, Duration.c_str());
    }

    // Rounds half up. 1 of 3 gives 33.33, shown as "33%"; 2 of 3 gives 66.67, shown as "67%".
    // Without a view or steps the text is empty and the header shows no percentage.
    FString ProgressPercentText(const FKIVRunView* View)
    {
        if (!View || View->WorkflowSteps.empty())
        {
            return FString();
        }
        const double Share = double(CountDone(View->WorkflowSteps)) * 100.0 / double(View->WorkflowSteps.size());
        return Str::Printf("%d%%", int32(std::floor(Share + 0.5)));
    }
}

// Keeps at most one entry per report id, compared ignoring case. A later event with a known id
// replaces the earlier one in place, so the row keeps its position. Event must not be null,
// because its id is read before any check.
void SKIVPanel::HandleSubAgentReport(const TSharedPtr<FJsonObject>& Event)
{
    const FString Id = ReportText(*Event, "id");
    if (!Task.View || Id.empty())
    {
        return;
    }
    // This is a reference, so the lookup and the change below act on the view's own list.
    TArray<TSharedPtr<FJsonObject>>& Reports = Task.View->SubAgentReports;
    const auto Same = std::find_if(Reports.begin(), Reports.end(), [&Id](const TSharedPtr<FJsonObject>& Report) {
        return Str::EqualsIgnoreCase(ReportText(*Report, "id"), Id);
    });
    if (Same != Reports.end())
    {
        *Same = Event;
    }
    else if (int32(Reports.size()) < KIVEditor::MaxSubAgentReports)
    {
        Reports.push_back(Event);
    }
    // The card is refreshed even when a new id is dropped for being over MaxSubAgentReports, since
    // the same event may also carry steps or phases.
    UpdateProgressCard(Event);
}

// Called for each progress event. It merges the event's steps and phases into the view, builds the
// card once, then refills all three lists from the view.
void SKIVPanel::UpdateProgressCard(const TSharedPtr<FJsonObject>& Event)
{
    const TSharedPtr<FKIVRunView> View = Task.View;
    if (!View || !Task.RunTimeline)
    {
        return;
    }
    // An event without these arrays leaves the stored lists as they were; see ReadWorkflowItems.
    KIVEditor::ReadWorkflowItems(Event, "steps", View->WorkflowSteps);
    KIVEditor::ReadWorkflowItems(Event, "phases", View->WorkflowPhases);
    // No card appears until there is a step, a phase or a report to show.
    if (View->WorkflowSteps.empty() && View->WorkflowPhases.empty() && View->SubAgentReports.empty())
    {
        return;
    }
    // The flag keeps a second card from being added to the timeline. The boxes are created before
    // MakeProgressCard runs because the card places them directly.
    if (!View->bProgressCardBuilt)
    {
        View->bProgressCardBuilt = true;
        ClearRunHandles();
        SAssignNew(View->PhasesBox, SVerticalBox);
        SAssignNew(View->StepsBox, SVerticalBox);
        SAssignNew(View->ReportsBox, SVerticalBox);
        // The card is added at the timeline's end at the moment the first event with content
        // arrives.
        Task.RunTimeline->AddSlot().AutoHeight().Padding(0.f, 6.f, 0.f, 4.f)[MakeProgressCard(View)];
    }
    // The lists are refilled right after the build, so the event that created the card also fills
    // it.
    KIVEditor::FillWorkflowList(View->WorkflowPhases, View->PhasesBox);
    KIVEditor::FillWorkflowList(View->WorkflowSteps, View->StepsBox);
    KIVEditor::FillSubAgentReports(View->SubAgentReports, View->ReportsBox);
    ScrollToLatest();
}

// The header, the bar and the running line are attributes, evaluated again at each paint from the
// view. The three lists are plain boxes that UpdateProgressCard refills.
TSharedRef<SWidget> SKIVPanel::MakeProgressCard(const TSharedPtr<FKIVRunView>& View) const
{
    // The card must not keep a finished turn's view alive; without it the card shows nothing.
    const TWeakPtr<FKIVRunView> WeakView = View;
    // Wraps a hex value in an attribute that asks ThemeColor each time it is evaluated.
    const auto Color = [](const char* Hex) {
        return TAttribute<FSlateColor>::CreateLambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
    };
    // Turns a test on the run view into a visibility: Collapsed once the view is gone or when the
    // test fails.
    const auto Shown = [WeakView](bool (*Test)(const FKIVRunView&)) {
        return TAttribute<EVisibility>::CreateLambda([WeakView, Test] {
            const TSharedPtr<FKIVRunView> Pinned = WeakView.lock();
            return Pinned && Test(*Pinned) ? EVisibility::Visible : EVisibility::Collapsed;
        });
    };
    return SNew(SBorder)
        .BorderImage(KIVEditor::SpaceBrush("Card"))
        .Padding(FMargin(12.f, 9.f))
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().FillWidth(1.f)
                [
                    SNew(STextBlock).Font(KIVEditor::UiFont(10, true)).ColorAndOpacity(Color(KIVEditor::AccentHex))
                    .Text(TAttribute<FText>::CreateLambda([WeakView] {
                        // lock() gives null once the view is freed, and ProgressTitle then returns
                        // an empty title.
                        return FText::FromString(KIVEditor::ProgressTitle(WeakView.lock().get(), FPlatformTime::Seconds()));
                    }))
                ]
                + SHorizontalBox::Slot().AutoWidth()
                [
                    SNew(STextBlock).Font(KIVEditor::UiFont(10, true)).ColorAndOpacity(Color(KIVEditor::TextHex))
                    .Text(TAttribute<FText>::CreateLambda([WeakView] {
                        return FText::FromString(KIVEditor::ProgressPercentText(WeakView.lock().get()));
                    }))
                ]
            ]
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 6.f, 0.f, 4.f)
            [
                SNew(SBox)
                .HeightOverride(6.f)
                .Visibility(Shown([](const FKIVRunView& Run) { return !Run.WorkflowSteps.empty(); }))
                [
                    SNew(SProgressBar)
                    .FillColorAndOpacity(Color(KIVEditor::AccentHex))
                    .Percent(TAttribute<TOptional<float>>::CreateLambda([WeakView]() -> TOptional<float> {
                        // The fraction lies between 0 and 1: 2 of 4 steps done gives 0.5. With no
                        // steps the box around the bar is already collapsed.
                        const TSharedPtr<FKIVRunView> Pinned = WeakView.lock();
                        if (!Pinned || Pinned->WorkflowSteps.empty())
                        {
                            return 0.f;
                        }
                        return float(CountDone(Pinned->WorkflowSteps)) / float(Pinned->WorkflowSteps.size());
                    }))
                ]
            ]
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 2.f, 0.f, 4.f)
            [
                SNew(STextBlock).Font(KIVEditor::UiFont(9, true)).ColorAndOpacity(Color("F3C57A")).AutoWrapText(true)
                .Visibility(Shown([](const FKIVRunView& Run) { return Run.EndState == KIVRunEnd::None && RunningItem(Run.WorkflowSteps); }))
                .Text(TAttribute<FText>::CreateLambda([WeakView] {
                    // The line is shown only while the run has no EndState and a step is running.
                    // Its text names the first running step.
                    const TSharedPtr<FKIVRunView> Pinned = WeakView.lock();
                    const FKIVWorkflowItem* Running = Pinned ? RunningItem(Pinned->WorkflowSteps) : nullptr;
                    return FText::FromString(KIVEditor::UiText("Running: ", "In corso: ") + (Running ? Running->Text : FString()));
                }))
            ]
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 2.f, 0.f, 4.f)[View->PhasesBox]
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 2.f, 0.f, 4.f)[View->ReportsBox]
            + SVerticalBox::Slot().AutoHeight()[View->StepsBox]
        ];
}
