/*
 * Keeps the agent's tool routing whole for tool families this build lacks. Each family still
 * recognizes its tool names, and its read-only, deferred or async subsets, but appends no tools to
 * the agent's list. Every call is answered with an error that names the tool and its family.
 * Synchronous executors return that error; asynchronous ones pass it to their callback before
 * returning. Sub-agent gating refuses every call, and the AI tool-call timing hooks only read the
 * clock.
 */
#include "Placeholders/KIVToolFamilies.h"

#include "Bridge/KIVToolArgs.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"

namespace
{
    // The families an unavailable tool belongs to, named in its answer so the agent knows what is missing.
    const char* const GraphFamily = "Blueprint graph tools";
    // The lint, text and authoring tools all report under this one review family name.
    const char* const ReviewFamily = "Blueprint review tools";
    const char* const AssetFamily = "data tools";
    const char* const PieFamily = "Play In Editor tools";
    const char* const CppFamily = "C++ agent tools";
    const char* const GenerationFamily = "content generation tools";
    const char* const AI3DFamily = "AI 3D creator tools";
    const char* const PlaytestFamily = "AI player and net test tools";
    const char* const ProductionFamily = "plan and profiling tools";
    const char* const TestRunnerFamily = "test runner tools";
    const char* const ProjectMapFamily = "project map tools";
    const char* const SubAgentFamily = "sub-agent tools";
}

namespace KIVEditor
{
    // Example: "kiv_plan" with the production family gives "kiv_plan is not available in this
    // build of Kivlane (plan and profiling tools).", wrapped by BuildToolErrorResult as the tool's
    // error result.
    FKIVToolResult UnavailableToolResult(const FString& ToolName, const char* Family)
    {
        return BuildToolErrorResult(
            Str::Printf("%s is not available in this build of Kivlane (%s).", ToolName.c_str(), Family));
    }

