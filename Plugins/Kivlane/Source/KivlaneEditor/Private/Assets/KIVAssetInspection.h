#pragma once
// What kiv_asset_inspect answers: the asset's base fields, the inspected object's editable properties
// one page at a time, the asset's per-class data section and its persistent subobjects.
#include "Core/CoreTypes.h"

class FJsonObject;
class UObject;

namespace KIVEditor
{
    constexpr int32 MaxInspectOffset = 100000;
    constexpr int32 MaxSubobjects = 256;

    // Offset as the argument gives it (negative read as 0; the page itself clamps to 0..100000).
    TSharedPtr<FJsonObject> BuildInspectionAnswer(const UObject* Asset, const UObject* Target, double Offset);
}
