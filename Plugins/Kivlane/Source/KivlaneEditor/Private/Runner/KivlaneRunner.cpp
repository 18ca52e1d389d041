#include "Runner/KivlaneRunner.h"

#include "Bridge/KIVAutoEffort.h"
#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVModels.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonValue.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/Guid.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "KivlaneEditorModule.h"
#include "Panel/KIVComposerLabels.h"
#include "Placeholders/KIVRunnerPlaceholders.h"
#include "Runner/KIVAgentEnvironment.h"
#include "Runner/KIVAgentInput.h"
#include "Runner/KIVAgentPrompt.h"
#include "Runner/KIVCommandLine.h"
#include "Runner/KIVConnectorEntries.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVProviderArguments.h"
#include "Runner/KIVProviderExecutables.h"
#include "Runner/KIVRunChangeTracker.h"
#include "Runner/KIVRunRecord.h"
#include "Runner/KIVRunVerification.h"
#include "Runner/KIVRunnerTexts.h"
#include "Runner/KIVRunnerUtils.h"
#include "Runner/KIVTimelineLimits.h"
#include "Runner/KIVVerificationText.h"

#include <atomic>

namespace
{
    // The run's own texts; those it shares with other runner components are in KIVRunnerTexts.
    namespace Msg
    {
        constexpr FKIVUiText RunActive = {"A request is already running.", "Una richiesta è già in corso."};
        constexpr FKIVUiText OtherEditor = {
            "Kivlane is active in another Unreal window open on this project: use that window, or close it and reopen "
            "this one.",
            "Kivlane è attivo in un'altra finestra di Unreal aperta su questo progetto: usa quella, oppure chiudila e "
            "riapri questa."};
        constexpr FKIVUiText PlayInEditor = {"Stop Play In Editor before sending an Agent request.",
                                             "Ferma il Play In Editor prima di inviare una richiesta all'Agente."};
        constexpr FKIVUiText GeminiAsksNot = {
            "Ask and Plan work with Claude Code or Codex; Gemini runs in Agent mode.",
            "Chiedi e Piano funzionano con Claude Code o Codex; Gemini lavora in modalità Agente."};
        // %s: the provider id the request named.
        constexpr FKIVUiText UnknownProvider = {
            "Unknown agent program \"%s\": choose Claude Code, Codex, Gemini, Kivlane AI or Team.",
            "Programma agente sconosciuto \"%s\": scegli Claude Code, Codex, Gemini, Kivlane AI o Team."};
        constexpr FKIVUiText TooManyImages = {"At most 5 images per request.", "Al massimo 5 immagini per richiesta."};
        constexpr FKIVUiText CheckpointFailed = {"Checkpoint failed, nothing was started: ",
                                                 "Checkpoint non riuscito, non è stato avviato nulla: "};
        constexpr FKIVUiText TeamWithoutClaude = {
            "Claude Code is not installed, so the team works with GPT alone. Install Claude Code and sign in with "
            "`claude` to use the whole team.",
            "Claude Code non è installato, quindi il Team lavora con GPT da solo. Installa Claude Code e accedi con "
            "`claude` per usare tutto il Team."};
        constexpr FKIVUiText TeamWithoutCodex = {
            "Codex (GPT) is not installed, so the team works with Claude alone, without GPT's plan and review. Install "
            "Codex and sign in with `codex` to use the whole team.",
            "Codex (GPT) non è installato, quindi il Team lavora con Claude da solo, senza il piano e la revisione di "
            "GPT. Installa Codex e accedi con `codex` per usare tutto il Team."};
        constexpr FKIVUiText NoCheckpointStart = {"No checkpoint for this run, so Kivlane cannot undo it: ",
                                                  "Nessun checkpoint per questa run, quindi Kivlane non potrà annullarla: "};
        constexpr FKIVUiText NoCheckpointEnd = {
            ". Commit or back up the project first if you need a way back.",
            ". Se ti serve poter tornare indietro, salva prima una copia o un commit del progetto."};
        constexpr FKIVUiText BlenderLate = {
            "Blender did not open its bridge within a minute; the task continues without Blender.",
            "Blender non ha aperto il collegamento entro un minuto: il task continua senza Blender."};
        constexpr FKIVUiText CloudConnection = {"Could not prepare the connection to the Editor.",
                                                "Impossibile preparare il collegamento all'editor."};
        // %s: the program.
        constexpr FKIVUiText BadSession = {
            "The saved %s session is not a valid session id and was ignored: this request starts a new conversation.",
            "La sessione %s salvata non è un identificativo valido ed è stata ignorata: questa richiesta inizia una "
            "nuova conversazione."};
        constexpr FKIVUiText PlanFailed = {"GPT could not write the plan: Claude builds the request without it.",
                                           "GPT non è riuscito a scrivere il piano: Claude costruisce la richiesta senza."};
        constexpr FKIVUiText ReviewFailed = {
            "GPT's review did not complete: the summary below is Claude's report, not reviewed by GPT.",
            "La revisione di GPT non è stata completata: il riepilogo qui sotto è il resoconto di Claude, non "
            "revisionato da GPT."};
        constexpr FKIVUiText TidyDetail = {"Tidy the graphs the AI changed", "Riordino dei grafi modificati dall'AI"};
        // %d graphs, %d Blueprints.
        constexpr FKIVUiText TidySummary = {"%d graphs in %d Blueprints laid out (nodes, wires, comments)",
                                            "%d grafi in %d Blueprint riordinati (nodi, collegamenti, commenti)"};
    }

