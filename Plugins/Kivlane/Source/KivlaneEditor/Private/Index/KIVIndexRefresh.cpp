/*
 * Keeps the asset index's records in step with the Asset Registry and writes Blueprint graph
 * summaries into them. RefreshAssetIndex takes one of two paths. When asset events named changed
 * packages and no folder is asked for, only those packages are updated and only their search
 * documents are dropped. Otherwise every asset under /Game is walked, records no longer listed are
 * removed, out-of-date Blueprints under the folder are summarised, and the whole search document
 * cache is cleared when anything changed. Summaries come from SummarizeBlueprintGraphs, which
 * gathers capped lists that drop case-insensitive duplicates, plus links to other /Game
 * Blueprints; the tool-facing entry points then save the index.
 */
#include "Index/KIVIndexRefresh.h"

#include "Core/Json/JsonObject.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Blueprint/SimpleConstructionScript.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/K2Node_CallFunction.h"
#include "Graph/K2/K2Node_Event.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Index/KIVAssetChangeFeed.h"
#include "Index/KIVAssetIndex.h"
#include "Index/KIVSearchDocument.h"
#include "Index/KIVSearchDocumentCache.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/UObject/Function.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

#include <algorithm>

namespace
{
    // Blueprints summarised in one RefreshAssetIndex call; the rest are only counted as pending,
    // and a later call picks them up.
    constexpr int32 MaxSummariesPerRefresh = 50;
    constexpr int32 MaxTitleChars = 80;
    // MaxNodes caps the non-event node titles and MaxComments the node comments; event titles and
    // graph names have no cap.
    constexpr int32 MaxNodes = 300;
    constexpr int32 MaxCommentChars = 200;
    constexpr int32 MaxComments = 50;
    constexpr int32 MaxDescriptionChars = 500;

    // Lists for one summary; all but Variables and Components go through AddUnique, and those two
    // are pushed as met.
    struct FSummaryLists
    {
        TArray<FString> Functions;
        TArray<FString> Events;
        TArray<FString> Nodes;
        TArray<FString> Comments;
        TArray<FString> Variables;
        TArray<FString> Components;
    };

    // Keeps the first spelling met: a later entry equal to it ignoring case is dropped. Each add
    // compares against every entry already held.
    void AddUnique(TArray<FString>& List, const FString& Entry)
    {
        const bool bKnown = std::any_of(List.begin(), List.end(),
                                        [&Entry](const FString& Existing) { return Str::EqualsIgnoreCase(Existing, Entry); });
        if (!bKnown)
        {
            List.push_back(Entry);
        }
    }

    // Keeps the list's order, so the JSON arrays follow the order entries were first met.
    FJsonArray ToJsonArray(const TArray<FString>& List)
    {
        FJsonArray Array;
        for (const FString& Entry : List)
        {
            Array.push_back(MakeShared<FJsonValueString>(Entry));
        }
        return Array;
    }

    // Titles are cut to MaxTitleChars before the duplicate check, so two titles sharing their
    // first 80 characters become one entry. Once MaxNodes distinct titles are held, further
    // non-event nodes add nothing. A node's comment is added whatever the node's kind.
    void SummarizeNode(const UEdGraphNode* Node, FSummaryLists& Lists)
    {
        const FString Title = Str::Left(Node->GetNodeTitle(ENodeTitleType::ListView).ToString(), MaxTitleChars);
        if (Node->IsA<UK2Node_Event>())
        {
            AddUnique(Lists.Events, Title);
        }
        else if (static_cast<int32>(Lists.Nodes.size()) < MaxNodes)
        {
            AddUnique(Lists.Nodes, Title);
        }
        if (!Node->NodeComment.empty() && static_cast<int32>(Lists.Comments.size()) < MaxComments)
        {
            AddUnique(Lists.Comments, Str::Left(Node->NodeComment, MaxCommentChars));
        }
    }

    // The Blueprint under /Game that generated the class, other than Self; null otherwise.
    const UBlueprint* LinkedBlueprint(const UClass* Class, const UBlueprint* Self)
    {
        const UBlueprint* Target = Class ? FBlueprintEditorUtils::GetBlueprintFromClass(Class) : nullptr;
        if (!Target || Target == Self || !Str::StartsWith(Target->GetPathName(), "/Game/"))
        {
            return nullptr;
        }
        return Target;
    }

