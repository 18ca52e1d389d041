#pragma once
// Keyed float curves: FRichCurve (a mode per key, cubic tangents) and FSimpleCurve (one mode for the
// whole curve, linear or constant). Keys stay in ascending time; a key handle is the key's position
// and is valid until the keys change. Both write and read their keys as JSON for the assets that own
// them (packages and undo).
#include "Core/CoreTypes.h"
#include "Core/Json/JsonValue.h"
#include "Core/Text/Name.h"

enum ERichCurveInterpMode : uint8
{
    RCIM_Linear,
    RCIM_Constant,
    RCIM_Cubic,
    RCIM_None,
};

struct FKeyHandle
{
    int32 Index = -1;
    bool IsValid() const { return Index >= 0; }
};

struct FRichCurveKey
{
    ERichCurveInterpMode InterpMode = RCIM_Linear;
    float Time = 0.f;
    float Value = 0.f;
    float ArriveTangent = 0.f;
    float LeaveTangent = 0.f;
};

struct FSimpleCurveKey
{
    float Time = 0.f;
    float Value = 0.f;
};

class FRealCurve
{
public:
    virtual ~FRealCurve() = default;
    virtual int32 GetNumKeys() const = 0;
    // Time and value of every key, in time order.
    virtual TArray<std::pair<float, float>> GetTimeValuePairs() const = 0;
    // The key within Tolerance of Time, or an invalid handle.
    FKeyHandle FindKey(float Time, float Tolerance = 1e-4f) const;
    virtual float GetKeyTime(FKeyHandle Handle) const = 0;

    virtual FJsonArray ExportKeys() const = 0;
    virtual void ImportKeys(const FJsonArray& Keys) = 0;
};

class FRichCurve final : public FRealCurve
{
public:
    TArray<FRichCurveKey> Keys;

    int32 GetNumKeys() const override { return static_cast<int32>(Keys.size()); }
    TArray<std::pair<float, float>> GetTimeValuePairs() const override;
    float GetKeyTime(FKeyHandle Handle) const override { return Keys[Handle.Index].Time; }
    const TArray<FRichCurveKey>& GetConstRefOfKeys() const { return Keys; }

    // A new key in time order (after keys of the same time).
    FKeyHandle AddKey(float Time, float Value);
    // The key within Tolerance of Time gets the value; else a new key. Rotation unwinding is not offered.
    FKeyHandle UpdateOrAddKey(float Time, float Value, bool bUnwindRotation = false, float Tolerance = 1e-4f);
    void SetKeyInterpMode(FKeyHandle Handle, ERichCurveInterpMode Mode);
    ERichCurveInterpMode GetKeyInterpMode(FKeyHandle Handle) const { return Keys[Handle.Index].InterpMode; }
    void DeleteKey(FKeyHandle Handle);
    // Cubic keys get the tangents of a Catmull-Rom spline scaled by (1 - Tension); others flat ends.
    void AutoSetTangents(float Tension = 0.f);

    FJsonArray ExportKeys() const override;
    void ImportKeys(const FJsonArray& In) override;
};

class FSimpleCurve final : public FRealCurve
{
public:
    TArray<FSimpleCurveKey> Keys;
    // RCIM_Linear or RCIM_Constant, for every key.
    ERichCurveInterpMode InterpMode = RCIM_Linear;

    int32 GetNumKeys() const override { return static_cast<int32>(Keys.size()); }
    TArray<std::pair<float, float>> GetTimeValuePairs() const override;
    float GetKeyTime(FKeyHandle Handle) const override { return Keys[Handle.Index].Time; }
    FKeyHandle AddKey(float Time, float Value);
    void SetKeys(const TArray<FSimpleCurveKey>& InKeys) { Keys = InKeys; }
    void SetKeyInterpMode(ERichCurveInterpMode Mode) { InterpMode = Mode; }
    ERichCurveInterpMode GetKeyInterpMode() const { return InterpMode; }

    FJsonArray ExportKeys() const override;
    void ImportKeys(const FJsonArray& In) override;
};

// An asset's curve as its editors list it.
struct FRichCurveEditInfo
{
    FRichCurve* CurveToEdit = nullptr;
    FName CurveName;
};