    const char* const CloudModel = "claude-sonnet-5-5";
    const char* const AutoLayoutToolId = "kiv-auto-layout";

    std::atomic<int32> ActiveRuns{0};

    bool Is(const FString& Text, const char* Id)
    {
        return Str::EqualsIgnoreCase(Text, Id);
    }

    double Now()
    {
        return FPlatformTime::Seconds();
    }

    TSharedPtr<FJsonObject> AuthorizedEndpoint(const FString& Url, const FString& Token)
    {
        auto Headers = MakeShared<FJsonObject>();
        Headers->SetStringField("Authorization", "Bearer " + Token);
        auto Endpoint = MakeShared<FJsonObject>();
        Endpoint->SetStringField("url", Url);
        Endpoint->SetObjectField("headers", Headers);
        return Endpoint;
    }

    // The read-only tool set of the bridge, as Claude Code's MCP file names it.
    TSharedPtr<FJsonObject> InspectorServer(const FString& Url, const FString& Token)
    {
        const TSharedPtr<FJsonObject> Endpoint = AuthorizedEndpoint(Url, Token);
        auto Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("type", "http");
        Entry->SetStringField("url", Url);
        Entry->SetObjectField("headers", Endpoint->GetObjectField("headers"));
        return Entry;
    }

    TSharedPtr<FJsonObject> WithServers(const TSharedPtr<FJsonObject>& Servers)
    {
        auto Root = MakeShared<FJsonObject>();
        Root->SetObjectField("mcpServers", Servers);
        return Root;
    }

    FJsonArray ToJsonStrings(const TArray<FString>& Texts)
    {
        FJsonArray Values;
        for (const FString& Text : Texts)
        {
            Values.push_back(MakeShared<FJsonValueString>(Text));
        }
        return Values;
    }

    // The level named after "--effort", or inside a Codex reasoning-effort override; the last wins.
    FString ChosenEffortLevel(const TArray<FString>& ModelArgs)
    {
        FString Level;
        for (size_t Index = 0; Index + 1 < ModelArgs.size(); ++Index)
        {
            const FString& Second = ModelArgs[Index + 1];
            if (Is(ModelArgs[Index], "--effort"))
            {
                Level = Second;
            }
            else if (Str::StartsWith(Second, "model_reasoning_effort="))
            {
                Level = Str::Replace(Second.substr(std::string_view("model_reasoning_effort=").size()), "\"", "");
            }
        }
        return Level;
    }

    FString ModelFromArgs(const TArray<FString>& ModelArgs)
    {
        for (size_t Index = 0; Index + 1 < ModelArgs.size(); ++Index)
        {
            if (KIVEditor::IsModelFlag(ModelArgs[Index]))
            {
                return ModelArgs[Index + 1];
            }
        }
        return FString();
    }

    FKIVRunEvent MakeWorkflowPhasesEvent(const TArray<FKIVTeamPhase>& Phases, int32 Current)
    {
        FJsonArray Values;
        const int32 Count = static_cast<int32>(Phases.size());
        for (int32 Index = 0; Index < Count; ++Index)
        {
            auto Phase = MakeShared<FJsonObject>();
            Phase->SetStringField("text", KIVEditor::TeamPhaseLabel(Phases[Index], Index, Count));
            Phase->SetStringField("state", Index < Current ? "done" : Index == Current ? "running" : "waiting");
            Values.push_back(MakeShared<FJsonValueObject>(Phase));
        }
        FKIVRunEvent Event = KIVEditor::MakeRunEvent("workflow");
        Event->SetArrayField("phases", std::move(Values));
        return Event;
    }

    void AddAgentNames(const TSharedPtr<FJsonObject>& Report, const FKIVRunChangeTracker& Tracker)
    {
        for (const TSharedPtr<FJsonValue>& Value : KIVEditor::JsonArrayField(Report, "assets"))
        {
            const TSharedPtr<FJsonObject> Asset = KIVEditor::JsonValueObject(Value);
            const std::set<FString>* Agents = Tracker.AgentsByPackage.Find(KIVEditor::JsonStringField(Asset, "asset"));
            if (Asset && Agents)
            {
                Asset->SetArrayField("agents", ToJsonStrings(TArray<FString>(Agents->begin(), Agents->end())));
            }
        }
        auto OtherAgents = MakeShared<FJsonObject>();
        for (const TSharedPtr<FJsonValue>& Value : KIVEditor::JsonArrayField(Report, "other"))
        {
            const FString Package = KIVEditor::JsonValueString(Value);
            if (const std::set<FString>* Agents = Tracker.AgentsByPackage.Find(Package))
            {
                OtherAgents->SetStringField(Package, Str::Join(TArray<FString>(Agents->begin(), Agents->end()), ", "));
            }
        }
        if (!OtherAgents->Values.empty())
        {
            Report->SetObjectField("otherAgents", OtherAgents);
        }
    }
}

FKivlaneRunner::FKivlaneRunner()
    : Provider("claude"), Mode("ask"), Agents("auto")
{
}

FKivlaneRunner::~FKivlaneRunner()
{
    Stop();
    // A stopped cloud run would end by itself after its step, but nobody is left to wait for it.
    if (bRunning)
    {
        StopNow();
    }
}

bool FKivlaneRunner::IsAnyRunActive()
{
    return ActiveRuns.load() > 0;
}