    // ---- Blueprint graph tools ----
    double NoteAIToolCallStarted()
    {
        // Returns the current time in seconds as the call's start stamp. The matching finish note
        // ignores it and does nothing.
        return FPlatformTime::Seconds();
    }
    void NoteAIToolCallFinished() {}
    bool IsBlueprintGraphToolName(const FString& Name)
    {
        // Only names in the list match, by IsToolNameIn's rules, and each family's predicate is
        // checked on its own.
        return IsToolNameIn(Name, {"kiv_blueprint_graph"});
    }
    // The arguments are never read, so a call with missing or malformed arguments still gets the
    // unavailable answer.
    FKIVToolResult ExecuteBlueprintGraphTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, GraphFamily);
    }
    // Nothing is appended, so the agent's tool list never offers these tools, and only a call by
    // name reaches the executor.
    void AppendBlueprintGraphTools(FJsonArray&) {}
    bool IsGraphLayoutToolName(const FString& Name)
    {
        // The layout and signature tools form one predicate but report under the graph family
        // name.
        return IsToolNameIn(Name, {"kiv_graph_layout", "kiv_blueprint_signature"});
    }
    FKIVToolResult ExecuteGraphLayoutTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, GraphFamily);
    }
    void AppendGraphLayoutTools(FJsonArray&) {}

    // ---- Blueprint review and text tools ----
    bool IsBlueprintLintToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_blueprint_lint", "kiv_blueprint_cleanup"});
    }
    FKIVToolResult ExecuteBlueprintLintTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, ReviewFamily);
    }
    void AppendBlueprintLintTools(FJsonArray&) {}
    bool IsBlueprintTextToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_blueprint_rename", "kiv_blueprint_text"});
    }
    FKIVToolResult ExecuteBlueprintTextTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, ReviewFamily);
    }
    void AppendBlueprintTextTools(FJsonArray&) {}
    bool IsBlueprintAuthoringToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_blueprint_authoring"});
    }
    FKIVToolResult ExecuteBlueprintAuthoringTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, ReviewFamily);
    }
    void AppendBlueprintAuthoringTools(FJsonArray&) {}

    // ---- Data, input and mesh tools ----
    bool IsDataToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_gameplay_tags", "kiv_enhanced_input", "kiv_data_assets"});
    }
    bool IsDataToolReadOnly(const FString& Name)
    {
        // kiv_data_assets is the only data tool treated as read-only; the gameplay tag and
        // enhanced input tools are not.
        return IsToolNameIn(Name, {"kiv_data_assets"});
    }
    FKIVToolResult ExecuteDataTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, AssetFamily);
    }
    void AppendDataTools(FJsonArray&) {}

    // ---- Play-in-editor control tools ----
    bool IsPieToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_pie_input", "kiv_pie_player", "kiv_pie_scene", "kiv_pie_sequence",
                                   "kiv_pie_ui", "kiv_pie_record"});
    }
    void ExecutePieToolAsync(const FString& Name, const TSharedPtr<FJsonObject>&,
                             TFunction<void(const FKIVToolResult&)> OnAnswer)
    {
        // OnAnswer is called synchronously, once, before this function returns.
        OnAnswer(UnavailableToolResult(Name, PieFamily));
    }
    bool IsVerifyLevelToolName(const FString& Name)
    {
        // kiv_verify_level has its own predicate and is not among IsPieToolName's six names.
        return IsToolNameIn(Name, {"kiv_verify_level"});
    }
    FKIVToolResult ExecutePieToolSync(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, PieFamily);
    }
    // Editor state tools report under the Play In Editor family name.
    FKIVToolResult ExecuteEditorStateTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, PieFamily);
    }
    void AppendEditorStateTools(FJsonArray&) {}
    void AppendPieTools(FJsonArray&) {}

    // ---- C++ agent ----
    bool IsCppToolName(const FString& Name)
    {
        // Any name beginning with kiv_cpp_ belongs to the C++ family, including names that no C++
        // tool carries.
        return ToolNameStartsWith(Name, "kiv_cpp_");
    }
    bool IsCppToolReadOnly(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_cpp_inspect", "kiv_cpp_diagnostics"});
    }
    bool IsDeferredCppTool(const FString& Name)
    {
        // A C++ name is deferred unless it is one of the two read-only names. For example,
        // kiv_cpp_inspect is not deferred, while kiv_cpp_build would be.
        return IsCppToolName(Name) && !IsCppToolReadOnly(Name);
    }
    void ExecuteCppToolAsync(const FString& Name, const TSharedPtr<FJsonObject>&, FKIVToolCompletion Completion)
    {
        // Completion runs at once, inside this call, with the C++ family error.
        Completion(UnavailableToolResult(Name, CppFamily));
    }
    FKIVToolResult ExecuteCppTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, CppFamily);
    }
    void AppendCppTools(FJsonArray&) {}

    // ---- Content generation ----
    bool IsGenerationToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_gen_image", "kiv_gen_model", "kiv_gen_texture", "kiv_gen_rig",
                                   "kiv_gen_motion", "kiv_gen_sound", "kiv_normal_map", "kiv_gen_job",
                                   "kiv_gen_providers"});
    }
    bool IsGenerationToolReadOnly(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_gen_providers"});
    }
    bool IsDeferredGenerationTool(const FString& Name)
    {
        // Every generation name is deferred except kiv_normal_map, so kiv_gen_providers is both
        // read-only and deferred.
        return IsGenerationToolName(Name) && !IsToolNameIn(Name, {"kiv_normal_map"});
    }
    void ExecuteGenerationToolAsync(const FString& Name, const TSharedPtr<FJsonObject>&,
                                    FKIVToolCompletion Completion)
    {
        Completion(UnavailableToolResult(Name, GenerationFamily));
    }
    FKIVToolResult ExecuteGenerationTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, GenerationFamily);
    }
    void AppendGenerationTools(FJsonArray&) {}

    // ---- AI 3D creator ----
    bool IsAI3DToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_ai3d_check", "kiv_ai3d_render"});
    }
    void ExecuteAI3DToolAsync(const FString& Name, const TSharedPtr<FJsonObject>&, FKIVToolCompletion Completion)
    {
        Completion(UnavailableToolResult(Name, AI3DFamily));
    }
    void AppendAI3DTools(FJsonArray&) {}

    // ---- AI player and net test ----
    bool IsAIPlayerToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_ai_player"});
    }
    void ExecuteAIPlayerToolAsync(const TSharedPtr<FJsonObject>&, FKIVToolCompletion Completion)
    {
        // These executors take no name, so the tool name in the answer is fixed. The net test and
        // test runner executors do the same.
        Completion(UnavailableToolResult("kiv_ai_player", PlaytestFamily));
    }
    FKIVToolResult ExecuteAIPlayerTool(const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult("kiv_ai_player", PlaytestFamily);
    }
    void AppendAIPlayerTools(FJsonArray&) {}
    bool IsNetTestToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_net_test"});
    }
    void ExecuteNetTestToolAsync(const TSharedPtr<FJsonObject>&, FKIVToolCompletion Completion)
    {
        Completion(UnavailableToolResult("kiv_net_test", PlaytestFamily));
    }
    FKIVToolResult ExecuteNetTestTool(const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult("kiv_net_test", PlaytestFamily);
    }
    void AppendNetTestTools(FJsonArray&) {}

    // ---- Plans and profiling tools ----
    bool IsProductionToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_mesh_uv_check", "kiv_mesh_uv", "kiv_mesh_bake", "kiv_plan", "kiv_profile",
                                   "kiv_headless", "kiv_crash", "kiv_fab"});
    }
    bool IsProductionToolReadOnly(const FString& Name)
    {
        // Four of the eight production names are read-only. kiv_mesh_uv, kiv_mesh_bake, kiv_plan
        // and kiv_headless are not.
        return IsToolNameIn(Name, {"kiv_mesh_uv_check", "kiv_profile", "kiv_crash", "kiv_fab"});
    }
    bool IsProductionAsyncTool(const FString& Name)
    {
        // Only kiv_profile, kiv_headless and kiv_fab count as asynchronous production tools.
        return IsToolNameIn(Name, {"kiv_profile", "kiv_headless", "kiv_fab"});
    }
    bool IsPieSafeProductionTool(const FString& Name)
    {
        // The play-in-editor-safe set is the three async names plus kiv_crash and kiv_plan. All
        // three mesh tools are left out.
        return IsToolNameIn(Name, {"kiv_profile", "kiv_headless", "kiv_crash", "kiv_fab", "kiv_plan"});
    }
    void ExecuteProductionToolAsync(const FString& Name, const TSharedPtr<FJsonObject>&,
                                    FKIVToolCompletion Completion)
    {
        // Completion runs immediately, before returning, for async and sync names alike.
        Completion(UnavailableToolResult(Name, ProductionFamily));
    }
    FKIVToolResult ExecuteProductionTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, ProductionFamily);
    }
    void AppendProductionTools(FJsonArray&) {}

    // ---- Editor process tools ----
    bool IsTestToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_test"});
    }
    void ExecuteTestToolAsync(const TSharedPtr<FJsonObject>&, FKIVToolCompletion Completion)
    {
        Completion(UnavailableToolResult("kiv_test", TestRunnerFamily));
    }
    FKIVToolResult ExecuteTestTool(const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult("kiv_test", TestRunnerFamily);
    }
    void AppendTestTools(FJsonArray&) {}

    // ---- Knowledge panels ----
    bool IsProjectMapToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_project_map"});
    }
    FKIVToolResult ExecuteProjectMapTool(const FString& Name, const TSharedPtr<FJsonObject>&)
    {
        return UnavailableToolResult(Name, ProjectMapFamily);
    }
    void AppendProjectMapTools(FJsonArray&) {}

    // ---- Sub-agents ----
    void AppendSubAgentTools(FJsonArray&) {}
}

