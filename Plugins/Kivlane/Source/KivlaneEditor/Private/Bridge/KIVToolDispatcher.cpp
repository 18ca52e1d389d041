#include "Bridge/KIVToolDispatcher.h"

#include "Assets/KIVAssetTools.h"
#include "Bridge/CoreTools/KIVCoreTools.h"
#include "Bridge/KIVToolArgs.h"
#include "Context/KIVContextLogTools.h"
#include "Core/Logging/LogMacros.h"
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
        {KIVEditor::IsVerifyLevelToolName, KIVEditor::ExecutePieToolSync},
        {KIVEditor::IsPieToolName, RunPieToolNow},
        {IsEditorStateTool, KIVEditor::ExecuteEditorStateTool},
        {[](const FString& N) { return KIVEditor::ToolNameStartsWith(N, "kiv_asset_"); }, KIVEditor::ExecuteAssetTool},
        {[](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_index_search"}); },
         [](const FString&, FArgs A) { return KIVEditor::ExecuteIndexSearchTool(A); }},
        {KIVEditor::IsBlueprintGraphToolName, KIVEditor::ExecuteBlueprintGraphTool},
        {KIVEditor::IsDataToolName, KIVEditor::ExecuteDataTool},
        {KIVEditor::IsContextLogTool, KIVEditor::HandleContextLogTool},
        {KIVEditor::IsProductionToolName, KIVEditor::ExecuteProductionTool},
        {KIVEditor::IsGenerationToolName, KIVEditor::ExecuteGenerationTool},
        {KIVEditor::IsProjectMapToolName, KIVEditor::ExecuteProjectMapTool},
        {KIVEditor::IsCodeExamplesToolName, KIVEditor::ExecuteCodeExamplesTool},
        {KIVEditor::IsCppToolName, KIVEditor::ExecuteCppTool},
        {KIVEditor::IsTestToolName, [](const FString&, FArgs A) { return KIVEditor::ExecuteTestTool(A); }},
        {KIVEditor::IsNetTestToolName, [](const FString&, FArgs A) { return KIVEditor::ExecuteNetTestTool(A); }},
        {KIVEditor::IsAIPlayerToolName, [](const FString&, FArgs A) { return KIVEditor::ExecuteAIPlayerTool(A); }},
        {KIVEditor::IsBlueprintLintToolName, KIVEditor::ExecuteBlueprintLintTool},
        {KIVEditor::IsGraphLayoutToolName, KIVEditor::ExecuteGraphLayoutTool},
        {KIVEditor::IsBlueprintTextToolName, KIVEditor::ExecuteBlueprintTextTool},
        {KIVEditor::IsBlueprintAuthoringToolName, KIVEditor::ExecuteBlueprintAuthoringTool},
        {[](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_project_info"}); },
         [](const FString&, FArgs A) { return KIVCoreTools::ProjectInfo(A); }},
        {[](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_assets_search"}); },
         [](const FString&, FArgs A) { return KIVCoreTools::AssetsSearch(A); }},
        {[](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_python", "kiv_python_validate"}); },
         KIVEditor::ExecutePythonTool},
        {[](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_console"}); },
         [](const FString&, FArgs A) { return KIVCoreTools::Console(A); }},
        {[](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_mcp_control"}); },
         [](const FString&, FArgs A) { return KIVCoreTools::McpControl(A); }},
        {[](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_blueprint_inspect"}); },
         [](const FString&, FArgs A) { return KIVEditor::ExecuteBlueprintInspectTool(A); }},
        {[](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_blueprint_edit"}); },
         [](const FString&, FArgs A) { return KIVEditor::ExecuteBlueprintEditTool(A); }},
    };
}

namespace KIVEditor
{
    FKIVToolResult DispatchTool(const FString& ToolName, const TSharedPtr<FJsonObject>& Arguments)
    {
        if (IsLibraryToolName(ToolName))
        {
            return ExecuteLibraryTool(ToolName, Arguments);
        }
        UE_LOG(LogTemp, Display, "KIV tool begin: %s asset=%s operation=%s", ToolName.c_str(),
               GetStringArg(Arguments, "asset", FString()).c_str(),
               GetStringArg(Arguments, "operation", FString()).c_str());
        for (const FRoute& Route : Routes)
        {
            if (Route.Matches(ToolName))
            {
                return Route.Handle(ToolName, Arguments);
            }
        }
        return BuildToolErrorResult("Unknown tool");
    }
}