void FKivlaneRunner::SetRunning(bool bInRunning)
{
    if (bRunning != bInRunning)
    {
        ActiveRuns += bInRunning ? 1 : -1;
    }
    bRunning = bInRunning;
}

FString FKivlaneRunner::CurrentProvider() const
{
    return PhaseIndex >= 0 && PhaseIndex < static_cast<int32>(Phases.size()) ? Phases[PhaseIndex].Provider : Provider;
}

bool FKivlaneRunner::CheckStart(const FKIVRunRequest& Request, FKIVBridgeInfo& OutBridge, FString& OutTeamNotice,
                                FString& OutError)
{
    if (!KIVEditor::GetBridgeInfo(OutBridge))
    {
        uint32 OtherPid = 0;
        int32 OtherPort = 0;
        OutError = KIVEditor::IsBridgeHeldByOtherEditor(OtherPid, OtherPort) ? Msg::OtherEditor.Get() : KIVRunnerTexts::NoBridge.Get();
        return false;
    }
    bool bWiringChanged = false;
    FString WiringError;
    if (OutBridge.SyncProjectWiring(bWiringChanged, WiringError) && bWiringChanged)
    {
        UE_LOG(LogKivlane, Log, "Kivlane: the project files pointed away from this bridge; restored to %s before the request.",
               OutBridge.Url().c_str());
    }

    const bool bEditMode = KIVEditor::IsEditMode(Request.Mode);
    if (bEditMode)
    {
        if (KIVEditor::IsPlaySessionActiveOrRequested())
        {
            OutError = Msg::PlayInEditor.Get();
            return false;
        }
        if (const int32 Unsaved = KIVEditor::CountUnsavedPackages(); Unsaved > 0)
        {
            OutError = KIVEditor::UnsavedAssetsMessage(Unsaved);
            return false;
        }
    }
    else if (Is(Request.Provider, "gemini"))
    {
        OutError = Msg::GeminiAsksNot.Get();
        return false;
    }

    Phases.clear();
    if (!Is(Request.Provider, "team"))
    {
        FString Hint;
        if (KIVEditor::FindProviderExecutable(Request.Provider, &Hint).empty())
        {
            // Only the known programs have an install hint; any other id is a request this runner cannot serve.
            OutError = Hint.empty() ? Str::Printf(Msg::UnknownProvider.Get().c_str(),
                                                  KIVEditor::TruncateWithEllipsis(Request.Provider, 80).c_str())
                                    : Hint;
            return false;
        }
        Phases.push_back({Request.Provider, Request.Mode, "answer"});
        return true;
    }
    const bool bClaude = !KIVEditor::FindProviderExecutable("claude").empty();
    const bool bCodex = !KIVEditor::FindProviderExecutable("codex").empty();
    Phases = KIVEditor::BuildTeamPhases(Request.Mode, bClaude, bCodex);
    if (Phases.empty())
    {
        OutError = KIVEditor::ProviderInstallHint("team");
        return false;
    }
    if (bEditMode && Phases.size() == 1)
    {
        OutTeamNotice = bClaude ? Msg::TeamWithoutCodex.Get() : Msg::TeamWithoutClaude.Get();
    }
    return true;
}

bool FKivlaneRunner::AcceptImages(const TArray<FString>& Images, FString& OutError)
{
    ImagePaths.clear();
    for (const FString& Image : Images)
    {
        const FString Path = FPaths::ConvertRelativePathToFull(Image);
        if (static_cast<int32>(ImagePaths.size()) >= MaxImages)
        {
            OutError = Msg::TooManyImages.Get();
            return false;
        }
        if (KIVEditor::ImageMimeType(Path).empty() || IFileManager::Get().FileSize(Path) > KIVEditor::MaxImageBytes)
        {
            OutError = KIVEditor::BadAttachmentMessage(Path);
            return false;
        }
        ImagePaths.push_back(Path);
    }
    return true;
}

bool FKivlaneRunner::CreateRunFolder(const FKIVBridgeInfo& Bridge, FString& OutError)
{
    RunId = FGuid::NewGuid().ToString(EGuidFormats::DigitsWithHyphensLower);
    RunFolder = KIVEditor::RunFolderPath(RunId);
    if (!KIVEditor::MakePrivateRunFolder(RunFolder))
    {
        OutError = Str::Printf("Cannot create %s", RunFolder.c_str());
        return false;
    }
    ChildEnvironment = KIVEditor::AgentEnvironment(Bridge);
    const FString GitIgnore = FPaths::Combine(KIVEditor::RunsDir(), ".gitignore");
    if (!KIVEditor::ConnectorAllowedTools().empty() && !FPaths::FileExists(GitIgnore))
    {
        FFileHelper::SaveStringToFile("*\n", GitIgnore);
    }
    Gate = FKIVRunEventGate();
    Gate.RunId = RunId;
    Gate.RunFolder = RunFolder;
    return true;
}

void FKivlaneRunner::RemoveRunFolder()
{
    IFileManager::Get().DeleteDirectory(RunFolder, false, true);
}

