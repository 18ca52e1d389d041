#pragma once
// The editor context and Output Log tool family: kiv_editor_context and kiv_output_log. Both only
// read, answer at once on the game thread and belong to the read-only set.
#include "Bridge/KIVToolResult.h"

#include <string_view>

namespace KIVEditor
{
    bool IsContextLogTool(const FString& Name);
    // kiv_output_log goes to HandleOutputLogTool, every other name to HandleEditorContextTool.
    FKIVToolResult HandleContextLogTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    FKIVToolResult HandleEditorContextTool();
    FKIVToolResult HandleOutputLogTool(const TSharedPtr<FJsonObject>& Arguments);
    void AppendContextLogTools(FJsonArray& Tools);

    // Open Blueprint editors, most recently focused first, at most 5.
    FJsonArray DescribeBlueprintEditors();
    // {"x", "y", "z"}, each rounded half up to one decimal.
    TSharedPtr<FJsonObject> VectorToJson(double X, double Y, double Z);
    // The non-empty strings of an array argument; empty when the argument is no array.
    TArray<FString> ReadStringListArg(const TSharedPtr<FJsonObject>& Arguments, std::string_view Key);
    bool NameInList(const FString& Name, const TArray<FString>& List);
}
