#pragma once
// The per-class data section of the six data asset kinds (user enums and structs, data, string and
// curve tables, curve assets), answered by kiv_asset_inspect and by every successful data asset edit,
// so the agent sees the state after its change in the form it inspected. Lists are bounded.
#include "Core/CoreTypes.h"

class FJsonObject;
class FProperty;
class UObject;

namespace KIVEditor
{
    constexpr int32 MaxDataRows = 100;
    constexpr int32 MaxCurveKeys = 1000;

    // Null for any other class.
    TSharedPtr<FJsonObject> BuildAssetInspectData(const UObject* Asset);

    // True unless the object is a user struct that is not up to date or fails the engine's validity
    // check; the message then says why ("Struct is not compiled/up to date" when the engine gave none).
    bool IsStructReady(const UObject* Object, FString& OutMessage);

    // A data table cell's full export text (the table as parent, the value its own default).
    FString ExportCellText(const FProperty& Column, const void* Row, UObject* Table);
}