bool FKivlaneRunner::Start(const FKIVRunRequest& Request, FString& OutError)
{
    if (bRunning)
    {
        OutError = Msg::RunActive.Get();
        return false;
    }
    FKIVBridgeInfo Bridge;
    FString TeamNotice;
    if (!CheckStart(Request, Bridge, TeamNotice, OutError) || !AcceptImages(Request.Images, OutError) ||
        !CreateRunFolder(Bridge, OutError))
    {
        return false;
    }

    // From here a refusal takes the run folder back with it: a refused request leaves nothing behind.
    const bool bEditMode = KIVEditor::IsEditMode(Request.Mode);
    if (bEditMode && KIVEditor::LoadUserSettings().bCheckpoints)
    {
        FString Message;
        if (!KIVEditor::CreateCheckpoint(RunFolder, Message))
        {
            RemoveRunFolder();
            OutError = Msg::CheckpointFailed.Get() + Message;
            return false;
        }
        if (!Message.empty())
        {
            Gate.PendingNotice = Msg::NoCheckpointStart.Get() + Message + Msg::NoCheckpointEnd.Get();
        }
    }
    if (!TeamNotice.empty())
    {
        Gate.PendingNotice = Gate.PendingNotice.empty() ? TeamNotice : Gate.PendingNotice + "\n" + TeamNotice;
    }

    Provider = Request.Provider;
    Mode = Request.Mode;
    Agents = Request.Agents;
    Prompt = Request.Prompt;
    bResumeSession = Request.bResumeSession;
    bRecordSummary = Request.bRecordSummary;
    RequestImages = Request.Images;
    PhaseIndex = 0;
    TeamPlan.clear();
    TeamBuildReport.clear();
    TeamBuildSession.clear();
    bReviewFailed = false;
    if (!PreparePhaseLaunch(OutError))
    {
        RemoveRunFolder();
        return false;
    }

    SetRunning(true);
    bStopRequested = false;
    CloudStopDeadline = 0.0;
    ChangeTracker.reset();
    if (bEditMode)
    {
        KIVEditor::PauseAutoLayout();
        ChangeTracker = MakeShared<FKIVRunChangeTracker>();
        ChangeTracker->Begin();
    }
    Verification = "not_verified";
    StartTicks = FDateTime::UtcNow();
    WriteStartRecord();

    if (bEditMode && KIVEditor::StartBlenderWithBridge())
    {
        BlenderWaitDeadline = Now() + BlenderWaitSeconds;
        return true;
    }
    if (!StartProcess(OutError))
    {
        AbandonRun();
        return false;
    }
    return true;
}

void FKivlaneRunner::WriteStartRecord()
{
    auto Record = MakeShared<FJsonObject>();
    Record->SetStringField("id", RunId);
    Record->SetStringField("mode", Mode);
    Record->SetStringField("provider", Provider);
    Record->SetStringField("agents", Agents);
    Record->SetStringField("request", Prompt);
    Record->SetStringField("startedAt", StartTicks.ToIso8601());
    Record->SetStringField("status", "started");
    Record->SetStringField("verification", Verification);
    Record->SetNumberField("editorPid", FPlatformMisc::GetCurrentProcessId());
    KIVEditor::SaveJsonFile(FPaths::Combine(RunFolder, KIVRunFiles::RunRecord), Record);
}

FString FKivlaneRunner::SessionToResume(const FKIVTeamPhase& Phase)
{
    const bool bReadOnlyPhase = Is(Phase.Phase, "plan") || Is(Phase.Phase, "review");
    if (!KIVEditor::IsEditMode(Phase.Mode) || bReadOnlyPhase || !bResumeSession)
    {
        return FString();
    }
    const FString Session = KIVEditor::LoadProviderSession(Phase.Provider);
    if (!Session.empty() && !KIVEditor::IsIdShaped(Session))
    {
        // The id would reach the command line: a changed file must not smuggle arguments in.
        const FString Notice = Str::Printf(Msg::BadSession.Get().c_str(), Phase.Provider.c_str());
        Gate.PendingNotice = Gate.PendingNotice.empty() ? Notice : Gate.PendingNotice + "\n" + Notice;
        return FString();
    }
    // Claude Code forgets old sessions: one whose transcript is gone starts anew.
    if (Is(Phase.Provider, "claude") && !Session.empty() && !KIVEditor::ClaudeTranscriptExists(Session))
    {
        return FString();
    }
    return Session;
}

TArray<FString> FKivlaneRunner::ChooseModelArgs(const FKIVTeamPhase& Phase, const FKIVSettings& Settings)
{
    FString Reason;
    const FString AutoLevel = KIVEditor::ChooseAutoEffort(Phase.Mode, Prompt, Phase.Phase, &Reason);
    const TArray<FString> ModelArgs = KIVEditor::ProviderModelArgs(Phase.Provider, Settings, AutoLevel);
    Model = ModelFromArgs(ModelArgs);
    bRecommendedClaudeModel = Is(Phase.Provider, "claude") && KIVEditor::UsesRecommendedClaudeModel(Settings);
    AutoEffortLabel.clear();
    const FString Effort = KIVEditor::ResolveEffortForModel(Phase.Provider, KIVEditor::ModelSettingForProvider(Settings, Phase.Provider),
                                                            KIVEditor::EffortSettingForProvider(Settings, Phase.Provider));
    if (Is(Effort, "auto"))
    {
        AutoEffortLabel = "Auto \u00B7 " + KIVEditor::EffortLabel(ChosenEffortLevel(ModelArgs)) + " (" + Reason + ")";
    }
    return ModelArgs;
}

