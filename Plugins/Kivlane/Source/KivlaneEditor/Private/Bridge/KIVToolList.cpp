#include "Bridge/KIVToolList.h"

#include "Assets/KIVAssetTools.h"
#include "Bridge/KIVEngineMcpBridge.h"
#include "Bridge/KIVSafety.h"
#include "Bridge/KIVToolArgs.h"
#include "Bridge/KIVToolCatalogue.h"
#include "Context/KIVContextLogTools.h"
#include "Core/Json/JsonObject.h"
#include "Knowledge/KIVCodeExamples.h"
#include "Knowledge/KIVGuideTool.h"
#include "Knowledge/KIVLibraryTools.h"
#include "Placeholders/KIVToolFamilies.h"

#include <algorithm>

namespace
{
    constexpr std::string_view CoreFamily = "core";

    using FNameTest = bool (*)(const FString&);

    // The families' own read-only tests, in the order they are asked.
    constexpr FNameTest FamilyReadOnlyTests[] = {
        KIVEditor::IsDataToolReadOnly,         KIVEditor::IsProductionToolReadOnly,
        KIVEditor::IsGenerationToolReadOnly,   KIVEditor::IsReadOnlyLibraryTool,
        KIVEditor::IsEngineToolsetListingTool, KIVEditor::IsProjectMapToolName,
        KIVEditor::IsCodeExamplesToolName,     KIVEditor::IsCppToolReadOnly,
    };

    using FAppend = void (*)(FJsonArray&);

    void AppendGuideToolsInFull(FJsonArray& Tools)
    {
        KIVEditor::AppendGuideTools(Tools, false);
    }

    // The families' contributions after the core entries, in list order.
    constexpr FAppend FamilyAppends[] = {
        AppendGuideToolsInFull,
        KIVEditor::AppendBlueprintLintTools,
        KIVEditor::AppendGraphLayoutTools,
        KIVEditor::AppendBlueprintTextTools,
        KIVEditor::AppendBlueprintAuthoringTools,
        KIVEditor::AppendPieTools,
        KIVEditor::AppendBlueprintGraphTools,
        KIVEditor::AppendDataTools,
        KIVEditor::AppendContextLogTools,
        KIVEditor::AppendProductionTools,
        KIVEditor::AppendGenerationTools,
        KIVEditor::AppendAI3DTools,
        KIVEditor::AppendProjectMapTools,
        KIVEditor::AppendCodeExamplesTools,
        KIVEditor::AppendCppTools,
        KIVEditor::AppendTestTools,
        KIVEditor::AppendNetTestTools,
        KIVEditor::AppendAIPlayerTools,
        KIVEditor::AppendSubAgentTools,
    };

    FString EntryName(const TSharedPtr<FJsonValue>& Value)
    {
        const TSharedPtr<FJsonObject> Entry = Value ? Value->AsObject() : nullptr;
        return Entry ? Entry->GetStringField("name") : FString();
    }

    void RemoveNamed(FJsonArray& Tools, std::initializer_list<std::string_view> Names)
    {
        std::erase_if(Tools, [Names](const TSharedPtr<FJsonValue>& Value) {
            return KIVEditor::IsToolNameIn(EntryName(Value), Names);
        });
    }
}

namespace KIVEditor
{
    bool IsReadOnlyTool(const FString& Name)
    {
        if (IsToolNameIn(Name, {"kiv_project_info", "kiv_assets_search", "kiv_blueprint_inspect",
                                "kiv_blueprint_lint", "kiv_asset_catalog", "kiv_asset_inspect", "kiv_index_search",
                                "kiv_dependencies", "kiv_replication_audit", "kiv_pie_status", "kiv_editor_state",
                                "kiv_guide", "kiv_memory", "kiv_skill", "kiv_editor_context", "kiv_output_log",
                                "kiv_python_validate"}))
        {
            return true;
        }
        return std::any_of(std::begin(FamilyReadOnlyTests), std::end(FamilyReadOnlyTests),
                           [&Name](FNameTest Test) { return Test(Name); });
    }

    FJsonArray BuildToolList()
    {
        FJsonArray Tools;
        AppendAssetTools(Tools);
        AppendEditorStateTools(Tools);
        AppendLibraryToolDescriptors(Tools);
        KIVToolCatalogue::AppendFamily(Tools, CoreFamily);
        for (FAppend Append : FamilyAppends)
        {
            Append(Tools);
        }
        // Served when called but never offered, so agents do not start the engine's unguarded server unasked.
        RemoveNamed(Tools, {"kiv_mcp_control"});
        if (IsProtectedMode())
        {
            RemoveNamed(Tools, {"kiv_python", "kiv_console"});
        }
        else
        {
            AppendEngineMcpTools(Tools, false);
        }
        return Tools;
    }

    FJsonArray BuildReadOnlyToolList()
    {
        FJsonArray Tools = BuildToolList();
        std::erase_if(Tools, [](const TSharedPtr<FJsonValue>& Value) {
            const FString Name = EntryName(Value);
            return !IsReadOnlyTool(Name) || IsGuideToolName(Name) || IsEngineMcpToolName(Name);
        });
        AppendGuideTools(Tools, true);
        AppendEngineMcpTools(Tools, true);
        return Tools;
    }
}
