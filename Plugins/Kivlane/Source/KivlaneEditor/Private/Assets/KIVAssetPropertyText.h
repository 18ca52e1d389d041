#pragma once
// An object's editable properties read and written as the engine's own property text (the form of
// copy and paste). Listing pages are bounded and long values are cut; setting goes through a temporary
// value so a rejected text never touches the object.
//
// Normal mode (assets and their subobjects) takes the properties the editor shows as editable. Factory
// mode (new factory objects, whose settings are often not marked editable) takes every property but
// those declared by UFactory itself. Neither takes deprecated, edit-const or transient properties.
#include "Core/CoreTypes.h"
#include "Core/Json/JsonValue.h"

class FJsonObject;
class UObject;

namespace KIVEditor
{
    constexpr int32 PropertyPageSize = 100;
    constexpr int32 PropertyTextExportLimit = 4096;
    constexpr int32 PropertyTextInputLimit = 65536;

    // Up to 100 records {name, type, category, valueText, truncated} of the editable properties (own
    // class first, then each super class), skipping the first Offset; the caller clamps Offset.
    FJsonArray ListEditableProperties(const UObject* Object, int32 Offset, bool bFactoryMode = false);

    // Sets one editable property from import text as an editor change (Modify, pre and post edit
    // change); opens no transaction of its own. False with the reason when the name or text is refused.
    bool SetPropertyFromText(UObject* Object, const FString& PropertyName, const FString& Text, bool bFactoryMode,
                             FString& OutReason);
    // Sets each entry of the arguments' "factoryProperties" object (text, number or boolean) on a new
    // factory in factory mode, in the object's order; true when there is none. Stops at the first refusal.
    bool ApplyFactoryProperties(UObject* Factory, const TSharedPtr<FJsonObject>& Arguments, FString& OutReason);

    // The first Limit characters of Text; bOutTruncated tells whether anything was cut.
    FString CutText(const FString& Text, int32 Limit, bool& bOutTruncated);
}