void FKivlaneRunner::WriteClaudeConfigFiles(const FKIVTeamPhase& Phase, const FKIVBridgeInfo& Bridge,
                                            FKIVProviderArgsInput& InOutArgs)
{
    if (!Is(Phase.Provider, "claude"))
    {
        return;
    }
    // They may carry tokens: readable by the user alone, and deleted when the phase ends.
    if (!KIVEditor::IsEditMode(Phase.Mode))
    {
        auto Servers = MakeShared<FJsonObject>();
        Servers->SetObjectField("kiv-inspector", InspectorServer(InOutArgs.InspectorUrl, Bridge.Token));
        KIVEditor::AddConnectorMcpServers(Servers);
        KIVEditor::SavePrivateJsonFile(FPaths::Combine(RunFolder, KIVRunFiles::InspectorMcp), WithServers(Servers));
        auto ClaudeSettings = MakeShared<FJsonObject>();
        ClaudeSettings->SetBoolField("disableAllHooks", true);
        ClaudeSettings->SetBoolField("autoMemoryEnabled", false);
        KIVEditor::SaveJsonFile(FPaths::Combine(RunFolder, KIVRunFiles::ClaudeSettings), ClaudeSettings);
        return;
    }
    if (InOutArgs.ConnectorAllowedTools.empty())
    {
        return;
    }
    const TSharedPtr<FJsonObject> ProjectServers =
        KIVEditor::GetObjectField(KIVEditor::LoadJsonFile(KIVEditor::ProjectMcpConfigPath()), "mcpServers");
    auto Servers = MakeShared<FJsonObject>();
    if (ProjectServers)
    {
        Servers->Values = ProjectServers->Values;
    }
    KIVEditor::AddConnectorMcpServers(Servers);
    InOutArgs.ClaudeMcpConfigPath = FPaths::Combine(RunFolder, KIVRunFiles::RunMcp);
    KIVEditor::SavePrivateJsonFile(InOutArgs.ClaudeMcpConfigPath, WithServers(Servers));
}

bool FKivlaneRunner::PrepareCloudLaunch(const FKIVTeamPhase& Phase, const FKIVBridgeInfo& Bridge,
                                        const FKIVProviderArgsInput& Args, FString& OutError)
{
    const FString McpFile = FPaths::Combine(RunFolder, KIVRunFiles::CloudMcp);
    const FString& Url = KIVEditor::IsEditMode(Phase.Mode) ? Args.BridgeUrl : Args.InspectorUrl;
    if (!KIVEditor::SavePrivateJsonFile(McpFile, AuthorizedEndpoint(Url, Bridge.Token)))
    {
        OutError = Msg::CloudConnection.Get();
        return false;
    }
    auto CloudRequest = MakeShared<FJsonObject>();
    CloudRequest->SetStringField("prompt", StdinPayload);
    CloudRequest->SetStringField("mode", Phase.Mode);
    CloudRequest->SetStringField("requestId", RunId);
    CloudRequest->SetStringField("language", KIVEditor::IsItalianUi() ? "it" : "en");
    CloudRequest->SetStringField("mcpFile", McpFile);
    CloudRequest->SetStringField("stopFile", FPaths::Combine(RunFolder, KIVRunFiles::CloudStop));
    CloudRequest->SetStringField("resultsDir", KIVEditor::ProjectDataDir("attachments/results/" + RunId));
    if (!Args.Session.empty())
    {
        CloudRequest->SetStringField("resume", Args.Session);
    }
    CloudRequest->SetArrayField("images", ToJsonStrings(Args.Images));
    Arguments = {KIVEditor::CloudClientScriptPath()};
    StdinPayload = KIVEditor::JsonToString(CloudRequest, false);
    Model = CloudModel;
    AutoEffortLabel.clear();
    return true;
}

void FKivlaneRunner::BeginPhase(const FKIVTeamPhase& Phase)
{
    StreamState = FKIVStreamState::ForRun(Phase.Provider, RunId);
    const int32 PhaseCount = static_cast<int32>(Phases.size());
    if (Is(Provider, "team") && PhaseCount >= 2)
    {
        Gate.PendingTeamText = "### " + KIVEditor::TeamPhaseLabel(Phase, PhaseIndex, PhaseCount) +
                               (AutoEffortLabel.empty() ? FString() : "  \n" + AutoEffortLabel);
        Gate.PendingEvent = MakeWorkflowPhasesEvent(Phases, PhaseIndex);
    }
    Gate.BeginPhase({Phase.Provider, PhaseIndex == PhaseCount - 1, Model, bRecommendedClaudeModel, AutoEffortLabel});
    Gate.FinalText.clear();
    Gate.SessionId.clear();
    Process.ResetBuffers();
}

