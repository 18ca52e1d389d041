#pragma once
// The data asset tools (kiv_asset_enum, _struct, _table, _string_table, _curve_table, _curve): each
// checks the asset's class and its arguments first, then makes its change in one named transaction
// and answers the asset's inspection data. Nothing is saved here.
#include "Core/CoreTypes.h"

#include <string_view>

class FJsonObject;
class UObject;

namespace KIVEditor
{
    // The inspection data after the change, or null with the refusal.
    TSharedPtr<FJsonObject> ExecuteDataAssetTool(const FString& ToolName, UObject* Asset,
                                                 const TSharedPtr<FJsonObject>& Arguments, FString& OutMessage);
    bool IsDataAssetToolName(const FString& ToolName);

    // A finite whole number 0 <= n < Count under Key; else "<Key> must be an existing zero-based index
    // (count <Count>)".
    bool ReadExistingIndex(const TSharedPtr<FJsonObject>& Arguments, std::string_view Key, int32 Count, int32& OutIndex,
                           FString& OutMessage);
}
