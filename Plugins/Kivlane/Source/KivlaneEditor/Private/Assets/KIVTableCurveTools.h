#pragma once
// The table and curve operations of the data asset tools: rows of data tables, entries of string
// tables, rows of curve tables and keys of curve assets. Each returns true when it changed the asset,
// false with the refusal; every check runs before its transaction opens.
#include "Core/CoreTypes.h"

class FJsonObject;
class FProperty;
class UObject;

namespace KIVEditor
{
    bool EditDataTable(UObject* Asset, const TSharedPtr<FJsonObject>& Arguments, FString& OutMessage);
    bool EditStringTable(UObject* Asset, const TSharedPtr<FJsonObject>& Arguments, FString& OutMessage);
    bool EditCurveTable(UObject* Asset, const TSharedPtr<FJsonObject>& Arguments, FString& OutMessage);
    bool EditCurve(UObject* Asset, const TSharedPtr<FJsonObject>& Arguments, FString& OutMessage);

    // Imports one cell text into Value (the table as owner); false with "Invalid value for <column>: ...".
    bool ImportCellText(const FProperty& Column, void* Value, const FString& Text, UObject* Table, FString& OutMessage);
}