bool FKivlaneRunner::PreparePhaseLaunch(FString& OutError)
{
    const FKIVTeamPhase Phase = Phases[PhaseIndex];
    const bool bEditMode = KIVEditor::IsEditMode(Phase.Mode);
    FKIVBridgeInfo Bridge;
    if (!KIVEditor::GetBridgeInfo(Bridge))
    {
        OutError = KIVRunnerTexts::NoBridge.Get();
        return false;
    }
    FString Hint;
    const FString Program = KIVEditor::FindProviderExecutable(Phase.Provider, &Hint);
    if (Program.empty())
    {
        OutError = Hint;
        return false;
    }

    FKIVProviderArgsInput Args;
    Args.PhaseProvider = Phase.Provider;
    Args.PhaseMode = Phase.Mode;
    Args.Phase = Phase.Phase;
    Args.Session = SessionToResume(Phase);
    Args.ParallelAgents = KIVEditor::ParallelAgentsForPhase(Agents, Phase.Provider, Phase.Mode, Phase.Phase);
    KIVSubAgents::SetMainRunContext({RunId, RunFolder, Provider, Phase.Provider, Phase.Mode,
                                     KIVEditor::SubAgentLimit(Args.ParallelAgents, Phase.Phase)});
    FKIVSettings Settings = KIVEditor::LoadUserSettings();
    if (Is(Provider, "team"))
    {
        Settings.ClaudeEffort = "auto";
        Settings.CodexEffort = "auto";
    }
    Args.ModelArgs = ChooseModelArgs(Phase, Settings);
    Args.bFullAccess = Settings.bFullPermissions && bEditMode;
    Args.RunFolder = RunFolder;
    Args.BridgeUrl = Bridge.Url();
    Args.InspectorUrl = Bridge.Url() + "/inspector";
    Args.Images = Is(Phase.Phase, "review") ? TArray<FString>() : ImagePaths;
    Args.ProjectMcpServers = KIVEditor::ProjectMcpServerNames();
    Args.ClaudeMcpConfigPath = KIVEditor::ProjectMcpConfigPath();
    Args.ConnectorAllowedTools = KIVEditor::ConnectorAllowedTools();
    Args.ConnectorDeniedTools = KIVEditor::ConnectorDeniedTools();
    Args.ConnectorCodexOverrides = KIVEditor::ConnectorCodexOverrides();
    if (const FKIVBlenderBridgeInfo Blender = KIVEditor::LoadBlenderBridgeInfo(); Blender.IsUsable())
    {
        Args.BlenderUrl = Str::Printf("http://127.0.0.1:%d/mcp", Blender.Port);
    }
    WriteClaudeConfigFiles(Phase, Bridge, Args);

    ExecutablePath = Program;
    Arguments = KIVEditor::BuildProviderArguments(Args);
    StdinPayload = KIVEditor::BuildAgentPrompt({Phase.Provider, Phase.Mode, Phase.Phase, Prompt, TeamPlan, TeamBuildReport,
                                                Args.ParallelAgents, Args.Images});
    if (Is(Phase.Provider, "cloud") && !PrepareCloudLaunch(Phase, Bridge, Args, OutError))
    {
        return false;
    }
    if (Is(Phase.Provider, "claude") && !Args.Images.empty())
    {
        StdinPayload = KIVEditor::ClaudeUserMessageLine(StdinPayload, Args.Images, OutError);
        if (StdinPayload.empty())
        {
            return false;
        }
    }
    CommandLine = KIVEditor::IsCommandScript(Program) ? KIVEditor::CommandScriptParameters(Program, Arguments)
                                                      : KIVEditor::JoinCommandLine(Arguments);
    BeginPhase(Phase);
    return true;
}

bool FKivlaneRunner::StartProcess(FString& OutError)
{
    BlenderWaitDeadline = 0.0;
    const FKIVEnvironment Environment = KIVEditor::ProviderEnvironment(ChildEnvironment, CurrentProvider());
    if (!Process.Start({ExecutablePath, Arguments, KIVEditor::ProjectDirFull(), Environment, StdinPayload}, OutError))
    {
        return false;
    }
    const uint32 Pid = Process.GetProcessId();
    KIVEditor::UpdateRunRecord(RunFolder, [Pid](FJsonObject& Record) { Record.SetNumberField("providerPid", Pid); });
    return true;
}

void FKivlaneRunner::EmitEvent(const FKIVRunEvent& Event, TArray<FKIVRunEvent>& Out, EKIVEventSource Source)
{
    Gate.Emit(Event, Out, Source);
}

void FKivlaneRunner::ReadPipeLines(TArray<FKIVRunEvent>& Out, bool bFlushRest)
{
    Process.ReadLines(bFlushRest, [this, &Out](std::string_view Line, bool bStdErr, bool bTooLong) {
        if (bTooLong)
        {
            // A result too large to read (a big image, say) still ends its tool's card.
            TArray<FKIVRunEvent> Closed;
            if (!bStdErr)
            {
                StreamState->CloseTooLargeToolResult(Line, Closed);
            }
            for (const FKIVRunEvent& Event : Closed)
            {
                EmitEvent(Event, Out, EKIVEventSource::AgentEvent);
            }
            return;
        }
        if (bStdErr)
        {
            // Standard error carries whatever the program or its tools print: never a failure report of
            // the program itself.
            if (!Str::TrimStartAndEnd(Line).empty())
            {
                EmitEvent(KIVEditor::MakeStderrEvent(FString(Line)), Out, EKIVEventSource::RawOutput);
            }
            return;
        }
        TArray<FKIVRunEvent> Parsed;
        const EKIVEventSource Source = StreamState->ParseStreamLine(Line, Parsed);
        for (const FKIVRunEvent& Event : Parsed)
        {
            EmitEvent(Event, Out, Source);
        }
    });
}

