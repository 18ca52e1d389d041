/*
 * Implements the Slate panel that hosts chat tabs, settings, the update-required page and the
 * service-status page, switching between them by one computed page index. Every Tick probes the
 * bridge, finds the request scrolled past the top, polls the editor context, keeps the transcript
 * following, and pumps the agent runner. Headless test mode skips the timed editor polling, treats
 * the bridge as online and never starts the resume timer. BuildBody can run again after an
 * appearance change, so it rebuilds the whole tree and restores the composer text, tab strip and
 * active tab body.
 */
#include "Panel/SKIVPanel.h"

#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVPaths.h"
#include "Context/KIVEditorContext.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Knowledge/KIVLive.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Knowledge/KIVServiceStatus.h"
#include "Placeholders/KIVModuleServices.h"
#include "Runner/KivlaneRunner.h"
#include "UI/Styling/SlateStyleSet.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/SNullWidget.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWidgetSwitcher.h"

#include <unordered_set>

namespace KIVEditor
{
    namespace
    {
        // Read only in Construct, so it must be set before a panel is built; existing panels keep
        // the mode they were built with.
        bool bPanelTestMode = false;
    }

    void SetPanelTestMode(bool bTestMode)
    {
        bPanelTestMode = bTestMode;
    }

    bool IsPanelTestMode()
    {
        return bPanelTestMode;
    }
}

namespace
{
    // Intervals in seconds: the bridge probe, editor context and git branch are refreshed at most
    // this often. ResumeCheckSeconds is the period of the resume active timer.
    constexpr double BridgeCheckSeconds = 3.0;
    constexpr double ContextSeconds = 1.0;
    constexpr double BranchSeconds = 10.0;
    constexpr float ResumeCheckSeconds = 1.5f;
    // Within this distance of the end a transcript keeps following new output.
    constexpr float FollowThreshold = 32.f;

    // These values are the SWidgetSwitcher slot indices and must follow the slot order in
    // BuildBody.
    enum EBodyPage : int32
    {
        ChatPage = 0,
        SettingsPage = 1,
        UpdatePage = 2,
        ServiceStatusPage = 3,
    };
}

SKIVPanel::SKIVPanel() = default;

SKIVPanel::~SKIVPanel()
{
    // A closed panel never leaves an agent running behind it.
    if (Runner)
    {
        Runner->Stop();
    }
    bBusy = false;
    SaveTabsState();
    // The delegate's lambda captures the raw this. Leaving it registered would call into a
    // destroyed panel on the next live-content change.
    KIVEditor::OnLiveContentChanged().Remove(LiveContentHandle);
    // The children still point into the set; drop ours only after them.
    ChildSlot[SNullWidget::NullWidget];
    StyleSet.reset();
    Runner.reset();
}

void SKIVPanel::Construct(const FArguments&)
{
    bHeadless = KIVEditor::IsPanelTestMode();
    StyleSet = KIVEditor::GetSpaceStyle();
    Settings = KIVEditor::LoadUserSettings();
    Provider = Settings.Provider;
    // The lambda rebuilds the settings page only while it is open; the chat view is untouched.
    LiveContentHandle = KIVEditor::OnLiveContentChanged().AddLambda([this] {
        if (bSettingsOpen)
        {
            BuildSettingsPage();
        }
    });
    BuildBody();
    RestoreTabs();
    if (!bHeadless)
    {
        // CreateSP binds through a weak reference, so the timer does not keep the panel alive.
        RegisterActiveTimer(ResumeCheckSeconds, FWidgetActiveTimerDelegate::CreateSP(SharedThis(this), &SKIVPanel::ResumeAfterRestart));
    }
}

void SKIVPanel::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
    SCompoundWidget::Tick(AllottedGeometry, InCurrentTime, InDeltaTime);
    PollBridge();
    UpdateTopRequest();
    if (!bHeadless)
    {
        PollEditorContext(InCurrentTime);
    }
    FollowActiveTranscript();
    PumpRunner();
}

