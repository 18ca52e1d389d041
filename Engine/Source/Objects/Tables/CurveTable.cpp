#include "Objects/Tables/CurveTable.h"

#include "Core/Json/JsonObject.h"
#include "Objects/Reflection/ClassBuilder.h"

#include <algorithm>

IMPLEMENT_UCLASS(UCurveTable, "/Script/Engine", CLASS_None)

namespace
{
    const char* const ModeNames[] = {"empty", "simple", "rich"};
}

FRealCurve* UCurveTable::FindCurveUnchecked(const FName& RowName) const
{
    for (const auto& [Name, Curve] : Rows)
    {
        if (Name == RowName)
        {
            return Curve.get();
        }
    }
    return nullptr;
}

FSimpleCurve* UCurveTable::AddSimpleCurve(const FName& RowName)
{
    return static_cast<FSimpleCurve*>(AddRow(RowName, ECurveTableMode::SimpleCurves));
}

FRichCurve* UCurveTable::AddRichCurve(const FName& RowName)
{
    return static_cast<FRichCurve*>(AddRow(RowName, ECurveTableMode::RichCurves));
}

FRealCurve* UCurveTable::AddRow(const FName& RowName, ECurveTableMode Mode)
{
    if (CurveTableMode != ECurveTableMode::Empty && CurveTableMode != Mode)
    {
        return nullptr;
    }
    CurveTableMode = Mode;
    std::unique_ptr<FRealCurve> Curve;
    if (Mode == ECurveTableMode::SimpleCurves)
    {
        Curve = std::make_unique<FSimpleCurve>();
    }
    else
    {
        Curve = std::make_unique<FRichCurve>();
    }
    FRealCurve* Added = Curve.get();
    const auto Existing = std::find_if(Rows.begin(), Rows.end(), [&RowName](const auto& Row) { return Row.first == RowName; });
    if (Existing != Rows.end())
    {
        Existing->second = std::move(Curve);
    }
    else
    {
        Rows.emplace_back(RowName, std::move(Curve));
    }
    return Added;
}

void UCurveTable::RemoveRow(const FName& RowName)
{
    std::erase_if(Rows, [&RowName](const auto& Row) { return Row.first == RowName; });
}

void UCurveTable::ExportOwnedState(FJsonObject& Out) const
{
    Out.SetStringField("mode", ModeNames[static_cast<int32>(CurveTableMode)]);
    FJsonArray Stored;
    for (const auto& [Name, Curve] : Rows)
    {
        auto Row = MakeShared<FJsonObject>();
        Row->SetStringField("name", Name.ToString());
        if (const auto* Simple = dynamic_cast<const FSimpleCurve*>(Curve.get()))
        {
            Row->SetStringField("interpolation", Simple->InterpMode == RCIM_Constant ? "constant" : "linear");
        }
        Row->SetArrayField("keys", Curve->ExportKeys());
        Stored.push_back(MakeShared<FJsonValueObject>(Row));
    }
    Out.SetArrayField("rows", std::move(Stored));
}

void UCurveTable::ImportOwnedState(const FJsonObject& In)
{
    Rows.clear();
    const FString Mode = In.GetStringField("mode");
    CurveTableMode = ECurveTableMode::Empty;
    const ECurveTableMode RowMode = Mode == "simple" ? ECurveTableMode::SimpleCurves : ECurveTableMode::RichCurves;
    for (const TSharedPtr<FJsonValue>& Value : In.GetArrayField("rows"))
    {
        const TSharedPtr<FJsonObject> Row = Value ? Value->AsObject() : nullptr;
        FRealCurve* Curve = Row ? AddRow(FName(Row->GetStringField("name")), RowMode) : nullptr;
        if (!Curve)
        {
            continue;
        }
        Curve->ImportKeys(Row->GetArrayField("keys"));
        if (auto* Simple = dynamic_cast<FSimpleCurve*>(Curve))
        {
            Simple->InterpMode = Row->GetStringField("interpolation") == "constant" ? RCIM_Constant : RCIM_Linear;
        }
    }
    if (Mode == "simple" || Mode == "rich")
    {
        CurveTableMode = RowMode;
    }
}
