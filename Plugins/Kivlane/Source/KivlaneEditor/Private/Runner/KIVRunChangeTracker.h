#pragma once
// What an edit-mode run changed in the project, recorded while it runs from the editor's
// object-modified event: the Blueprints (with a snapshot of each at its first change), other changed
// assets, which sub-agent changed which package, and when the last Blueprint change happened.
#include "Context/KIVOrderedNameMap.h"
#include "Core/CoreTypes.h"
#include "Core/Delegates/Delegate.h"
#include "Core/Time/DateTime.h"
#include "Objects/UObject/WeakObjectPtr.h"
#include "Placeholders/KIVRunnerPlaceholders.h"

#include <optional>
#include <set>

class UObject;

class FKIVRunChangeTracker
{
public:
    // Bounds, so a run that touches everything cannot grow the record without end.
    static constexpr size_t MaxOtherAssets = 200;
    static constexpr size_t MaxAgentPackages = 500;

    FKIVRunChangeTracker() = default;
    ~FKIVRunChangeTracker();
    FKIVRunChangeTracker(const FKIVRunChangeTracker&) = delete;
    FKIVRunChangeTracker& operator=(const FKIVRunChangeTracker&) = delete;

    // Empties the record and starts listening.
    void Begin();
    // Stops listening; the record stays readable.
    void End();
    void OnObjectModified(UObject* Object);

    // Package names are compared without regard to case; each record keeps first-change order, which
    // is the order the change report reads them in.
    TArray<FWeakObjectPtr> ChangedBlueprints;
    TKIVOrderedNameMap<FKIVAssetSnapshot> Snapshots;
    TArray<FString> OtherAssets;
    TKIVOrderedNameMap<std::set<FString>> AgentsByPackage;
    std::optional<FDateTime> LastChangeTime;

private:
    void RecordSubAgent(const FString& PackageName);
    void RecordBlueprint(UObject* Blueprint, const FString& PackageName);

    TCaseInsensitiveSet OtherAssetNames;
    FDelegateHandle Hook;
};
