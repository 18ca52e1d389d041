#pragma once
// Curve assets: a float curve, a vector curve (X, Y, Z) and a linear-colour curve (R, G, B, A), each
// a list of rich curves its editors walk by GetCurves.
#include "Objects/Curves/RichCurve.h"
#include "Objects/UObject/Class.h"

class UCurveBase : public UObject
{
    DECLARE_UCLASS(UCurveBase, UObject)
public:
    // The asset's curves in their fixed order.
    virtual TArray<FRichCurveEditInfo> GetCurves() { return {}; }
    TArray<FRichCurveEditInfo> GetCurves() const { return const_cast<UCurveBase*>(this)->GetCurves(); }

    void ExportOwnedState(FJsonObject& Out) const override;
    void ImportOwnedState(const FJsonObject& In) override;
};

class UCurveFloat : public UCurveBase
{
    DECLARE_UCLASS(UCurveFloat, UCurveBase)
public:
    FRichCurve FloatCurve;
    TArray<FRichCurveEditInfo> GetCurves() override;
};

class UCurveVector : public UCurveBase
{
    DECLARE_UCLASS(UCurveVector, UCurveBase)
public:
    FRichCurve FloatCurves[3];
    TArray<FRichCurveEditInfo> GetCurves() override;
};

class UCurveLinearColor : public UCurveBase
{
    DECLARE_UCLASS(UCurveLinearColor, UCurveBase)
public:
    FRichCurve FloatCurves[4];
    TArray<FRichCurveEditInfo> GetCurves() override;
};
