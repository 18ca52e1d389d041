#include "Objects/Curves/CurveBase.h"

#include "Core/Json/JsonObject.h"
#include "Objects/Reflection/ClassBuilder.h"

IMPLEMENT_UCLASS(UCurveBase, "/Script/Engine", CLASS_Abstract)
IMPLEMENT_UCLASS(UCurveFloat, "/Script/Engine", CLASS_None)
IMPLEMENT_UCLASS(UCurveVector, "/Script/Engine", CLASS_None)
IMPLEMENT_UCLASS(UCurveLinearColor, "/Script/Engine", CLASS_None)

namespace
{
    template <size_t N>
    TArray<FRichCurveEditInfo> NamedCurves(FRichCurve (&Curves)[N], const char* const (&Names)[N])
    {
        TArray<FRichCurveEditInfo> Infos;
        for (size_t Index = 0; Index < N; ++Index)
        {
            Infos.push_back({&Curves[Index], FName(Names[Index])});
        }
        return Infos;
    }
}

void UCurveBase::ExportOwnedState(FJsonObject& Out) const
{
    FJsonArray Curves;
    for (const FRichCurveEditInfo& Info : GetCurves())
    {
        Curves.push_back(MakeShared<FJsonValueArray>(Info.CurveToEdit->ExportKeys()));
    }
    Out.SetArrayField("curves", std::move(Curves));
}

void UCurveBase::ImportOwnedState(const FJsonObject& In)
{
    const FJsonArray& Stored = In.GetArrayField("curves");
    const TArray<FRichCurveEditInfo> Curves = GetCurves();
    for (size_t Index = 0; Index < Curves.size(); ++Index)
    {
        Curves[Index].CurveToEdit->ImportKeys(Index < Stored.size() && Stored[Index] ? Stored[Index]->AsArray() : FJsonArray());
    }
}

TArray<FRichCurveEditInfo> UCurveFloat::GetCurves()
{
    return {{&FloatCurve, FName("FloatCurve")}};
}

TArray<FRichCurveEditInfo> UCurveVector::GetCurves()
{
    static const char* const Names[] = {"X", "Y", "Z"};
    return NamedCurves(FloatCurves, Names);
}

TArray<FRichCurveEditInfo> UCurveLinearColor::GetCurves()
{
    static const char* const Names[] = {"R", "G", "B", "A"};
    return NamedCurves(FloatCurves, Names);
}