namespace KIVSubAgents
{
    FString FindRunByToken(const FString&)
    {
        // No run matches any token, so callers always get an empty run id.
        return FString();
    }
    bool GateToolCall(const FString&, const FString&, const TSharedPtr<FJsonObject>&, FString& OutError,
                      bool& bOutAnswered, FKIVToolResult&)
    {
        // Every call is refused with this message and bOutAnswered false. The result parameter is
        // left untouched, so callers must not read it.
        OutError = "Sub-agents are not available in this build of Kivlane.";
        bOutAnswered = false;
        return false;
    }
    // Outcomes are dropped because no run exists to record them.
    void RecordToolOutcome(const FString&, const FString&, const TSharedPtr<FJsonObject>&, const FKIVToolResult&) {}
    void ExecuteAgentTool(const TSharedPtr<FJsonObject>&, FKIVToolCompletion Completion)
    {
        // kiv_agent is answered at once through the completion with the sub-agent family error.
        Completion(KIVEditor::UnavailableToolResult("kiv_agent", SubAgentFamily));
    }
    FJsonArray BuildToolList(const FString&)
    {
        // An empty list is returned whatever run is named.
        return {};
    }
    FString EndpointInstructions(const FString&)
    {
        // No endpoint instructions exist for any run, so the empty string is returned.
        return FString();
    }
}
