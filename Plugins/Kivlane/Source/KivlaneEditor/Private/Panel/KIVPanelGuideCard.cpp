// The project guide from the panel's side: the request (at once from the scan, or through an agent run
// in a new chat tab), the hand-over of the agent's answer to the writer, the printing status, and the
// card and editor notification that report the guide with buttons to open it and show its folder.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Guide/KIVGuideDocument.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVProjectGuide.h"
#include "Process/ShellLaunch.h"
#include "Runner/KIVRunnerTexts.h"
#include "Runner/KivlaneRunner.h"
#include "UI/Framework/Notifications/NotificationManager.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWrapBox.h"

namespace
{
    // The %s is filled with the scanned project name; the result is both the user bubble and the
    // turn's prompt.
    constexpr FKIVUiText GuideDisplayText = {"Create Guide PDF: professional documentation of the %s project",
                                             "Create Guide PDF: documentazione professionale del progetto %s"};
    constexpr FKIVUiText GuideTitle = {"Project guide (PDF)", "Guida del progetto (PDF)"};
    constexpr FKIVUiText Printing = {"Laying out the guide and printing the PDF\u2026", "Impagino la guida e stampo il PDF\u2026"};
    // Shown when the agent run failed or its answer held no guide, just before printing from the
    // scan alone.
    constexpr FKIVUiText NoDocument = {
        "The AI did not finish the documentation: the guide is made from the project scan instead.",
        "L'AI non ha completato la documentazione: la guida viene creata dall'analisi del progetto."};
    constexpr FKIVUiText ShowInFolder = {"Show in folder", "Mostra nella cartella"};
    constexpr FKIVUiText OpenPdf = {"Open the PDF", "Apri il PDF"};
    constexpr FKIVUiText OpenPage = {"Open the page", "Apri la pagina"};
    constexpr float NotificationSeconds = 12.f;
}

namespace KIVEditor
{
    // The editor's notification of a written guide; it offers the folder when there is a file.
    void NotifyGuideResult(const FString& Path, const FString& Message)
    {
        // No success or failure icon is used; the folder button is added only when there is a
        // path.
        FNotificationInfo Info(FText::FromString(Message));
        Info.ExpireDuration = NotificationSeconds;
        Info.bUseSuccessFailIcons = false;
        if (!Path.empty())
        {
            // The button opens the file explorer at the guide's path.
            Info.ButtonDetails.push_back(FNotificationButtonInfo(FText::FromString(ShowInFolder.Get()), FText(),
                                                                 FSimpleDelegate::CreateLambda([Path] { FShellLaunch::ExploreFolder(Path); })));
        }
        FSlateNotificationManager::Get().AddNotification(Info);
    }
}

// The scan always runs first; without an agent the guide prints at once in the current tab, with
// one the scan result waits in PendingGuide until the run's answer comes back.
void SKIVPanel::RequestProjectGuide(bool bWithAgent)
{
    if (!CanDocumentProject())
    {
        return;
    }
    const TSharedPtr<FKIVProjectGuide> Job = MakeShared<FKIVProjectGuide>();
    FString Error;
    // A failed scan only shows its error: no tab is opened and no runner is started.
    if (!KIVGuide::ScanProject(*Job, Provider, Error))
    {
        ShowSettingsResult(Error);
        return;
    }
    if (!bWithAgent)
    {
        // An empty guide text makes the writer build the guide from the scan alone.
        StartGuidePrinting(Job, FString(), ActiveTab);
        return;
    }
    // Opened before the runner starts, so ActiveTab is the new tab from here on; if Start fails,
    // that empty tab stays open.
    NewChat();
    FKIVRunRequest Request;
    Request.Provider = Provider;
    Request.Mode = "ask";
    Request.Agents = "auto";
    Request.Prompt = KIVGuide::BuildWriterPrompt(*Job);
    // The writer run starts fresh and leaves no summary record.
    Request.bResumeSession = false;
    Request.bRecordSummary = false;
    // Replaces any previous runner; on failure it is reset so the panel is not left holding a
    // runner that never started.
    Runner = MakeUnique<FKivlaneRunner>();
    if (!Runner->Start(Request, Error))
    {
        Runner.reset();
        ShowSettingsResult(Error);
        return;
    }
    if (bSettingsOpen)
    {
        ToggleSettings();
    }
    // PendingGuide tells the end of the run to hand the answer to PrintPendingGuide; GuideTab is
    // where the card will go.
    PendingGuide = Job;
    GuideTab = ActiveTab;
    SettingsMessage.clear();
    bBusy = true;
    RunningTab = ActiveTab;
    // The task state is reset and then refilled for this run, so nothing is left over from an
    // earlier task.
    Task = FKIVTaskState();
    Task.Tab = ActiveTab;
    Task.Mode = "ask";
    Task.Agents = "auto";
    StatusText = "Working\u2026";

    const FString DisplayText = Str::Printf(GuideDisplayText.Get().c_str(), Job->ProjectName.c_str());
    FKIVConversationTurn Turn;
    Turn.prompt = DisplayText;
    Turn.mode = "ask";
    Turn.agents = "auto";
    Turn.provider = Provider;
    // The turn is flagged as a guide turn and timestamped in UTC ISO 8601.
    Turn.time = FDateTime::UtcNow().ToIso8601();
    Turn.guide = true;
    FKIVConversation& Conversation = ActiveTab->Conversation;
    Conversation.provider = Provider;
    Conversation.title = GuideTitle.Get();
    Conversation.turns.push_back(Turn);
    // Points at the turn just pushed, the last one in the conversation.
    Task.TurnIndex = int32(Conversation.turns.size()) - 1;

    MakeUserBubble(DisplayText, {});
    RefreshTabStrip();
    TouchConversation(ActiveTab);
    // A zero-interval timer that keeps the panel ticking while the run is busy.
    RegisterActiveTimer(0.f, FWidgetActiveTimerDelegate::CreateSP(SharedThis(this), &SKIVPanel::KeepTickingWhileBusy));
}