    // Returns "calls" (Blueprints owning a function that some call node targets) and "implements"
    // (interface Blueprints the Blueprint lists). Each is sorted ignoring case and left out when
    // empty, so a Blueprint with neither gets an empty object.
    TSharedPtr<FJsonObject> CollectLinks(const UBlueprint* Blueprint, const TArray<UEdGraph*>& Graphs)
    {
        // Kinds in the order they are written.
        TArray<std::pair<const char*, TArray<FString>>> Kinds = {{"calls", {}}, {"implements", {}}};
        // LinkedBlueprint drops self-links and targets outside /Game/; AddUnique drops repeats.
        auto Add = [Blueprint](TArray<FString>& List, const UClass* Class)
        {
            if (const UBlueprint* Target = LinkedBlueprint(Class, Blueprint))
            {
                AddUnique(List, Target->GetPathName());
            }
        };
        for (const UEdGraph* Graph : Graphs)
        {
            for (const UEdGraphNode* Node : Graph->Nodes)
            {
                if (const auto* Call = Cast<const UK2Node_CallFunction>(Node))
                {
                    const UFunction* Function = Call->GetTargetFunction();
                    // A call whose target function cannot be resolved passes null, and nothing is
                    // added.
                    Add(Kinds[0].second, Function ? Function->GetOwnerClass() : nullptr);
                }
            }
        }
        for (const FBPInterfaceDescription& Interface : Blueprint->ImplementedInterfaces)
        {
            Add(Kinds[1].second, Interface.Interface);
        }
        auto Links = MakeShared<FJsonObject>();
        for (auto& [Kind, List] : Kinds)
        {
            if (List.empty())
            {
                continue;
            }
            // Sorting makes the written order independent of graph and node order, so an unchanged
            // Blueprint yields the same links.
            std::sort(List.begin(), List.end(),
                      [](const FString& A, const FString& B) { return Str::CompareIgnoreCase(A, B) < 0; });
            Links->SetArrayField(Kind, ToJsonArray(List));
        }
        return Links;
    }

    // Goes by the suffix of the asset class name, so any class name ending in "Blueprint" counts;
    // the load in RefreshAssetIndex then keeps only assets that cast to UBlueprint.
    bool IsBlueprintClassName(const FAssetData& Asset)
    {
        return Str::EndsWith(Asset.AssetClassPath.GetAssetName().ToString(), "Blueprint");
    }

    // Without links required, any record whose graphsIndexed is true counts. With links required,
    // it must also hold "links" and have equal stamps. IndexBlueprintGraphs writes both stamps
    // equal, so a differing pair means modified changed after the summary was written.
    bool HasCurrentSummary(const TSharedPtr<FJsonObject>& Record, bool bLinksRequired)
    {
        bool bIndexed = false;
        if (!Record || !Record->TryGetBoolField("graphsIndexed", bIndexed) || !bIndexed)
        {
            return false;
        }
        return !bLinksRequired || (Record->HasField("links") && Str::EqualsIgnoreCase(Record->GetStringField("graphsModified"),
                                                                                      Record->GetStringField("modified")));
    }

    // The registry's rule for "under /Game, recursively".
    bool IsUnderGame(const FAssetData& Asset)
    {
        // For example, /Game and /Game/Maps pass, while /GameData does not.
        const FString Path = Asset.PackagePath.ToString();
        return Str::EqualsIgnoreCase(Path, "/Game") || Str::StartsWith(Path, "/Game/");
    }

    // What the full walk would change, for the changed packages only: their assets' records brought up
    // to date in the registry's order (as the full walk meets them), and their records without an asset removed. The count changed.
    // Only these packages' search documents are dropped: the others were built from records that
    // stayed as they were.
    int32 RefreshChangedPackages(const TCaseInsensitiveSet& Packages)
    {
        // An empty set returns 0 at once, without querying the registry.
        if (Packages.empty())
        {
            return 0;
        }
        // One filter holding every package name fetches all their assets in a single registry
        // query.
        FARFilter Filter;
        for (const FString& Package : Packages)
        {
            Filter.PackageNames.push_back(FName(Package));
        }
        TArray<FAssetData> Assets;
        IAssetRegistry::Get().GetAssets(Filter, Assets);
        int32 Changed = 0;
        TCaseInsensitiveSet Seen;
        for (const FAssetData& Asset : Assets)
        {
            // Skipped because the full walk, which lists only /Game, would never meet these
            // assets.
            if (!IsUnderGame(Asset))
            {
                continue;
            }
            // Seen holds the object paths still present; below, it decides which records are gone.
            Seen.insert(Asset.GetObjectPathString());
            Changed += KIVEditor::UpdateAssetRecord(Asset) ? 1 : 0;
        }
        TCaseInsensitiveSet Gone;
        // A record is gone when its package is among the changed ones but its key was not
        // returned. For example, key /Game/A.B is gone when /Game/A changed and no asset /Game/A.B
        // was listed. A key with no dot is taken whole as its package.
        for (const FJsonMember& Member : KIVEditor::CurrentAssetIndex()->Values)
        {
            // Keys are object paths, "<package>.<asset>": the package is what comes before the dot.
            const std::string_view Key = Member.Key;
            if (!Seen.contains(Member.Key) && Packages.contains(FString(Key.substr(0, Key.find('.')))))
            {
                Gone.insert(Member.Key);
            }
        }
        // Gone is filled first and removed afterwards, so the walk above never removes members of
        // the index it is iterating.
        Changed += KIVEditor::RemoveAssetRecords(Gone);
        for (const TCaseInsensitiveSet* Keys : {&Seen, &Gone})
        {
            for (const FString& Key : *Keys)
            {
                KIVEditor::SearchDocumentCache().Erase(Key);
            }
        }
        return Changed;
    }
}