void SKIVPanel::PollBridge()
{
    if (bHeadless)
    {
        // Tests get an online bridge without probing.
        bBridgeOnline = true;
        return;
    }
    const double Now = FPlatformTime::Seconds();
    // This is throttled on FPlatformTime rather than the tick's time, so it is independent of the
    // caller's clock.
    if (Now - LastBridgeCheck < BridgeCheckSeconds)
    {
        return;
    }
    LastBridgeCheck = Now;
    // Only the boolean result of GetBridgeInfo is kept. The Pid and Port filled below are
    // discarded, and the other-editor check runs only when the bridge is offline.
    FKIVBridgeInfo Scratch;
    Scratch.Path = "/mcp";
    bBridgeOnline = KIVEditor::GetBridgeInfo(Scratch);
    uint32 Pid = 0;
    int32 Port = 0;
    bBridgeHeldElsewhere = !bBridgeOnline && KIVEditor::IsBridgeHeldByOtherEditor(Pid, Port);
}

void SKIVPanel::PollEditorContext(double CurrentTime)
{
    if (CurrentTime < NextContextTime)
    {
        return;
    }
    NextContextTime = CurrentTime + ContextSeconds;
    const FKIVEditorContext Context = KIVEditor::CaptureEditorContext();
    ContextFocus = KIVEditor::EditorContextFocusLabel(Context);
    ContextSummary = KIVEditor::EditorContextDetailsText(Context);
    // The branch lookup runs ten times less often than the context capture. Between lookups the
    // card is rebuilt with the cached branch, which can lag by up to 10 s.
    if (CurrentTime >= NextBranchTime)
    {
        NextBranchTime = CurrentTime + BranchSeconds;
        GitBranch = KIVEditor::GitBranchName(KIVEditor::ProjectDirFull());
    }
    ContextCard = KIVEditor::EditorContextCardText(Context, GitBranch);
}

void SKIVPanel::FollowActiveTranscript()
{
    if (!ActiveTab || !ActiveTab->TranscriptScroll || !ActiveTab->bFollowOutput)
    {
        return;
    }
    const TSharedPtr<SScrollBox>& Scroll = ActiveTab->TranscriptScroll;
    // The 1-unit tolerance stops ScrollToEnd from being reissued every frame once the view is
    // already at the end.
    if (Scroll->GetScrollOffsetOfEnd() - Scroll->GetScrollOffset() > 1.f)
    {
        Scroll->ScrollToEnd();
    }
}

void SKIVPanel::PumpRunner()
{
    if (!bBusy || !Runner)
    {
        return;
    }
    TArray<FKIVRunEvent> Events;
    Runner->Tick(Events);
    // Each event is serialised to a JSON string before HandleRunEvent sees it.
    for (const FKIVRunEvent& Event : Events)
    {
        HandleRunEvent(KIVEditor::JsonToString(Event, false));
    }
    // Both bBusy and Runner are checked again because handling an event may already have finished
    // the task or released the runner. This finishes a run once the runner stops reporting
    // bRunning.
    if (bBusy && Runner && !Runner->bRunning)
    {
        FinishTask(-1);
    }
}

