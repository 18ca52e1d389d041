#pragma once
// The JSON form of a Blueprint or struct member type, {category, subtype, container, valueType}, read
// into an FEdGraphPinType and written back (the writer adds "subcategory", which the reader ignores:
// the precision of a real number comes from the category word alone).
#include "Core/CoreTypes.h"

class FJsonObject;
struct FEdGraphPinType;

namespace KIVEditor
{
    // Resets the pin type, then reads a top-level type. False with the reason; the pin type is then
    // to be discarded.
    bool ParsePinType(const TSharedPtr<FJsonObject>& Spec, FEdGraphPinType& OutType, FString& OutReason);
    // The worker, for callers that reset the pin type themselves; bMapValue marks a map's value type.
    bool ParsePinTypeJson(const TSharedPtr<FJsonObject>& Spec, FEdGraphPinType& OutType, FString& OutReason,
                          bool bMapValue);
    TSharedPtr<FJsonObject> PinTypeToJson(const FEdGraphPinType& Type);
}
