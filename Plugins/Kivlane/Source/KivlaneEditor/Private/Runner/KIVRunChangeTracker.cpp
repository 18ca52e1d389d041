#include "Runner/KIVRunChangeTracker.h"

#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Objects/UObject/Casts.h"
#include "Objects/UObject/CoreUObjectDelegates.h"
#include "Objects/UObject/Object.h"
#include "Objects/UObject/ObjectSystemFlags.h"
#include "Objects/UObject/Package.h"

#include <algorithm>

namespace
{
    bool IsProjectPackage(const FString& PackageName)
    {
        return Str::StartsWith(PackageName, "/Game/");
    }

    FString PackageNameOf(const UObject* Object)
    {
        const UPackage* Package = Object->GetOutermost();
        return Package ? Package->GetName() : FString();
    }

    // The object itself when it is a Blueprint, else its nearest outer that is one.
    UBlueprint* FindOwningBlueprint(UObject* Object)
    {
        if (UBlueprint* Blueprint = Cast<UBlueprint>(Object))
        {
            return Blueprint;
        }
        return Object->GetTypedOuter<UBlueprint>();
    }

    // A compile rebuilds classes and objects: those modifications are the compiler's, not the agent's.
    bool IsCompilingOrReinstancing()
    {
        return GCompilingBlueprint || GIsReinstancing;
    }
}

FKIVRunChangeTracker::~FKIVRunChangeTracker()
{
    End();
}

void FKIVRunChangeTracker::Begin()
{
    ChangedBlueprints.clear();
    Snapshots = {};
    OtherAssets.clear();
    OtherAssetNames.clear();
    AgentsByPackage = {};
    LastChangeTime.reset();
    if (!Hook.IsValid())
    {
        Hook = FCoreUObjectDelegates::OnObjectModified.AddRaw(this, &FKIVRunChangeTracker::OnObjectModified);
    }
}

void FKIVRunChangeTracker::End()
{
    if (Hook.IsValid())
    {
        FCoreUObjectDelegates::OnObjectModified.Remove(Hook);
        Hook = FDelegateHandle();
    }
}

void FKIVRunChangeTracker::OnObjectModified(UObject* Object)
{
    // Runs on every modification in the editor: a few set operations, one snapshot per Blueprint.
    if (!Object || IsCompilingOrReinstancing())
    {
        return;
    }
    const FString PackageName = PackageNameOf(Object);
    RecordSubAgent(PackageName);
    UBlueprint* Blueprint = FindOwningBlueprint(Object);
    if (Blueprint)
    {
        RecordBlueprint(Blueprint, PackageNameOf(Blueprint));
    }
    else if (IsProjectPackage(PackageName) && OtherAssets.size() < MaxOtherAssets &&
             OtherAssetNames.insert(PackageName).second)
    {
        OtherAssets.push_back(PackageName);
    }
}

void FKIVRunChangeTracker::RecordSubAgent(const FString& PackageName)
{
    const FString Agent = KIVSubAgents::ActiveSubAgentName();
    if (Agent.empty() || !IsProjectPackage(PackageName))
    {
        return;
    }
    if (std::set<FString>* Agents = AgentsByPackage.FindMutable(PackageName))
    {
        Agents->insert(Agent);
    }
    else if (static_cast<size_t>(AgentsByPackage.Num()) < MaxAgentPackages)
    {
        AgentsByPackage.Add(PackageName, {Agent});
    }
}

void FKIVRunChangeTracker::RecordBlueprint(UObject* Blueprint, const FString& PackageName)
{
    if (!IsProjectPackage(PackageName))
    {
        return;
    }
    const bool bKnown = std::any_of(ChangedBlueprints.begin(), ChangedBlueprints.end(),
                                    [Blueprint](const FWeakObjectPtr& Known) { return Known.Get() == Blueprint; });
    if (!bKnown)
    {
        ChangedBlueprints.emplace_back(Blueprint);
    }
    if (!Snapshots.Contains(PackageName))
    {
        // The event fires before the change, so this is the Blueprint as the run found it.
        const UPackage* Package = Blueprint->GetOutermost();
        const bool bNotOnDiskYet = !Package || Package->GetLoadedPath().empty();
        Snapshots.Add(PackageName, KIVEditor::SnapshotAsset(Blueprint, bNotOnDiskYet));
    }
    LastChangeTime = FDateTime::UtcNow();
}
