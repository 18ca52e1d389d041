#include "Objects/Curves/RichCurve.h"

#include "Core/Json/JsonObject.h"

#include <algorithm>
#include <cmath>

namespace
{
    const char* const ModeNames[] = {"linear", "constant", "cubic", "none"};

    ERichCurveInterpMode ModeFromName(const FString& Name)
    {
        for (int32 Mode = 0; Mode < 4; ++Mode)
        {
            if (Name == ModeNames[Mode])
            {
                return static_cast<ERichCurveInterpMode>(Mode);
            }
        }
        return RCIM_Linear;
    }

    // Index of the first key later than Time, so a new key goes after keys of the same time.
    template <class TKey>
    int32 InsertAt(const TArray<TKey>& Keys, float Time)
    {
        const auto At = std::upper_bound(Keys.begin(), Keys.end(), Time,
                                         [](float T, const TKey& Key) { return T < Key.Time; });
        return static_cast<int32>(At - Keys.begin());
    }

    template <class TKey>
    TArray<std::pair<float, float>> TimeValuePairs(const TArray<TKey>& Keys)
    {
        TArray<std::pair<float, float>> Pairs;
        for (const TKey& Key : Keys)
        {
            Pairs.emplace_back(Key.Time, Key.Value);
        }
        return Pairs;
    }

    TSharedPtr<FJsonObject> KeyJson(float Time, float Value)
    {
        auto Key = MakeShared<FJsonObject>();
        Key->SetNumberField("time", Time);
        Key->SetNumberField("value", Value);
        return Key;
    }
}

FKeyHandle FRealCurve::FindKey(float Time, float Tolerance) const
{
    const TArray<std::pair<float, float>> Pairs = GetTimeValuePairs();
    for (int32 Index = 0; Index < static_cast<int32>(Pairs.size()); ++Index)
    {
        if (std::fabs(Pairs[Index].first - Time) <= Tolerance)
        {
            return {Index};
        }
    }
    return {};
}

TArray<std::pair<float, float>> FRichCurve::GetTimeValuePairs() const
{
    return TimeValuePairs(Keys);
}

FKeyHandle FRichCurve::AddKey(float Time, float Value)
{
    const int32 At = InsertAt(Keys, Time);
    FRichCurveKey Key;
    Key.Time = Time;
    Key.Value = Value;
    Keys.insert(Keys.begin() + At, Key);
    return {At};
}

FKeyHandle FRichCurve::UpdateOrAddKey(float Time, float Value, bool, float Tolerance)
{
    const FKeyHandle Found = FindKey(Time, Tolerance);
    if (!Found.IsValid())
    {
        return AddKey(Time, Value);
    }
    Keys[Found.Index].Value = Value;
    return Found;
}

void FRichCurve::SetKeyInterpMode(FKeyHandle Handle, ERichCurveInterpMode Mode)
{
    Keys[Handle.Index].InterpMode = Mode;
}

void FRichCurve::DeleteKey(FKeyHandle Handle)
{
    Keys.erase(Keys.begin() + Handle.Index);
}

void FRichCurve::AutoSetTangents(float Tension)
{
    for (size_t Index = 0; Index < Keys.size(); ++Index)
    {
        FRichCurveKey& Key = Keys[Index];
        float Tangent = 0.f;
        if (Key.InterpMode == RCIM_Cubic && Index > 0 && Index + 1 < Keys.size())
        {
            const FRichCurveKey& Prev = Keys[Index - 1];
            const FRichCurveKey& Next = Keys[Index + 1];
            const float Span = Next.Time - Prev.Time;
            Tangent = Span > 0.f ? (1.f - Tension) * (Next.Value - Prev.Value) / Span : 0.f;
        }
        Key.ArriveTangent = Tangent;
        Key.LeaveTangent = Tangent;
    }
}

FJsonArray FRichCurve::ExportKeys() const
{
    FJsonArray Out;
    for (const FRichCurveKey& Key : Keys)
    {
        TSharedPtr<FJsonObject> Entry = KeyJson(Key.Time, Key.Value);
        Entry->SetStringField("mode", ModeNames[std::min<int32>(Key.InterpMode, RCIM_None)]);
        Entry->SetNumberField("arrive", Key.ArriveTangent);
        Entry->SetNumberField("leave", Key.LeaveTangent);
        Out.push_back(MakeShared<FJsonValueObject>(Entry));
    }
    return Out;
}

void FRichCurve::ImportKeys(const FJsonArray& In)
{
    Keys.clear();
    for (const TSharedPtr<FJsonValue>& Value : In)
    {
        const TSharedPtr<FJsonObject> Entry = Value ? Value->AsObject() : nullptr;
        if (!Entry)
        {
            continue;
        }
        FRichCurveKey Key;
        Key.Time = static_cast<float>(Entry->GetNumberField("time"));
        Key.Value = static_cast<float>(Entry->GetNumberField("value"));
        Key.InterpMode = ModeFromName(Entry->GetStringField("mode"));
        Key.ArriveTangent = static_cast<float>(Entry->GetNumberField("arrive"));
        Key.LeaveTangent = static_cast<float>(Entry->GetNumberField("leave"));
        Keys.push_back(Key);
    }
}

TArray<std::pair<float, float>> FSimpleCurve::GetTimeValuePairs() const
{
    return TimeValuePairs(Keys);
}

FKeyHandle FSimpleCurve::AddKey(float Time, float Value)
{
    const int32 At = InsertAt(Keys, Time);
    Keys.insert(Keys.begin() + At, FSimpleCurveKey{Time, Value});
    return {At};
}

FJsonArray FSimpleCurve::ExportKeys() const
{
    FJsonArray Out;
    for (const FSimpleCurveKey& Key : Keys)
    {
        Out.push_back(MakeShared<FJsonValueObject>(KeyJson(Key.Time, Key.Value)));
    }
    return Out;
}

void FSimpleCurve::ImportKeys(const FJsonArray& In)
{
    Keys.clear();
    for (const TSharedPtr<FJsonValue>& Value : In)
    {
        if (const TSharedPtr<FJsonObject> Entry = Value ? Value->AsObject() : nullptr)
        {
            Keys.push_back({static_cast<float>(Entry->GetNumberField("time")),
                            static_cast<float>(Entry->GetNumberField("value"))});
        }
    }
}