namespace KIVEditor
{
    bool RefreshAssetIndex(const FString& Folder, bool bLinksRequired, int32& OutChanged, int32& OutGraphsIndexed,
                           int32& OutGraphsPending)
    {
        // Asset events name what changed since the last refresh: an unchanged project costs no walk over
        // every asset. Graph summaries need the registry's whole list, so they take the full walk.
        WatchAssetChanges();
        TCaseInsensitiveSet Packages;
        // The change feed is taken even when a folder is given; that set is then discarded, but
        // the full walk covers those packages anyway. A false result from the feed also leads to
        // the full walk.
        if (TakeChangedAssetPackages(Packages) && Folder.empty())
        {
            OutGraphsIndexed = 0;
            OutGraphsPending = 0;
            OutChanged = RefreshChangedPackages(Packages);
            NoteAssetIndexInSync(false);
            // Writes only when something changed; an unchanged result reports success without
            // saving.
            return OutChanged == 0 || SaveAssetIndex();
        }

        TArray<FAssetData> Assets;
        // Lists assets recursively under /Game, the same set that IsUnderGame accepts on the fast
        // path.
        IAssetRegistry::Get().GetAssetsByPath(FName("/Game"), Assets, true, false);
        OutChanged = 0;
        TCaseInsensitiveSet Seen;
        for (const FAssetData& Asset : Assets)
        {
            Seen.insert(Asset.GetObjectPathString());
            OutChanged += UpdateAssetRecord(Asset) ? 1 : 0;
        }
        // Records whose keys the registry no longer lists are removed and added to the count.
        OutChanged += RemoveAssetRecordsNotIn(Seen);

        OutGraphsIndexed = 0;
        OutGraphsPending = 0;
        // With no folder, the loop runs over an empty array, so a plain refresh summarises
        // nothing.
        for (const FAssetData& Asset : Folder.empty() ? TArray<FAssetData>() : Assets)
        {
            // Folder is a text prefix of the package name, so /Game/UI also takes /Game/UIOld.
            // Non-Blueprint class names and records already current are skipped before the cap is
            // checked, so pending counts only Blueprints that still need work.
            if (!Str::StartsWith(Asset.PackageName.ToString(), Folder) || !IsBlueprintClassName(Asset) ||
                HasCurrentSummary(FindAssetRecord(Asset.GetObjectPathString()), bLinksRequired))
            {
                continue;
            }
            // For example, 120 stale Blueprints give 50 indexed and 70 pending. The next call
            // indexes the next 50, because the first 50 now pass HasCurrentSummary.
            if (OutGraphsIndexed >= MaxSummariesPerRefresh)
            {
                ++OutGraphsPending;
                continue;
            }
            // GetAsset may load the asset synchronously; an asset that does not cast to UBlueprint
            // is neither indexed nor counted.
            if (const UBlueprint* Blueprint = Cast<UBlueprint>(Asset.GetAsset()))
            {
                IndexBlueprintGraphs(Blueprint);
                ++OutGraphsIndexed;
                ++OutChanged;
            }
        }
        NoteAssetIndexInSync(true);
        if (OutChanged == 0)
        {
            return true;
        }
        // Full-walk updates and summaries can touch any record, so the whole document cache is
        // cleared rather than single keys.
        ClearSearchDocumentCache();
        return SaveAssetIndex();
    }

    // The index is loaded first because RefreshAssetIndex requires it; the changed count is
    // discarded, and only the summary counts reach the caller.
    TSharedPtr<FJsonObject> RefreshAndGetAssetIndex(const FString& Folder, int32& OutGraphsIndexed,
                                                    int32& OutGraphsPending)
    {
        LoadAssetIndex();
        int32 Changed = 0;
        return RefreshAssetIndex(Folder, true, Changed, OutGraphsIndexed, OutGraphsPending) ? CurrentAssetIndex()
                                                                                            : nullptr;
    }

