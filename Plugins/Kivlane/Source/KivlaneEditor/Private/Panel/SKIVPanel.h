#pragma once
// The assistant panel: the one widget that fills the Kivlane tab. It keeps the panel's style set
// alive, caches the user settings, and owns the builders every view of the panel makes its widgets
// with, so texts, buttons, menus and settings rows look the same everywhere and follow a language
// or appearance switch.
#include "Bridge/KIVSettings.h"
#include "Context/KIVCheckpointChange.h"
#include "Core/Delegates/Delegate.h"
#include "Core/Text/CaseInsensitive.h"
#include "Panel/KIVChatTab.h"
#include "Panel/KIVComposerLayout.h"
#include "Panel/KIVMentionTarget.h"
#include "Panel/KIVQueuedRequest.h"
#include "Panel/KIVTaskState.h"
#include "UI/Types/SlateEnums.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SMenuAnchor.h"

class FJsonObject;
class FKivlaneRunner;
class FSlateStyleSet;
class SBorder;
class SBox;
class SComboButton;
class SEditableTextBox;
class SHorizontalBox;
class SMultiLineEditableTextBox;
class SScrollBox;
class SRichTextBlock;
class STextBlock;
class SVerticalBox;
struct FKIVAssetIndexStatus;
struct FKIVBlenderInstall;
struct FKIVConnector;
struct FKIVProjectGuide;
struct FKIVRunStep;
struct FKIVRunView;
class FDragDropEvent;
class FKeyEvent;
struct FLinearColor;
struct FSlateBrush;

namespace KIVEditor
{
    // Set only by the panel's tests: panels made while it is on are headless (no files, timers or
    // polls).
    void SetPanelTestMode(bool bTestMode);
    bool IsPanelTestMode();
}