void FKivlaneRunner::Tick(TArray<FKIVRunEvent>& Out)
{
    if (!bRunning)
    {
        return;
    }
    for (const FKIVRunEvent& Update : KIVSubAgents::TakeRunUpdates(RunId))
    {
        EmitEvent(Update, Out);
    }
    if (BlenderWaitDeadline > 0.0)
    {
        if (!KIVEditor::IsBlenderBridgeRunning())
        {
            if (Now() < BlenderWaitDeadline)
            {
                return;
            }
            EmitEvent(KIVEditor::MakeStderrEvent(Msg::BlenderLate.Get()), Out);
        }
        StartChildAfterWait(Out);
        return;
    }
    if (CloudStopDeadline > 0.0 && Now() >= CloudStopDeadline)
    {
        // The cloud runner did not end its step in time: the run end still reports it as cancelled.
        CloudStopDeadline = 0.0;
        Process.TerminateTree();
    }
    ReadPipeLines(Out, false);
    if (!Process.IsRunning())
    {
        ReadPipeLines(Out, true);
        FinishRun(Out);
    }
}

void FKivlaneRunner::StartChildAfterWait(TArray<FKIVRunEvent>& Out)
{
    FString Error;
    if (StartProcess(Error))
    {
        return;
    }
    EmitEvent(KIVEditor::MakeStderrEvent(KIVEditor::TruncateWithEllipsis(Error, KIVTimelineLimits::StderrText)), Out);
    FKIVRunEvent Exit = KIVEditor::MakeRunEvent("exit");
    Exit->SetNumberField("code", -1);
    Exit->SetBoolField("ok", false);
    EmitEvent(Exit, Out);
    AbandonRun();
}

void FKivlaneRunner::AbandonRun()
{
    KIVEditor::UpdateRunRecord(RunFolder, [](FJsonObject& Record) {
        Record.SetStringField("status", "failed");
        Record.SetStringField("finishedAt", KIVEditor::UtcNowIso8601());
    });
    KIVEditor::DeleteRunMcpFiles(RunFolder);
    if (ChangeTracker)
    {
        ChangeTracker->End();
    }
    Cleanup();
}

void FKivlaneRunner::Stop()
{
    if (!bRunning)
    {
        return;
    }
    bStopRequested = true;
    BlenderWaitDeadline = 0.0;
    KIVSubAgents::StopChildRuns(RunId);
    if (Is(Provider, "cloud") && Process.IsRunning())
    {
        FFileHelper::SaveStringToFile("stop", FPaths::Combine(RunFolder, KIVRunFiles::CloudStop));
        if (CloudStopDeadline <= 0.0)
        {
            CloudStopDeadline = Now() + CloudStopGraceSeconds;
        }
        return;
    }
    StopNow();
}

void FKivlaneRunner::StopNow()
{
    Process.TerminateTree();
    KIVEditor::UpdateRunRecord(RunFolder, [](FJsonObject& Record) {
        Record.SetStringField("status", "cancelled");
        Record.SetStringField("finishedAt", KIVEditor::UtcNowIso8601());
    });
    KIVEditor::DeleteRunMcpFiles(RunFolder);
    if (ChangeTracker)
    {
        ChangeTracker->End();
    }
    if (KIVEditor::IsEditMode(Mode))
    {
        int32 Graphs = 0;
        int32 Blueprints = 0;
        KIVEditor::RunAutoLayoutNow(Graphs, Blueprints);
        KIVEditor::WriteCheckpointAfterInventory(RunFolder);
        SaveSessions();
    }
    Cleanup();
}

void FKivlaneRunner::Cleanup()
{
    Process.Close();
    SetRunning(false);
    CloudStopDeadline = 0.0;
    KIVSubAgents::ClearMainRunContext();
}

void FKivlaneRunner::SaveSessions()
{
    FString Key = CurrentProvider();
    FString Id = Gate.SessionId;
    if (Phases.size() >= 2)
    {
        Key = "claude";
        Id = !TeamBuildSession.empty() ? TeamBuildSession : Is(CurrentProvider(), "claude") ? Gate.SessionId : FString();
    }
    if (!Id.empty())
    {
        KIVEditor::SaveProviderSession(Key, Id);
    }
}

bool FKivlaneRunner::StartNextTeamPhase(bool bSucceeded, TArray<FKIVRunEvent>& Out)
{
    const FString& Ended = Phases[PhaseIndex].Phase;
    if (Is(Ended, "plan"))
    {
        TeamPlan = bSucceeded ? Gate.FinalText : FString();
        if (!bSucceeded)
        {
            EmitEvent(KIVEditor::MakeStderrEvent(Msg::PlanFailed.Get()), Out);
        }
    }
    else if (Is(Ended, "build"))
    {
        // No review follows a failed build.
        if (!bSucceeded)
        {
            return false;
        }
        TeamBuildReport = Gate.FinalText;
        TeamBuildSession = Gate.SessionId;
    }
    Process.Close();
    KIVEditor::DeleteRunMcpFiles(RunFolder);
    ++PhaseIndex;
    FString Error;
    if (PreparePhaseLaunch(Error) && StartProcess(Error))
    {
        return true;
    }
    EmitEvent(KIVEditor::MakeStderrEvent(KIVEditor::TruncateWithEllipsis(Error, KIVTimelineLimits::StderrText)), Out);
    return false;
}