void SKIVPanel::UpdateTopRequest()
{
    // The index is reset every frame, so the top-request bar disappears whenever settings are open
    // or no transcript exists.
    TopRequestIndex = -1;
    if (bSettingsOpen || !ActiveTab || !ActiveTab->TranscriptScroll || !ActiveTab->TranscriptList)
    {
        return;
    }
    // This is the absolute Y of the transcript's visible top, plus 2 units of slack. An anchor
    // whose bottom lies above it has scrolled out of view.
    const double TopEdge = ActiveTab->TranscriptScroll->GetTickSpaceGeometry().GetAbsolutePosition().Y + 2.0;
    // A transcript holds hundreds of entries: look them up, do not walk them per request.
    std::unordered_set<const SWidget*> Listed;
    FChildren* Children = ActiveTab->TranscriptList->GetChildren();
    for (int32 Child = 0; Children && Child < Children->Num(); ++Child)
    {
        Listed.insert(Children->GetChildAt(Child).get());
    }
    for (int32 Index = 0; Index < int32(ActiveTab->RequestAnchors.size()); ++Index)
    {
        const FKIVRequestAnchor& Anchor = ActiveTab->RequestAnchors[Index];
        // Anchors whose widget is no longer a child of the transcript list are skipped, even
        // though the anchor array still holds them.
        if (!Anchor.Widget || !Listed.contains(Anchor.Widget.get()))
        {
            continue;
        }
        const FGeometry& Geometry = Anchor.Widget->GetTickSpaceGeometry();
        const double Bottom = Geometry.LocalToAbsolute(Geometry.GetLocalSize()).Y;
        // Every qualifying anchor overwrites the index, so the last one in the array wins.
        if (Bottom < TopEdge)
        {
            TopRequestIndex = Index;
            // At most 160 characters are kept, with CR and LF turned into spaces so the text fits
            // on one line.
            FString Text = Str::Left(Anchor.Text, 160);
            std::replace(Text.begin(), Text.end(), '\r', ' ');
            std::replace(Text.begin(), Text.end(), '\n', ' ');
            TopRequestText = Text;
        }
    }
}

void SKIVPanel::ScrollToMessage()
{
    if (!ActiveTab || !ActiveTab->TranscriptScroll || TopRequestIndex < 0
        || TopRequestIndex >= int32(ActiveTab->RequestAnchors.size()))
    {
        return;
    }
    // Following is turned off first; otherwise the next tick's FollowActiveTranscript would pull
    // the view back to the end.
    ActiveTab->bFollowOutput = false;
    ActiveTab->TranscriptScroll->SetScrollOffset(ActiveTab->TranscriptScroll->GetScrollOffset());
    ActiveTab->TranscriptScroll->ScrollDescendantIntoView(ActiveTab->RequestAnchors[TopRequestIndex].Widget, false,
                                                          EDescendantScrollDestination::TopOrLeft);
}

void SKIVPanel::ScrollToLatest()
{
    // A replay scrolls once, at its end.
    if (!bReplaying && ActiveTab && ActiveTab->TranscriptScroll && ActiveTab->bFollowOutput)
    {
        ActiveTab->TranscriptScroll->ScrollToEnd();
    }
}

void SKIVPanel::OnTranscriptScrolled(float NewOffset, TWeakPtr<FKIVChatTab> WeakTab)
{
    const TSharedPtr<FKIVChatTab> Tab = WeakTab.lock();
    if (!Tab || !Tab->TranscriptScroll)
    {
        return;
    }
    // Following stays on within 32 units of the end. With the end at 1000, an offset of 980 leaves
    // 20 and keeps following, while an offset of 900 leaves 100 and stops it.
    Tab->bFollowOutput = Tab->TranscriptScroll->GetScrollOffsetOfEnd() - NewOffset <= FollowThreshold;
    if (!Tab->bFollowOutput)
    {
        Tab->TranscriptScroll->SetScrollOffset(NewOffset);
    }
}

