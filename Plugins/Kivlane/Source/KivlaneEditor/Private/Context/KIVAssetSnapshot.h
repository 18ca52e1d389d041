#pragma once
// A comparable snapshot of a Blueprint (variables, construction-script components, graphs with a title
// and signature per node, class defaults that differ from the parent's) and the comparison of two, as
// short change lines and per-graph node counts with the GUIDs of the changed nodes. Values and
// signatures compare exactly: a change of letter case is a change. Game thread only.
#include "Context/KIVOrderedNameMap.h"
#include "Core/CoreTypes.h"
#include "Core/Misc/Guid.h"

#include <map>

class FJsonObject;
class UEdGraphNode;
class UObject;
struct FEdGraphPinType;

struct FKIVNodeSnapshot
{
    FString Title;
    FString Signature;
};

struct FKIVGraphSnapshot
{
    // Node GUIDs in the graph's node order, with the nodes by GUID.
    TArray<FGuid> Order;
    std::map<FGuid, FKIVNodeSnapshot> Nodes;
};

struct FKIVAssetSnapshot
{
    FString Package;
    FString ClassName;
    // Stands for an asset not on disk yet; holds nothing else.
    bool bNew = false;
    TKIVOrderedNameMap<FString> Variables;
    TKIVOrderedNameMap<FString> Components;
    TKIVOrderedNameMap<FKIVGraphSnapshot> Graphs;
    TKIVOrderedNameMap<FString> Defaults;
    // Widget Blueprints only (their widget trees are not recorded yet).
    TKIVOrderedNameMap<FString> Widgets;
    TKIVOrderedNameMap<FString> WidgetProperties;
};

namespace KIVEditor
{
    FKIVAssetSnapshot SnapshotAsset(UObject* Blueprint, bool bNew);
    // Null when nothing changed and the old snapshot is not new.
    TSharedPtr<FJsonObject> DiffAssetSnapshots(const FKIVAssetSnapshot& Old, const FKIVAssetSnapshot& New);
    void DiffNamedValues(const TKIVOrderedNameMap<FString>& Old, const TKIVOrderedNameMap<FString>& New,
                         const FString& Label, TArray<FString>& Lines, int32 Limit);
    // Editable, non-transient properties that differ from Defaults' (all when Defaults is null), at most
    // 400 per map, values cut to 160 characters.
    void RecordChangedProperties(UObject* Object, UObject* Defaults, const FString& Prefix,
                                 TKIVOrderedNameMap<FString>& Map);
    FString NodeSignature(const UEdGraphNode& Node);
    FString PinTypeText(const FEdGraphPinType& Type);
    FString ShortValueText(const FString& Text);
    FString JoinShortList(const TArray<FString>& Entries);
}