class SKIVPanel : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SKIVPanel) {}
    SLATE_END_ARGS()

    SKIVPanel();
    ~SKIVPanel() override;
    void Construct(const FArguments& InArgs);
    // Polls the bridge, the editor context and the git branch, keeps the transcript following and
    // pumps the running task's runner: the only driver of a task.
    void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;

    // ---- Body and pages ----
    // (Re)builds the whole body from the current state, language and appearance.
    void BuildBody();
    // 0 chat, 1 settings, 2 update required, 3 service status; read by the body switcher at paint.
    int32 BodyPageIndex() const;
    void ToggleSettings();
    void BuildSettingsPage();
    // The maintenance page, shown while the maker's service holds the plug-in.
    TSharedRef<SWidget> BuildServiceStatusView();
    TSharedRef<SWidget> BuildChatView();
    // No active tab, or its message list has no entry: the chat shows its welcome look.
    bool IsChatEmpty() const;
    // The line under the composer while a task runs.
    FText ComposerHint() const;
    // The active tab follows new output again, from the end of its transcript.
    void FollowTranscript();
    TSharedRef<SWidget> BuildGreetingHeader();
    TSharedRef<SWidget> BuildStarterTiles();
    TSharedRef<SWidget> MakeStarterTile(int32 Index);
    FReply UseStarterPrompt(int32 Index);
    TSharedRef<SWidget> BuildHeaderBar();
    FText HeaderTitleText() const;
    // The last request whose bubble scrolled out above the transcript view.
    void UpdateTopRequest();
    void ScrollToMessage();
    void ScrollToLatest();
    void OnTranscriptScrolled(float NewOffset, TWeakPtr<FKIVChatTab> WeakTab);

    // ---- Status line ----
    FString ConnectionStatusDetail() const;
    FText ConnectionStatusText() const;
    FLinearColor ConnectionColor() const;
    // StatusText in the interface language.
    FString LocalizedStatusText() const;

    // ---- History and pinned conversations ----
    TSharedRef<SWidget> BuildHistoryMenu();
    TSharedRef<SWidget> BuildPinnedMenu();
    TSharedRef<SWidget> MakeHistoryRow(const FKIVConversation& Conversation, const TSharedPtr<SComboButton>& Menu);
    void TogglePinnedActive();

    // ---- Chat tabs ----
    TSharedPtr<FKIVChatTab> MakeChatTab(const FKIVConversation& Conversation, bool bReplayed);
    void ActivateTab(const TSharedPtr<FKIVChatTab>& Tab);
    FReply OnTabClicked(TWeakPtr<FKIVChatTab> WeakTab);
    void NewChat();
    void OpenConversation(const FString& Id);
    void RestoreTabs();
    void RefreshTabStrip();
    void TouchConversation(const TSharedPtr<FKIVChatTab>& Tab);
    void SaveTabsState() const;
    // Not running, no turn, no message: a stored conversation may take its place.
    bool IsReusableTab(const TSharedPtr<FKIVChatTab>& Tab) const;
    void CloseTab(const TSharedPtr<FKIVChatTab>& Tab);
    // Redraws the tab's stored run journals into its transcript.
    void ReplayConversation(const TSharedPtr<FKIVChatTab>& Tab);

    // ---- Tasks ----
    bool StartRequest(const FKIVQueuedRequest& Request);
    EActiveTimerReturnType RunNextQueued(double InCurrentTime, float InDeltaTime);
    void FinishTask(int32 ExitCode);
    void EndTurn(int32 EndState);
    void StopTask();
    void PauseTask();
    EActiveTimerReturnType KeepTickingWhileBusy(double InCurrentTime, float InDeltaTime);
    FString TaskProgressText(const TSharedPtr<FKIVRunView>& View) const;

    // ---- Resume after a restart ----
    // The 1.5-second check after the panel opened: runs until it has decided once.
    EActiveTimerReturnType ResumeAfterRestart(double InCurrentTime, float InDeltaTime);
    // False when no restart-build continuation was pending.
    bool ResumeAfterRebuild();

    // ---- Task actions ----
    void RetryOrResumeTurn(const TWeakPtr<FKIVChatTab>& WeakTab, const FKIVConversationTurn& Turn, bool bRetry,
                           const FString& FailureText);
    // False (with a notice) when the conversation file could not be deleted; the row then stays.
    bool DeleteConversation(const FString& Id, const TWeakPtr<SComboButton>& Menu);
    // False only for the conversation of the task that is running.
    bool CanDeleteConversation(const FString& Id) const;
    FReply OnSendClicked();
    void ResumeQueue();
    void RemoveQueuedRequest(int32 RequestId);

    // ---- Transcript of a task ----
    // One event line of a run, live or replayed.
    void HandleRunEvent(const FString& Line);
    // Appends a step to the run view and shows it: a script card, or a row of the open group.
    void AddRunStep(const TSharedPtr<FKIVRunStep>& Step);
    // Output that is no event: joins the last step when that is a note, else becomes a note step.
    void AddNoteLine(const FString& Line);
    // Closes the open activity group; the next row opens a new one.
    void ClearRunHandles();
    // Opens a group and appends its card unless one is open.
    void OpenActivityGroup();
    TSharedRef<SWidget> MakeScriptCard(const TSharedPtr<FKIVRunStep>& Step) const;
    void HandleSubAgentReport(const TSharedPtr<FJsonObject>& Event);
    // The "What changed" card of a run's change report, after the open group.
    void AppendWhatChangedCard(const TSharedPtr<FJsonObject>& Report);
    void UpdateProgressCard(const TSharedPtr<FJsonObject>& Event);
    void ShowPlanCard(const FString& PlanText);
    // Runs a reviewed plan as an agent-mode request.
    void ExecutePlan(const FString& PlanText);
    // Thumbnails of a finished tool call's images, after the open group.
    void AppendRunImages(const TArray<FString>& Paths);
    // The status row under a turn's answer.
    TSharedRef<SWidget> MakeTaskStatusRow(const TSharedPtr<FKIVRunView>& View) const;
    // "Agent working", the working sub-agents or the cloud text, and " · in background".
    FString ActivityLineText() const;
    // Provider, conversation title and the time since the run view began.
    FString RunDetailLineText() const;
    // Starts a turn in the task tab: the request bubble, a new run view, its timeline and answer box.
    void MakeUserBubble(const FString& DisplayText, const TArray<FString>& ImagePaths);
    // The request's text and the images that still exist (at most five) back in the composer.
    void PutRequestInComposer(const FString& Text, const TArray<FString>& ImagePaths);
    // One image thumbnail of a transcript, Width wide.
    TSharedRef<SWidget> MakeImageGallery(const FString& Path, float Width) const;
    void AppendNotice(const FString& Text);
    void AppendRetryCard(const TSharedPtr<FKIVChatTab>& Tab, const FKIVConversationTurn& Turn, bool bRetry,
                         const FString& FailureText);
    FString TaskFailureText() const;
    // The final answer's blocks with a copy button; a task that did not succeed gets the amber
    // "did not complete" look.
    TSharedRef<SWidget> BuildAnswerBubble(const FString& Text, bool bOk) const;
    static TSharedRef<SWidget> BuildAnswerCopyRow(const FString& Answer);
    void RefreshAnswerBubble();
    FText TaskResultHeading(const TSharedPtr<FKIVRunView>& View) const;

    // ---- Composer ----
    // The request editor at the foot of the chat page; stores its widgets in the panel.
    TSharedRef<SWidget> BuildComposer();
    // The request box inside the mention menu's anchor.
    TSharedRef<SWidget> BuildRequestBox();
    // Mode, provider, model, effort, agents and options, the focus chip and the plan-revision chip.
    TSharedRef<SWidget> BuildComposerChoices();
    // Working dot, "@", attach, pause and send.
    TSharedRef<SWidget> BuildComposerActions();
    // Plan mode, a plan in the shown tab, and no task running: the next request revises that plan.
    bool IsPlanRevisionShown() const;
    // The next plan request starts a fresh plan.
    void ClosePlanRevision();
    // "Agents and options · " and the agents the next request runs with.
    FString OptionsToolTip() const;
    // The running task is shown, the request box is empty and no guide is being made.
    bool IsPauseShown() const;
    // The request box's raw text is not empty (blanks count).
    bool HasComposerText() const;
    // No task runs, and the request box has text or an image is attached.
    bool CanSend() const;
    // The send button's face, from the task, the shown tab and the request box.
    EKIVSendFace SendFace() const;
    // Composes the request from the composer and starts it, queues it behind the running task, or refuses it.
    void SubmitRequest();
    // Empties the request text, the attached images and the recorded mention targets.
    void ClearComposer();
    // The strip above the composer that lists the queued requests.
    TSharedRef<SWidget> BuildQueueStrip();
    // Rebuilds the strip's rows from QueuedRequests and bQueuePaused.
    void RefreshQueueView();
    // One card per working or paused worker of the running task, in SubAgentList.
    void RefreshSubAgentList();
    // Hands the active conversation to a Remote Control session after the user confirms it.
    void OpenRemoteControl();

    // ---- Mentions ----
    // Assets under /Game and actors of the editor world, shortest label first; kept for 30 seconds.
    void RefreshMentionCatalogue();
    // Labels that start with Query, then labels that hold it elsewhere; at most 200.
    void FilterMentions(const FString& Query);
    // The menu page of the current matches; nothing while the menu's list does not exist.
    void RefreshMentionMenu();
    // Opens the menu on an "@" word before the caret, else closes it.
    void UpdateMentionQuery();
    // Keys of an open mention menu, Enter to send, everything else typed.
    FReply OnComposerKeyDown(const FGeometry& Geometry, const FKeyEvent& KeyEvent);
    // Replaces the typed "@" word by the token of match Index and records its target.
    void AcceptMention(int32 Index);
    // The composer's "@" button.
    void StartMention();
    // The lines that resolve the request's "@" words to object paths; empty when none resolves.
    FString BuildMentionContext(const FString& RequestText);

    // ---- Image attachments ----
    // Copies a PNG, JPEG or WebP file into the attachments folder and attaches the copy.
    bool AddImageAttachment(const FString& SourcePath, FString& OutError);
    // attachments/<conversation id> of the project data folder, "misc" without an active tab.
    FString AttachmentsDir() const;
    TSharedRef<SWidget> MakeAttachMenu();
    void OpenAttachDialog();
    // Saves the active level viewport as a PNG and attaches it.
    bool CaptureViewport();
    void RefreshAttachmentStrip();
    // Forgets every attachment equal to Path; the file stays.
    FReply RemoveAttachment(FString Path);

    // ---- Drag and drop ----
    // Assets and actors dropped on the composer become "@" mentions.
    FReply OnDragOver(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent) override;
    FReply OnDrop(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent) override;

    // ---- Settings choices ----
    // Both run ApplyModelChoice / ApplyEffortChoice through EditSettings with the current provider.
    void SetModel(const FString& Model);
    void SetEffort(const FString& Effort);
    // The model's own field of the provider; a model change fits that provider's stored effort to the
    // new model, and the recommended Claude entry (empty) tries the recommended model again.
    static void ApplyModelChoice(FKIVSettings& Settings, const FString& Provider, const FString& Model);
    // Stored as chosen for codex and claude (fitted to the model when the arguments are built).
    static void ApplyEffortChoice(FKIVSettings& Settings, const FString& Provider, const FString& Effort);
    FString CurrentEffort() const;

    // Language ("en", "it") and theme ("light", "dark"); an empty one keeps its setting. Saves the
    // choice, restyles the set in place and rebuilds the body.
    void ApplyAppearance(const FString& Language, const FString& Theme);
    // The panel's one read-modify-write of settings.json. When the file cannot be saved the cached
    // Settings stay as they were (equal to the file) and SettingsMessage says why.
    bool EditSettings(const TFunction<void(FKIVSettings&)>& Change);

    // ---- Texts and buttons ----
    TSharedRef<STextBlock> MakeText(const FString& Text, int32 Size, bool bBold) const;
    TSharedRef<STextBlock> MakeSecondaryText(const FString& Text, int32 Size) const;
    // Styled from KivlaneSpaceStyle (runs "<KIV.Bold>...</>") and restyled by appearance switches.
    static TSharedRef<SRichTextBlock> MakeRichText(const FString& Text, const FName& TextStyleName);
    TSharedRef<SButton> MakeTextButton(const FString& Text, const FOnClicked& OnClicked, const FName& ButtonStyleName) const;
    // A dot in the provider's colour that pulses while IsActive holds; both are read at every paint.
    TSharedRef<SWidget> MakeStatusDot(const TFunction<FLinearColor()>& Color, const TFunction<bool()>& IsActive, float Size) const;

    // ---- Icon buttons ----
    TSharedRef<SButton> MakeIconButton(const FString& IconName, const FString& ToolTip, const FOnClicked& OnClicked) const;
    // Greyed out while the plug-in is below its minimum version (never on a headless panel).
    TSharedRef<SButton> MakeGuardedIconButton(const FString& IconName, const FString& ToolTip, const FOnClicked& OnClicked) const;
    // Also stored into OutCombo so the caller can close its menu.
    TSharedRef<SComboButton> MakeIconComboButton(TSharedPtr<SComboButton>& OutCombo, const FString& IconName,
                                                 const FString& ToolTip, const FOnGetContent& MenuContent) const;

    // ---- Menus ----
    // One selectable row: icon (empty name: none), bold title with a check mark when selected, muted
    // subtitle (empty: hidden). A click runs the action, then closes the anchor's menu if it still exists.
    TSharedRef<SWidget> MakeMenuOption(const FString& Title, const FString& Subtitle, bool bSelected,
                                       const TFunction<void()>& Action, const TWeakPtr<SMenuAnchor>& MenuAnchor,
                                       const FString& IconName, bool bEnabled) const;
    FReply OnMenuItemClicked(const TFunction<void()>& Action, const TWeakPtr<SMenuAnchor>& MenuAnchor) const;

    // ---- Settings rows ----
    TSharedRef<SWidget> MakeSettingsCard(const FString& Title, const TSharedRef<SWidget>& Content) const;
    TSharedRef<SWidget> MakeSettingsRow(const FString& Label, const FString& Value) const;
    TSharedRef<SWidget> MakeSettingsCheckRow(const FString& Label, bool bInitiallyChecked,
                                             const TFunction<void(bool)>& OnChanged) const;
    // Appends a labelled text field to Box; the committed text reaches OnCommitted trimmed.
    void AddSettingsTextField(const TSharedRef<SVerticalBox>& Box, const FString& Label, const FString& Value,
                              const FString& Hint, const TFunction<void(const FString&, ETextCommit::Type)>& OnCommitted,
                              float TopMargin) const;

    // ---- Settings page ----
    // Appends one row of the settings page.
    void AddSettingsSection(const TSharedRef<SWidget>& Widget);
    // A text button whose click runs Action and reports the click handled.
    TSharedRef<SButton> MakeActionButton(const FString& Text, const TFunction<void()>& Action, const FName& ButtonStyleName) const;
    // Puts the outcome of a settings action into the message strip and builds the page again.
    void ShowSettingsResult(const FString& Message);
    // Saves a change of settings.json made on the page; a failed save is shown on the page at once.
    bool SaveSettingsChange(const TFunction<void(FKIVSettings&)>& Change);
    TSharedRef<SWidget> BuildSettingsHeader();
    TSharedRef<SWidget> BuildUpdatesCard();
    void CheckUpdatesNow();
    TSharedRef<SWidget> BuildLanguageCard();
    TSharedRef<SWidget> MakeLanguageButton(const FString& Label, const FString& Code);
    TSharedRef<SWidget> BuildAiCard();
    // Null when the C++ agent's status cannot be read.
    TSharedPtr<SWidget> BuildCppAgentCard();
    // Moves the failed-compile limit by Step within 1 to 5 and builds the page again.
    void StepCompileLimit(int32 Step);
    TSharedRef<SWidget> BuildTestsCard();
    TSharedRef<SWidget> BuildProjectCard();
    TSharedRef<SWidget> BuildBlenderCard();
    TSharedRef<SWidget> BuildGenerationCard();
    TSharedRef<SWidget> BuildProjectGuideCard();
    TSharedRef<SWidget> BuildSkillsCard();
    TSharedRef<SWidget> BuildAboutCard();
    // The project guide buttons' rule: an active tab, no task, no guide printing, not below the minimum version.
    bool CanDocumentProject() const;
    void RequestProjectGuide(bool bWithAgent);
    // At the end of the guide's agent run: the document of a successful answer, else the guide from
    // the scan with a notice, goes to the printer.
    void PrintPendingGuide(bool bRunSucceeded);
    // Hands the guide text (empty: the guide from the scan) to the writer; the result lands in Tab.
    void StartGuidePrinting(const TSharedPtr<FKIVProjectGuide>& Job, const FString& GuideText,
                            const TSharedPtr<FKIVChatTab>& Tab);
    // The result card of a guide: its message, and buttons to open and show Path when there is one.
    void ShowGuideCard(const TSharedPtr<FKIVChatTab>& Tab, bool bSuccess, const FString& Path, const FString& Message);

    // ---- Settings actions ----
    void SetGenerationProvider(const FString& Category, const FString& ProviderId);
    void SaveComfyAddress(const FString& Typed);
    void SetGenerationTimeout(int32 Minutes);
    void SetAllowExternal(bool bAllow);
    void SetAllowCloud(bool bAllow);
    void SaveGenerationKey(const FString& ProviderId, const FString& DisplayName, const FString& Key);
    void RemoveGenerationKey(const FString& ProviderId, const FString& DisplayName);
    void CheckLocalBackends();
    void OnLocalBackendsChecked(const FString& Summary);
    void SetProtectedMode(bool bProtected);
    void UndoLastAgentTask(const FString& RunDir);
    void LinkBlender(const FKIVBlenderInstall& Install);
    void StartBlender();
    void UnlinkBlender();
    void SetSkillEnabled(const FString& SkillsRoot, const FString& Name, bool bEnabled);
    void ImportSkill(const FString& SkillsRoot);
    void OpenThirdPartyNotices(const FString& Folder);

    // ---- Update required ----
    TSharedRef<SWidget> BuildUpdateRequiredPage();

    // ---- GitHub and Notion ----
    // The settings card that links the read-only connectors: its note, then one block per service.
    TSharedRef<SWidget> BuildConnectorsCard();
    void BuildConnectorBlock(const TSharedRef<SVerticalBox>& Box, const FString& Id, const FString& Title,
                             const FString& Description, const FString& CreateLabel, const FString& CreatePage);
    // The service confirms a pasted token before it is stored.
    FReply LinkConnector(const FString& Id, const FString& Title, const TSharedPtr<SEditableTextBox>& TokenBox);
    FReply CheckConnectorToken(const FKIVConnector& Connector, const FString& Title);
    FReply UnlinkConnector(const FString& Id, const FString& Title);
    void OnConnectorLinkChecked(const FString& Id, const FString& Title, const FString& Token, bool bOk,
                                const FString& Text, const FString& Detail);
    void OnConnectorTokenChecked(const FString& Title, bool bOk, const FString& Text, const FString& Detail);

    // ---- Project index status ----
    // The header's index control; its combo button is kept in IndexStatusCombo.
    TSharedRef<SWidget> MakeIndexStatusButton();
    TSharedRef<SWidget> BuildIndexMenu();
    static FLinearColor IndexStatusColor(const FKIVAssetIndexStatus& Status);
    static FString IndexStatusLine(const FKIVAssetIndexStatus& Status);
    static FString IndexSummaryText(const FKIVAssetIndexStatus& Status);
    // The filled share of the progress bar, in [0.02, 1].
    static float IndexProgress(const FKIVAssetIndexStatus& Status);

    // ---- Appearance controls ----
    TSharedRef<SWidget> BuildAppearanceRow();
    TSharedRef<SWidget> MakeAppearanceButton(const FString& Value, const FString& Label, bool bTheme);
    FReply OnAppearanceClicked(FString Value, bool bTheme);

    // ---- Agent options ----
    // The composer's agents menu, built at each opening.
    TSharedRef<SWidget> BuildAgentsMenu();
    void AddAgentOption(const TSharedRef<SVerticalBox>& Box, const FString& Label, bool bInitiallyChecked,
                        const TFunction<void(FKIVSettings&, bool)>& Change);
    // Whether the agent count applies to the next request.
    bool SupportsSubAgents() const;
    // The agent-count rows of the agents menu.
    void AddAgentsOptions(const TSharedRef<SVerticalBox>& Box);

    // ---- Mode, provider, model and effort choices ----
    // A composer chip, stored into OutCombo: greyed out while a task runs, its label re-read at paint.
    TSharedRef<SComboButton> MakePickerButton(TSharedPtr<SComboButton>& OutCombo, const FOnGetContent& MenuContent,
                                              const TFunction<FString()>& Label, const FString& ToolTip) const;
    TSharedRef<SWidget> MakeModeMenu();
    // Cloud is listed only while it is the provider (always on a headless panel).
    TSharedRef<SWidget> MakeProviderMenu();
    TSharedRef<SWidget> MakeModelMenu();
    TSharedRef<SWidget> MakeEffortMenu();
    // The cloud runner and the team choose their own model; they, and Gemini, their own effort.
    bool SupportsModelChoice() const;
    bool SupportsEffort() const;
    FString ModelShortLabel() const;
    FString ModelPickerLabel() const;
    FString ModelDescription(const FString& Model) const;
    FString EffortShortLabel() const;
    FString EffortPickerLabel() const;
    FString EffortDescription(const FString& Effort) const;

    // ---- Autopilot ----
    TSharedRef<SWidget> MakeAutopilotMenu();
    void AddAutopilotPreset(const TSharedRef<SVerticalBox>& Box, const FString& Key, const FString& Title,
                            const FString& Subtitle, const FString& IconName);
    // Turns the preset into an agent-mode request and submits it at once; nothing while a task runs.
    void StartAutopilot(const FString& Key);
    // The playtester instruction that goes before the prompt of a request whose trimmed text is Text:
    // the pending one while Text is still the line Autopilot wrote, else none (a stale one is dropped).
    FString AutopilotInstructionFor(const FString& Text);

    // ---- Working banner ----
    // Between the transcript and the composer while a task runs; makes a new SubAgentList.
    TSharedRef<SWidget> MakeWorkingBanner();

    // ---- Changes list ----
    // Recomputes ListedChanges from the active conversation's runs and its keep decisions, then the rows.
    void RefreshChanges();
    // The bar above the composer: header with the checkpoint switch, body with rows and bulk actions.
    TSharedRef<SWidget> BuildChangesView();
    // The run folders of the active conversation's agent and debug turns, then ExtraRunDirs.
    TArray<FString> ConversationRunDirs() const;
    // One row per listed change; nothing while the view is not built.
    void RebuildChangeRows();
    TSharedRef<SButton> MakeLinkButton(const FString& Label, const FString& ToolTip, const FOnClicked& OnClicked,
                                       const FString& ColorHex, bool bEnabled) const;
    // Records the change's stamp as kept by the active conversation; nothing without an active tab.
    void KeepChange(const FKIVCheckpointChange& Change);
    FReply KeepAllChanges();
    // False when the change was not put back (refused, declined or failed).
    bool RejectChange(const FKIVCheckpointChange& Change, bool bAsk);
    // The number of changes put back; 0 when declined.
    int32 UndoAllChanges(bool bAsk);

    // Open tabs in strip order; never empty after construction.
    TArray<TSharedPtr<FKIVChatTab>> Tabs;
    TSharedPtr<FKIVChatTab> ActiveTab;
    // The tab of the task started last.
    TSharedPtr<FKIVChatTab> RunningTab;
    FKIVTaskState Task;
    // One per started task; destroying it stops an active run.
    TUniquePtr<FKivlaneRunner> Runner;
    bool bBusy = false;
    // The headless flag, taken from the test mode at construction: no timers of its own, files,
    // polls or dialogs.
    bool bHeadless = false;
    bool bReplaying = false;
    bool bSettingsOpen = false;
    // A project guide is being written and printed.
    bool bGuidePrinting = false;
    // The guide job whose agent run is under way.
    TSharedPtr<FKIVProjectGuide> PendingGuide;
    // The tab that gets the current guide's card.
    TWeakPtr<FKIVChatTab> GuideTab;
    FString Mode = "ask";
    FString Provider = "claude";
    FString Agents = "auto";
    // Autopilot's playtester instruction and the request line it goes with; both stay until that line
    // leaves the composer as a started or queued request, so a refused start keeps the run an Autopilot one.
    FString PendingAutopilotInstruction;
    FString PendingAutopilotLine;
    // Stored in English, shown in the interface language.
    FString StatusText = "Ready";
    // Cached copy of settings.json.
    FKIVSettings Settings;
    FString SettingsMessage;
    int32 TopRequestIndex = -1;
    FString TopRequestText;
    FString ContextFocus;
    FString ContextSummary;
    FString ContextCard;
    FString GitBranch;
    double NextContextTime = 0.0;
    double NextBranchTime = 0.0;
    bool bBridgeOnline = true;
    bool bBridgeHeldElsewhere = false;
    double LastBridgeCheck = -100.0;
    int32 ResumeWaitTicks = 0;
    TArray<FString> ExtraRunDirs;
    // Pending changes of the active conversation, in collection order.
    TArray<FKIVCheckpointChange> ListedChanges;
    bool bChangesOpen = false;
    TArray<FString> ImageAttachments;
    // The "@" mention menu and what it offers.
    TSharedPtr<SMenuAnchor> MentionAnchor;
    TSharedPtr<SVerticalBox> MentionList;
    TArray<FKIVMentionTarget> MentionCatalogue;
    double MentionCatalogueTime = 0.0;
    TArray<FKIVMentionTarget> MentionMatches;
    // Row within the page, and the page of 8 rows.
    int32 MentionSelection = 0;
    int32 MentionPage = 0;
    // Where the query was read: composer line, column of its "@", caret column.
    int32 MentionLine = 0;
    int32 MentionAtColumn = 0;
    int32 MentionCaretColumn = 0;
    // Token to the target it stands for, from accepted suggestions and drops.
    TCaseInsensitiveMap<FKIVMentionTarget> MentionTargets;
    TArray<FKIVQueuedRequest> QueuedRequests;
    bool bQueuePaused = false;
    // Raised before each new request, so the first id is 1.
    int32 NextRequestId = 0;
    // Numbers the generated step and note ids; raised before each use, never reset.
    uint32 EventIdCounter = 0;
    // Plan versions of cards made without a task tab.
    int32 PlanCounter = 0;
    // Keeps KivlaneSpaceStyle, which every widget of the panel points into, alive while the panel exists.
    TSharedPtr<FSlateStyleSet> StyleSet;

    // Widget handles, filled by the builders.
    TSharedPtr<SScrollBox> TranscriptScroll;
    TSharedPtr<SVerticalBox> TranscriptList;
    TSharedPtr<SBox> ChatBodyBox;
    TSharedPtr<SBox> RequestHeaderBox;
    TSharedPtr<SHorizontalBox> TabStripBox;
    TSharedPtr<SScrollBox> TabStripScroll;
    TSharedPtr<SVerticalBox> SettingsPageBox;
    TSharedPtr<SMultiLineEditableTextBox> ComposerBox;
    TSharedPtr<SBorder> ComposerBorder;
    // Thumbnails of the attached images.
    TSharedPtr<SVerticalBox> AttachmentStrip;
    TSharedPtr<SComboButton> ModeCombo;
    TSharedPtr<SComboButton> OptionsCombo;
    TSharedPtr<SComboButton> AttachCombo;
    TSharedPtr<SComboButton> ProviderPicker;
    TSharedPtr<SComboButton> ModelPicker;
    TSharedPtr<SComboButton> EffortPicker;
    // Rows of the queue strip.
    TSharedPtr<SVerticalBox> QueueList;
    // Worker cards of the working banner.
    TSharedPtr<SVerticalBox> SubAgentList;
    TSharedPtr<SComboButton> HistoryCombo;
    TSharedPtr<SComboButton> PinnedCombo;
    TSharedPtr<SComboButton> AutopilotCombo;
    TSharedPtr<SComboButton> IndexStatusCombo;
    TSharedPtr<SVerticalBox> ChangesListBox;

