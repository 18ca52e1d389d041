#pragma once
// UDataTable: named rows of one row structure, in row order. Each row is a block of the structure's
// memory; a row's fields are stored in packages and undo records as property text. Rows follow their
// structure when it is recompiled.
#include "Objects/UObject/Class.h"

#include <memory>

class FProperty;
class UScriptStruct;

class UDataTable : public UObject
{
    DECLARE_UCLASS(UDataTable, UObject)
public:
    UDataTable();
    ~UDataTable() override;

    // Reflected: shown, not editable; set when the table is made.
    UScriptStruct* RowStruct = nullptr;

    const UScriptStruct* GetRowStruct() const { return RowStruct; }
    TArray<FName> GetRowNames() const;
    int32 GetRowCount() const;
    // The row's memory laid out by the row structure, or null.
    uint8* FindRowUnchecked(const FName& RowName) const;
    // A copy of RowData (laid out by the row structure) under RowName, replacing a row of that name in
    // place; nothing without a row structure.
    void AddRow(const FName& RowName, const uint8* RowData);
    void RemoveRow(const FName& RowName);
    void EmptyTable();

    void ExportOwnedState(FJsonObject& Out) const override;
    void ImportOwnedState(const FJsonObject& In) override;

private:
    struct FRow;
    // Rows made before their structure changed (an editor-made structure recompiled, or another row
    // structure) move to the current layout, field by field through property text.
    void RefreshRows() const;

    mutable TArray<std::unique_ptr<FRow>> Rows;
    // The structure's layout the rows were last brought to.
    mutable TArray<const FProperty*> KnownLayout;
};
