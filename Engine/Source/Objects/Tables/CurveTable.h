#pragma once
// UCurveTable: named rows of curves, all simple curves (one mode per row) or all rich curves; a new
// table has no mode until its first row decides it.
#include "Objects/Curves/RichCurve.h"
#include "Objects/UObject/Class.h"

#include <memory>

enum class ECurveTableMode : uint8
{
    Empty,
    SimpleCurves,
    RichCurves,
};

class UCurveTable : public UObject
{
    DECLARE_UCLASS(UCurveTable, UObject)
public:
    ECurveTableMode GetCurveTableMode() const { return CurveTableMode; }
    // Rows in order; a row's curve is an FSimpleCurve or an FRichCurve as the mode says.
    const TArray<std::pair<FName, std::unique_ptr<FRealCurve>>>& GetRowMap() const { return Rows; }
    FRealCurve* FindCurveUnchecked(const FName& RowName) const;

    // A new, empty curve for the row, replacing a row of that name in place. Adding a row of the other
    // kind than the table's mode gives null; an empty table takes the mode of its first row.
    FSimpleCurve* AddSimpleCurve(const FName& RowName);
    FRichCurve* AddRichCurve(const FName& RowName);
    void RemoveRow(const FName& RowName);

    void ExportOwnedState(FJsonObject& Out) const override;
    void ImportOwnedState(const FJsonObject& In) override;

private:
    FRealCurve* AddRow(const FName& RowName, ECurveTableMode Mode);

    ECurveTableMode CurveTableMode = ECurveTableMode::Empty;
    TArray<std::pair<FName, std::unique_ptr<FRealCurve>>> Rows;
};