void SKIVPanel::PrintPendingGuide(bool bRunSucceeded)
{
    // Taking PendingGuide and then clearing it means only one print follows each guide run.
    const TSharedPtr<FKIVProjectGuide> Job = PendingGuide;
    PendingGuide.reset();
    // A failed run gives an empty text, which leads to the notice and a scan-only guide.
    const FString GuideText = bRunSucceeded ? KIVGuide::ExtractGuide(Task.AnswerText) : FString();
    if (GuideText.empty())
    {
        AppendNotice(NoDocument.Get());
    }
    // The card goes to the tab that ran the task, not to whichever tab is active now.
    StartGuidePrinting(Job, GuideText, Task.Tab);
}

void SKIVPanel::StartGuidePrinting(const TSharedPtr<FKIVProjectGuide>& Job, const FString& GuideText,
                                   const TSharedPtr<FKIVChatTab>& Tab)
{
    // Stays true until the writer's callback reaches a panel that is still alive.
    bGuidePrinting = true;
    GuideTab = Tab;
    // The status goes to the settings page when it is open, and otherwise into the transcript.
    if (bSettingsOpen)
    {
        ShowSettingsResult(Printing.Get());
    }
    else
    {
        AppendNotice(Printing.Get());
    }
    // The writer may finish after the panel closed: the notification and the file still show.
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    // The notification and the opening of the file happen even when the panel is gone; the flag,
    // the card and the settings message are updated only when the panel still exists.
    KIVGuide::Write(*Job, GuideText, [WeakPanel](bool bSuccess, const FString& Path, const FString& Message) {
        KIVEditor::NotifyGuideResult(Path, Message);
        if (!Path.empty())
        {
            FShellLaunch::LaunchFileInDefaultExternalApplication(Path);
        }
        const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
        if (!Panel)
        {
            return;
        }
        Panel->bGuidePrinting = false;
        // If the guide's tab has been closed, the card goes to the active tab instead.
        const TSharedPtr<FKIVChatTab> Target = Panel->GuideTab.lock();
        Panel->ShowGuideCard(Target ? Target : Panel->ActiveTab, bSuccess, Path, Message);
        if (Panel->bSettingsOpen)
        {
            Panel->ShowSettingsResult(Message);
        }
    });
}

void SKIVPanel::ShowGuideCard(const TSharedPtr<FKIVChatTab>& Tab, bool bSuccess, const FString& Path, const FString& Message)
{
    // Without a tab or its transcript list, no card is shown; the notification already reported
    // the result.
    if (!Tab || !Tab->TranscriptList)
    {
        return;
    }
    const TSharedRef<SWrapBox> Buttons = SNew(SWrapBox).InnerSlotPadding(FVector2D(8.0, 6.0)).UseAllottedSize(true);
    // The buttons appear only with a path; bSuccess picks "Open the PDF" or "Open the page", and
    // both open the same file in its default application.
    if (!Path.empty())
    {
        Buttons->AddSlot()[MakeTextButton((bSuccess ? OpenPdf : OpenPage).Get(), FOnClicked::CreateLambda([Path] {
                                              FShellLaunch::LaunchFileInDefaultExternalApplication(Path);
                                              return FReply::Handled();
                                          }),
                                          "Start")];
        Buttons->AddSlot()[MakeTextButton(ShowInFolder.Get(), FOnClicked::CreateLambda([Path] {
                                              FShellLaunch::ExploreFolder(Path);
                                              return FReply::Handled();
                                          }),
                                          "Button")];
    }
    // The message wraps within the card's width.
    const TSharedRef<STextBlock> Text = MakeText(Message, 10, false);
    Text->SetAutoWrapText(true);
    Tab->TranscriptList->AddSlot().AutoHeight().Padding(0.f, 8.f)
    [
        SNew(SBorder).BorderImage(KIVEditor::SpaceBrush("Card")).Padding(12.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 8.f, 0.f)
                [
                    KIVEditor::MakeIcon("Icons.Documentation", KIVEditor::ThemeColor(bSuccess ? KIVEditor::AccentHex : "FFB224"), 16.f)
                ]
                + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)[Text]
            ]
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)[Buttons]
        ]
    ];
    // Scrolls to the bottom so the new card is in view.
    ScrollToLatest();
}
