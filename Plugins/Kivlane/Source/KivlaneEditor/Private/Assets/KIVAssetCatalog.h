#pragma once
// The asset catalogue: the asset types the agent's tools may work on, bundled with the plug-in
// (asset-catalog.data.json, shipped scrambled). Each entry names a type id ("id") and an engine class
// ("classPath"); every other key is descriptive and passed to the agent unchanged.
#include "Core/CoreTypes.h"

#include <string_view>

class FJsonObject;
class UClass;
class UObject;

using FKIVAssetCatalogEntry = TSharedPtr<FJsonObject>;

namespace KIVEditor
{
    // The entries in catalogue order; empty when the bundled text yields none (the next call tries again).
    const TArray<FKIVAssetCatalogEntry>& GetAssetCatalog();
    // The entry whose class is nearest up the object's class chain; the earlier entry wins a tie.
    FKIVAssetCatalogEntry FindCatalogEntryForObject(const UObject* Object);
    // The first entry whose id equals Id without regard to case.
    FKIVAssetCatalogEntry FindCatalogEntryById(std::string_view Id);
    // The entry's class when it is already in memory; never loads.
    UClass* FindCatalogClass(const FKIVAssetCatalogEntry& Entry);

    // The key's value as text (strings, numbers and booleans have one), else Default.
    FString GetJsonStringOr(const TSharedPtr<FJsonObject>& Object, std::string_view Key, const FString& Default);

    // Replaces the bundled text (an empty optional restores it): a damaged installation in tests.
    void SetAssetCatalogTextOverride(const TOptional<FString>& Text);
}
