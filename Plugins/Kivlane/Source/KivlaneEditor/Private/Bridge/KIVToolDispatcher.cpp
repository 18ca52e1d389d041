#include "Bridge/KIVToolDispatcher.h"

#include "Assets/KIVAssetTools.h"
#include "Bridge/CoreTools/KIVCoreTools.h"
#include "Bridge/KIVToolArgs.h"
#include "Context/KIVContextLogTools.h"
#include "Core/Logging/LogMacros.h"
#include "Index/KIVIndexSearch.h"
#include "Knowledge/KIVCodeExamples.h"
#include "Knowledge/KIVLibraryTools.h"
#include "Placeholders/KIVToolFamilies.h"
#include "Tools/KIVBlueprintEdit.h"
#include "Tools/KIVBlueprintInspect.h"
#include "Tools/KIVPythonTools.h"

namespace
{
    using FArgs = const TSharedPtr<FJsonObject>&;

    const char* const PieAnswersLater = "This PIE operation answers over several frames: call it through the Kivlane MCP bridge.";

    struct FRoute
    {
        const char* Row;
        bool (*Matches)(const FString& Name);
        FKIVToolResult (*Handle)(const FString& Name, FArgs Arguments);
    };

    // The Play In Editor tools answer through a completion; here only an answer given at once counts.
    FKIVToolResult RunPieToolNow(const FString& Name, FArgs Arguments)
    {
        TSharedPtr<FKIVToolResult> Answer = MakeShared<FKIVToolResult>();
        KIVEditor::ExecutePieToolAsync(Name, Arguments, [Answer](const FKIVToolResult& Result) { *Answer = Result; });
        return *Answer ? *Answer : KIVEditor::BuildToolErrorResult(PieAnswersLater);
    }

    bool IsEditorStateTool(const FString& Name)
    {
        return KIVEditor::IsToolNameIn(Name, {"kiv_editor_state", "kiv_dependencies", "kiv_replication_audit"}) ||
               KIVEditor::ToolNameStartsWith(Name, "kiv_pie_");
    }

    // In routing order; the first row whose test accepts the name handles the call.
    const FRoute Routes[] = {
        {"verify_level", KIVEditor::IsVerifyLevelToolName, KIVEditor::ExecutePieToolSync},
        {"pie_adapter", KIVEditor::IsPieToolName, RunPieToolNow},
        {"editor_state", IsEditorStateTool, KIVEditor::ExecuteEditorStateTool},
        {"asset", [](const FString& N) { return KIVEditor::ToolNameStartsWith(N, "kiv_asset_"); }, KIVEditor::ExecuteAssetTool},
        {"index_search", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_index_search"}); },
         [](const FString&, FArgs A) { return KIVEditor::HandleIndexSearch(A); }},
        {"blueprint_graph", KIVEditor::IsBlueprintGraphToolName, KIVEditor::ExecuteBlueprintGraphTool},
        {"data", KIVEditor::IsDataToolName, KIVEditor::ExecuteDataTool},
        {"editor_context", KIVEditor::IsContextLogTool, KIVEditor::HandleContextLogTool},
        {"production", KIVEditor::IsProductionToolName, KIVEditor::ExecuteProductionTool},
        {"generation", KIVEditor::IsGenerationToolName, KIVEditor::ExecuteGenerationTool},
        {"project_map", KIVEditor::IsProjectMapToolName, KIVEditor::ExecuteProjectMapTool},
        {"code_examples", KIVEditor::IsCodeExamplesToolName, KIVEditor::ExecuteCodeExamplesTool},
        {"cpp", KIVEditor::IsCppToolName, KIVEditor::ExecuteCppTool},
        {"test", KIVEditor::IsTestToolName, [](const FString&, FArgs A) { return KIVEditor::ExecuteTestTool(A); }},
        {"net_test", KIVEditor::IsNetTestToolName, [](const FString&, FArgs A) { return KIVEditor::ExecuteNetTestTool(A); }},
        {"ai_player", KIVEditor::IsAIPlayerToolName, [](const FString&, FArgs A) { return KIVEditor::ExecuteAIPlayerTool(A); }},
        {"blueprint_lint", KIVEditor::IsBlueprintLintToolName, KIVEditor::ExecuteBlueprintLintTool},
        {"graph_layout", KIVEditor::IsGraphLayoutToolName, KIVEditor::ExecuteGraphLayoutTool},
        {"blueprint_text", KIVEditor::IsBlueprintTextToolName, KIVEditor::ExecuteBlueprintTextTool},
        {"blueprint_authoring", KIVEditor::IsBlueprintAuthoringToolName, KIVEditor::ExecuteBlueprintAuthoringTool},
        {"project_info", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_project_info"}); },
         [](const FString&, FArgs A) { return KIVCoreTools::ProjectInfo(A); }},
        {"assets_search", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_assets_search"}); },
         [](const FString&, FArgs A) { return KIVCoreTools::AssetsSearch(A); }},
        {"python", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_python", "kiv_python_validate"}); },
         KIVEditor::ExecutePythonTool},
        {"console", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_console"}); },
         [](const FString&, FArgs A) { return KIVCoreTools::Console(A); }},
        {"mcp_control", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_mcp_control"}); },
         [](const FString&, FArgs A) { return KIVCoreTools::McpControl(A); }},
        {"blueprint_inspect", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_blueprint_inspect"}); },
         [](const FString&, FArgs A) { return KIVEditor::ExecuteBlueprintInspectTool(A); }},
        {"blueprint_edit", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_blueprint_edit"}); },
         [](const FString&, FArgs A) { return KIVEditor::ExecuteBlueprintEditTool(A); }},
    };

    const FRoute* FindRoute(const FString& Name)
    {
        for (const FRoute& Route : Routes)
        {
            if (Route.Matches(Name))
            {
                return &Route;
            }
        }
        return nullptr;
    }
}

namespace KIVEditor
{
    const char* DispatchRowOf(const FString& ToolName)
    {
        if (IsLibraryToolName(ToolName))
        {
            return "library";
        }
        const FRoute* Route = FindRoute(ToolName);
        return Route ? Route->Row : "unknown";
    }

    FKIVToolResult DispatchTool(const FString& ToolName, const TSharedPtr<FJsonObject>& Arguments)
    {
        if (IsLibraryToolName(ToolName))
        {
            return ExecuteLibraryTool(ToolName, Arguments);
        }
        UE_LOG(LogTemp, Display, "KIV tool begin: %s asset=%s operation=%s", ToolName.c_str(),
               GetStringArg(Arguments, "asset", FString()).c_str(),
               GetStringArg(Arguments, "operation", FString()).c_str());
        const FRoute* Route = FindRoute(ToolName);
        return Route ? Route->Handle(ToolName, Arguments) : BuildToolErrorResult("Unknown tool");
    }
}