void SKIVPanel::BuildBody()
{
    // BuildBody replaces the whole tree, composer included, so its text is read before the rebuild
    // and written into the new composer afterwards.
    const FString ComposerText = ComposerBox ? ComposerBox->GetText().ToString() : FString();
    ChildSlot
    [
        SNew(SBorder)
        .BorderImage(PanelBrush("Background"))
        .Padding(0.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight().Padding(12.f, 8.f, 12.f, 6.f)
            [
                BuildHeaderBar()
            ]
            + SVerticalBox::Slot().AutoHeight()
            [
                SAssignNew(TabStripScroll, SScrollBox)
                .Orientation(Orient_Horizontal)
                .Visibility(TAttribute<EVisibility>::CreateLambda([this] {
                    // The tab strip is collapsed until there are at least two tabs.
                    return Tabs.size() >= 2 ? EVisibility::Visible : EVisibility::Collapsed;
                }))
                + SScrollBox::Slot()
                [
                    SAssignNew(TabStripBox, SHorizontalBox)
                ]
            ]
            + SVerticalBox::Slot().FillHeight(1.f)
            [
                SNew(SWidgetSwitcher)
                .WidgetIndex(TAttribute<int32>::CreateLambda([this] { return BodyPageIndex(); }))
                + SWidgetSwitcher::Slot()
                [
                    BuildChatView()
                ]
                + SWidgetSwitcher::Slot()
                [
                    SNew(SScrollBox)
                    + SScrollBox::Slot().Padding(14.f, 8.f, 14.f, 16.f)
                    [
                        SAssignNew(SettingsPageBox, SVerticalBox)
                    ]
                ]
                + SWidgetSwitcher::Slot()
                [
                    BuildUpdateRequiredPage()
                ]
                + SWidgetSwitcher::Slot()
                [
                    BuildServiceStatusView()
                ]
            ]
        ]
    ];
    // The boxes are all new, so the queue, sub-agent list, tab strip and changes are refilled. The
    // active tab's body is reattached, and an open settings page is rebuilt into the new empty
    // box.
    if (ComposerBox)
    {
        ComposerBox->SetText(FText::FromString(ComposerText));
    }
    RefreshQueueView();
    RefreshSubAgentList();
    RefreshTabStrip();
    RefreshChanges();
    if (ActiveTab && ChatBodyBox)
    {
        ChatBodyBox->SetContent(ActiveTab->Body);
    }
    if (bSettingsOpen)
    {
        BuildSettingsPage();
    }
}

int32 SKIVPanel::BodyPageIndex() const
{
    // Priority order: a paused service, then a version below the minimum (outside headless), then
    // settings, then chat.
    if (KIVEditor::IsServicePaused())
    {
        return ServiceStatusPage;
    }
    if (!bHeadless && KIVEditor::IsBelowMinimumVersion())
    {
        return UpdatePage;
    }
    return bSettingsOpen ? SettingsPage : ChatPage;
}

void SKIVPanel::ToggleSettings()
{
    bSettingsOpen = !bSettingsOpen;
    if (bSettingsOpen)
    {
        BuildSettingsPage();
    }
    else if (!bHeadless)
    {
        // On closing, Settings is reloaded from the stored user settings in place of the copy the
        // page worked on.
        Settings = KIVEditor::LoadUserSettings();
    }
}

void SKIVPanel::ApplyAppearance(const FString& Language, const FString& Theme)
{
    EditSettings([&Language, &Theme](FKIVSettings& Edited) {
        // An empty argument leaves that setting unchanged.
        if (!Language.empty())
        {
            Edited.Language = Language;
        }
        if (!Theme.empty())
        {
            Edited.Theme = Theme;
        }
    });
    if (!Language.empty())
    {
        // Headless mode sets an override instead of calling SetUiLanguage.
        if (bHeadless)
        {
            KIVEditor::SetUiLanguageOverride(Language);
        }
        else
        {
            KIVEditor::SetUiLanguage(Language);
        }
    }
    // The palette follows Settings.Theme, compared case-insensitively with "light", rather than
    // the Theme argument. An empty Theme therefore keeps the palette of the stored theme.
    KIVEditor::bLightPalette = Str::Equals(Settings.Theme, "light", ESearchCase::IgnoreCase);
    KIVEditor::CreateSpaceStyle();
    // After the module re-registered its set, the widgets built from now on point into that one.
    StyleSet = KIVEditor::GetSpaceStyle();
    KIVEditor::RestyleRichTexts();
    // The full rebuild makes every widget pick up the new style set and palette.
    BuildBody();
}

const FSlateBrush* SKIVPanel::PanelBrush(const FName& Name) const
{
    // Without a style set, every brush falls back to the default brush.
    return StyleSet ? StyleSet->GetBrush(Name) : FSlateStyleSet::GetDefaultBrush();
}