private:
    // A brush of the panel's own set, looked up at paint time; the engine default without it.
    const FSlateBrush* PanelBrush(const FName& Name) const;
    TSharedRef<SWidget> MakeTabEntry(const TSharedPtr<FKIVChatTab>& Tab);
    void PollBridge();
    void PollEditorContext(double CurrentTime);
    void FollowActiveTranscript();
    void PumpRunner();
    // Writes the conversation's sessions into sessions.json, or deletes it when it has none.
    void SwapSessionsIn(const FKIVChatTab& Tab) const;
    // Takes sessions.json back into the task's conversation and saves it.
    void TakeSessionsBack();
    void PauseQueueAfterFailure();
    // The transcript list that notices go to now.
    TSharedPtr<SVerticalBox> NoticeList() const;
    TSharedRef<SWidget> MakeRequestEditRow(const FString& Text, const TArray<FString>& ImagePaths);
    // Pulses under a request until the run's first group or text shows.
    TSharedRef<SWidget> MakeProcessingRow(const TSharedPtr<FKIVRunView>& View) const;
    TSharedRef<STextBlock> MakeWrappedText(const FString& Text) const;
    TSharedRef<SWidget> MakeProgressCard(const TSharedPtr<FKIVRunView>& View) const;
    // Whether a stored turn's images exist, as full paths.
    static TArray<FString> ExistingTurnImages(const FKIVConversationTurn& Turn);
    void ReplayTurn(const TSharedPtr<FKIVChatTab>& Tab, int32 TurnIndex);
    bool CanResumeNow() const;
    // Opens the turn's conversation and, when it shows, posts Notice and starts the resume request.
    void ResumeInterruptedTurn(const FString& ConversationId, const FKIVConversationTurn& Turn, const FString& Notice,
                               const FString& DisplayPrefix, const FString& Prompt);

    FDelegateHandle LiveContentHandle;
};