    // The key is the Blueprint's object path, the same form as registry object paths. Work starts
    // from the existing record when there is one, so fields this code does not write stay as they
    // were. Both stamps get the package file's time stamp, which is what HasCurrentSummary
    // compares.
    void IndexBlueprintGraphs(const UBlueprint* Blueprint)
    {
        LoadAssetIndex();
        const FString Key = Blueprint->GetPathName();
        TSharedPtr<FJsonObject> Record = FindAssetRecord(Key);
        if (!Record)
        {
            Record = MakeShared<FJsonObject>();
        }
        const FString Modified = PackageFileTimeStamp(Blueprint->GetOutermost()->GetName());
        Record->SetStringField("modified", Modified);
        Record->SetStringField("graphsModified", Modified);
        Record->SetStringField("name", Blueprint->GetName());
        Record->SetStringField("class", Blueprint->GetClass()->GetPathName());
        Record->SetStringField("parent", Blueprint->ParentClass ? Blueprint->ParentClass->GetPathName() : FString());
        SummarizeBlueprintGraphs(Blueprint, Record);
        SetAssetRecord(Key, Record);
    }

    // Every array field is written even when empty, which replaces an earlier summary. The
    // description is written only when non-empty, so an earlier description survives a later empty
    // one. graphsIndexed is set last, after the links.
    void SummarizeBlueprintGraphs(const UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Record)
    {
        TArray<UEdGraph*> Graphs;
        Blueprint->GetAllGraphs(Graphs);
        FSummaryLists Lists;
        for (const UEdGraph* Graph : Graphs)
        {
            AddUnique(Lists.Functions, Graph->GetName());
            for (const UEdGraphNode* Node : Graph->Nodes)
            {
                SummarizeNode(Node, Lists);
            }
        }
        for (const FBPVariableDescription& Variable : Blueprint->NewVariables)
        {
            Lists.Variables.push_back(Variable.VarName.ToString());
        }
        if (Blueprint->SimpleConstructionScript)
        {
            for (const USCS_Node* Node : Blueprint->SimpleConstructionScript->GetAllNodes())
            {
                Lists.Components.push_back(Node->GetVariableName().ToString());
            }
        }
        Record->SetArrayField("functions", ToJsonArray(Lists.Functions));
        Record->SetArrayField("events", ToJsonArray(Lists.Events));
        Record->SetArrayField("variables", ToJsonArray(Lists.Variables));
        Record->SetArrayField("components", ToJsonArray(Lists.Components));
        Record->SetArrayField("nodes", ToJsonArray(Lists.Nodes));
        Record->SetArrayField("comments", ToJsonArray(Lists.Comments));
        if (!Blueprint->BlueprintDescription.empty())
        {
            Record->SetStringField("description", Str::Left(Blueprint->BlueprintDescription, MaxDescriptionChars));
        }
        Record->SetObjectField("links", CollectLinks(Blueprint, Graphs));
        Record->SetBoolField("graphsIndexed", true);
    }

    // The document is erased so the next ranked search rebuilds it from the new record. A failed
    // save is only logged; the in-memory index keeps the new record.
    void UpdateIndexAfterBlueprintEdit(const UBlueprint* Blueprint)
    {
        IndexBlueprintGraphs(Blueprint);
        SearchDocumentCache().Erase(Blueprint->GetPathName());
        if (!SaveAssetIndex())
        {
            UE_LOG(LogTemp, Error, "Ostrelle: failed writing Blueprint index");
        }
    }

    // A null Asset fails the Blueprint cast and then returns at the null check. For any other
    // asset, the record is updated from a registry entry built from the object, and the index is
    // saved only when UpdateAssetRecord reports a change. The document is erased even when nothing
    // changed.
    void RefreshIndexedAsset(const UObject* Asset)
    {
        if (const auto* Blueprint = Cast<const UBlueprint>(Asset))
        {
            UpdateIndexAfterBlueprintEdit(Blueprint);
            return;
        }
        if (!Asset)
        {
            return;
        }
        LoadAssetIndex();
        const FAssetData Entry(Asset);
        SearchDocumentCache().Erase(Entry.GetObjectPathString());
        if (UpdateAssetRecord(Entry) && !SaveAssetIndex())
        {
            UE_LOG(LogTemp, Error, "Ostrelle: failed writing Blueprint index");
        }
    }
}