void FKivlaneRunner::FinishRun(TArray<FKIVRunEvent>& Out)
{
    const int32 ExitCode = Process.ReadExitCode();
    bool bSuccess = ExitCode == 0 && Gate.bLastDoneOk && !bStopRequested;

    KIVSubAgents::StopChildRuns(RunId);
    for (const FKIVRunEvent& Update : KIVSubAgents::TakeRunUpdates(RunId))
    {
        EmitEvent(Update, Out);
    }

    const int32 PhaseCount = static_cast<int32>(Phases.size());
    if (!bStopRequested && PhaseIndex < PhaseCount - 1)
    {
        if (StartNextTeamPhase(bSuccess, Out))
        {
            return;
        }
        bSuccess = false;
        // No phase follows any more: what is emitted now closes the turn, also when the phase that
        // could not be launched never told the gate it was the last.
        Gate.BeginPhase({CurrentProvider(), true, Model, bRecommendedClaudeModel, AutoEffortLabel});
    }
    if (!bSuccess && !bStopRequested && PhaseIndex >= 0 && PhaseIndex < PhaseCount && Is(Phases[PhaseIndex].Phase, "review") &&
        !TeamBuildReport.empty())
    {
        // Claude's report is the answer, but the record keeps the review's real outcome and exit code.
        EmitEvent(KIVEditor::MakeStderrEvent(Msg::ReviewFailed.Get()), Out);
        EmitEvent(KIVEditor::MakeDoneEvent(true, TeamBuildReport, TeamBuildSession, 0.0), Out);
        bSuccess = true;
        bReviewFailed = true;
    }

    KIVEditor::UpdateRunRecord(RunFolder, [&](FJsonObject& Record) {
        Record.SetStringField("status", bStopRequested ? "cancelled" : bSuccess ? "provider_finished" : "failed");
        Record.SetNumberField("exitCode", ExitCode);
        Record.SetStringField("finishedAt", KIVEditor::UtcNowIso8601());
        if (bReviewFailed)
        {
            Record.SetStringField("review", "failed");
        }
    });
    KIVEditor::DeleteRunMcpFiles(RunFolder);
    if (KIVEditor::IsEditMode(Mode))
    {
        CloseEditModeRun(Out);
    }
    if (bSuccess && bRecordSummary && !Gate.FinalText.empty())
    {
        KIVEditor::WritePriorTaskRecord(Mode, Provider, Verification, Gate.FinalText);
    }

    FKIVRunEvent Exit = KIVEditor::MakeRunEvent("exit");
    Exit->SetNumberField("code", ExitCode);
    Exit->SetBoolField("ok", bSuccess);
    if (bReviewFailed)
    {
        Exit->SetStringField("review", "failed");
    }
    EmitEvent(Exit, Out);
    Cleanup();
}

void FKivlaneRunner::CloseEditModeRun(TArray<FKIVRunEvent>& Out)
{
    TSharedPtr<FJsonObject> Evidence = MakeShared<FJsonObject>();
    Verification = ChangeTracker ? KIVEditor::EvaluateRunVerification(ChangeTracker.get(), StartTicks, Evidence)
                                 : FString("not_verified");
    // The tidy below must not count as the agent's change.
    if (ChangeTracker)
    {
        ChangeTracker->End();
    }

    const double TidyStart = Now();
    int32 Graphs = 0;
    int32 Blueprints = 0;
    KIVEditor::RunAutoLayoutNow(Graphs, Blueprints);
    if (Graphs > 0)
    {
        EmitEvent(KIVEditor::MakeToolEvent(AutoLayoutToolId, "kivlane", "auto_layout", Msg::TidyDetail.Get()), Out);
        FKIVRunEvent Done = KIVEditor::MakeRunEvent("toolDone");
        Done->SetStringField("id", AutoLayoutToolId);
        Done->SetBoolField("ok", true);
        Done->SetNumberField("seconds", Now() - TidyStart);
        Done->SetStringField("summary", Str::Printf(Msg::TidySummary.Get().c_str(), Graphs, Blueprints));
        EmitEvent(Done, Out);
    }

    if (ChangeTracker)
    {
        TArray<FKIVAssetSnapshot> Snapshots;
        for (const auto& Entry : ChangeTracker->Snapshots.Entries())
        {
            Snapshots.push_back(Entry.Value);
        }
        if (const TSharedPtr<FJsonObject> Report =
                KIVEditor::BuildChangeReport(Snapshots, ChangeTracker->OtherAssets, FPaths::Combine(RunFolder, "changes")))
        {
            AddAgentNames(Report, *ChangeTracker);
            KIVEditor::SaveJsonFile(FPaths::Combine(RunFolder, "changes.json"), Report);
            FKIVRunEvent Changes = KIVEditor::MakeRunEvent("changes");
            Changes->SetArrayField("assets", KIVEditor::CopyArrayField(Report, "assets"));
            Changes->SetArrayField("other", KIVEditor::CopyArrayField(Report, "other"));
            if (const TSharedPtr<FJsonObject> OtherAgents = KIVEditor::GetObjectField(Report, "otherAgents"))
            {
                Changes->SetObjectField("otherAgents", OtherAgents);
            }
            EmitEvent(Changes, Out);
        }
    }

    KIVEditor::WriteCheckpointAfterInventory(RunFolder);
    FKIVRunEvent Line = KIVEditor::MakeRunEvent("verification");
    Line->SetStringField("level", Verification);
    Line->SetStringField("text", KIVEditor::VerificationText(Verification, Evidence));
    Line->SetObjectField("evidence", Evidence);
    EmitEvent(Line, Out);
    KIVEditor::UpdateRunRecord(RunFolder, [&](FJsonObject& Record) {
        Record.SetStringField("verification", Verification);
        Record.SetObjectField("evidence", Evidence);
    });
    SaveSessions();
}
