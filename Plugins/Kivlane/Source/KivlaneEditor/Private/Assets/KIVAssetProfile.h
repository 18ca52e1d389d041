#pragma once
// The project asset profile (.kivlane/asset-profile.json): which catalogue types the user switched on
// for this project and whether Blueprint editing is allowed. The file is only read, and read again on
// every check, so a change takes effect at the next call. The refusal reason is written only on a
// refusal.
#include "Core/CoreTypes.h"

class FJsonObject;
class UObject;

using FKIVAssetProfile = TSharedPtr<FJsonObject>;

namespace KIVEditor
{
    // The file's object as it stands; without a file the default profile (every catalogue type, Blueprints
    // and C++ allowed); null when the file is unreadable or not a JSON object.
    FKIVAssetProfile LoadAssetProfile();

    bool IsBlueprintEditingEnabled(FString& OutReason);
    bool IsAssetTypeEnabled(const FString& TypeId, FString& OutReason);
    // The one gate before a tool changes an asset: Blueprint switch, catalogue entry, type check.
    bool IsAssetClassEnabled(const UObject* Object, FString& OutReason);

    // Fills {{selectedCount}}, {{totalCount}}, {{blueprints}}, {{cpp}} and {{selectedTypes}}.
    FString FillAssetProfilePlaceholders(const FString& Text);
}
