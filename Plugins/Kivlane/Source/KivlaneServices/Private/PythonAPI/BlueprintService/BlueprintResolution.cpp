/*
 * Resolves text into editor objects and describes graph nodes as plain records. Asset paths, class
 * names, struct paths and graph names are each matched through a fixed order of attempts, and the
 * first hit is returned. Class lookup goes through loaded classes before loading Blueprint assets.
 * Pins and nodes are copied field by field into the service's record types. Comment boxes are
 * created and given their position, size and colour. Whether a Blueprint may be changed depends
 * only on its package path.
 */
#include "PythonAPI/BlueprintService/BlueprintResolution.h"

#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/EdGraph/EdGraphNode_Comment.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Objects/UObject/ScriptStruct.h"

#include <algorithm>

namespace
{
    // Compared case-sensitively against the package name, so "/game/..." or "/Engine/..." packages
    // do not count as project content.
    const char* const ProjectContentRoot = "/Game/";

    // The null outer makes Path act as a full object path, such as "/Script/Engine.Actor".
    UClass* FindClassAt(const FString& Path) { return FindObject<UClass>(nullptr, Path); }

    UClass* FindFirstClass(const FString& Name)
    {
        // NativeFirst prefers a native class when several loaded classes share the name.
        return FindFirstObject<UClass>(Name, EFindFirstObjectOptions::NativeFirst);
    }

    // Only a Blueprint's generated class or a class asset itself.
    UClass* ClassOfAsset(UObject* Asset)
    {
        // A Blueprint yields its generated class, which is null if it has never been compiled; any
        // other non-class asset yields null.
        if (const UBlueprint* Blueprint = Cast<UBlueprint>(Asset))
        {
            return Blueprint->GeneratedClass;
        }
        return Cast<UClass>(Asset);
    }

    // Steps 2 to 4 of the class lookup: loaded classes by name, by prefixed name, under /Script/Engine.
    UClass* FindLoadedClass(const FString& Name)
    {
        // A name that already starts with U (or A) does not get that same letter added again. The
        // other letter is still tried, so "UThing" also tries "AUThing".
        const bool bHasU = Str::StartsWith(Name, "U", ESearchCase::CaseSensitive);
        const bool bHasA = Str::StartsWith(Name, "A", ESearchCase::CaseSensitive);
        if (UClass* Found = FindFirstClass(Name))
        {
            return Found;
        }
        // Example "StaticMesh" tries "StaticMesh", "UStaticMesh" and "AStaticMesh" by name. It
        // then tries "/Script/Engine.StaticMesh", ".AStaticMesh" and ".UStaticMesh" by path. Note
        // that A comes before U on the path side.
        if (UClass* Found = bHasU ? nullptr : FindFirstClass("U" + Name))
        {
            return Found;
        }
        if (UClass* Found = bHasA ? nullptr : FindFirstClass("A" + Name))
        {
            return Found;
        }
        if (UClass* Found = FindClassAt("/Script/Engine." + Name))
        {
            return Found;
        }
        if (UClass* Found = bHasA ? nullptr : FindClassAt("/Script/Engine.A" + Name))
        {
            return Found;
        }
        return bHasU ? nullptr : FindClassAt("/Script/Engine.U" + Name);
    }
}

namespace KIV
{
    UObject* LoadAssetByPath(const FString& AssetPath)
    {
        // An empty path returns null before any load is attempted.
        if (AssetPath.empty())
        {
            return nullptr;
        }
        // Any dot anywhere means the text is used as an object path unchanged. Otherwise the asset
        // name is the last path element, so "/Game/A/B" becomes "/Game/A/B.B".
        const FString ObjectPath = Str::Contains(AssetPath, ".")
                                       ? AssetPath
                                       : AssetPath + "." + FPackageName::GetLongPackageAssetName(AssetPath);
        // The quiet flags keep a failed load from printing warnings; the caller sees only null.
        return StaticLoadObject(UObject::StaticClass(), nullptr, ObjectPath, nullptr, LOAD_NoWarn | LOAD_Quiet);
    }

    UEdGraph* FindGraphByName(UBlueprint* Blueprint, const FString& GraphName)
    {
        if (!Blueprint)
        {
            return nullptr;
        }
        // This shortcut compares FNames, so it matches only a page whose name equals the schema's
        // event graph name. If none does, the case-insensitive search below still runs.
        if (Str::EqualsIgnoreCase(GraphName, "EventGraph"))
        {
            for (UEdGraph* Page : Blueprint->UbergraphPages)
            {
                if (Page && Page->GetFName() == UEdGraphSchema_K2::GN_EventGraph)
                {
                    return Page;
                }
            }
        }
        TArray<UEdGraph*> Graphs;
        // GetAllGraphs also returns nested graphs, so a nested graph can win over a top-level one
        // that comes later in this order.
        Blueprint->GetAllGraphs(Graphs);
        for (UEdGraph* Graph : Graphs)
        {
            if (Graph && Str::EqualsIgnoreCase(Graph->GetName(), GraphName))
            {
                return Graph;
            }
        }
        return nullptr;
    }

    UClass* ResolveClassByName(const FString& ClassName)
    {
        if (ClassName.empty())
        {
            return nullptr;
        }
        // Skeleton class names map to the real class: "SKEL_BP_Enemy_C" is searched as
        // "BP_Enemy_C".
        const FString Name = Str::StartsWith(ClassName, "SKEL_", ESearchCase::CaseSensitive) ? Str::RightChop(ClassName, 5)
                                                                                              : ClassName;
        if (UClass* Found = FindLoadedClass(Name))
        {
            return Found;
        }
        // An object path such as "/Game/BP/BP_Enemy.BP_Enemy_C" is cut at its first dot to
        // "/Game/BP/BP_Enemy". That is reloaded as "/Game/BP/BP_Enemy.BP_Enemy" and its generated
        // class is returned.
        if (Str::StartsWith(Name, "/"))
        {
            const size_t Dot = Name.find('.');
            if (UClass* Found = ClassOfAsset(LoadAssetByPath(Name.substr(0, Dot))))
            {
                return Found;
            }
        }
        // "BP_Enemy_C" becomes "BP_Enemy" for the registry search, which matches asset names and
        // not class names.
        const FString Base = Str::EndsWith(Name, "_C", ESearchCase::CaseSensitive) ? Str::LeftChop(Name, 2) : Name;
        // A path that failed to load stops here rather than being sent on as an asset name.
        if (Base.empty() || Str::Contains(Base, "/"))
        {
            return nullptr;
        }
        return FindBlueprintAssetClassByName(Base);
    }

    UClass* FindBlueprintAssetClassByName(const FString& AssetName)
    {
        TArray<FAssetData> Assets;
        // The false argument limits results to assets whose class is exactly UBlueprint. GetAsset
        // below loads the asset if it is not already in memory.
        IAssetRegistry::Get().GetAssetsByClass(FTopLevelAssetPath(UBlueprint::StaticClass()), Assets, false);
        for (const FAssetData& Asset : Assets)
        {
            if (Asset.AssetName == FName(AssetName))
            {
                const UBlueprint* Blueprint = Cast<UBlueprint>(Asset.GetAsset());
                return Blueprint ? Blueprint->GeneratedClass : nullptr;
            }
        }
        return nullptr;
    }

    UScriptStruct* LoadScriptStructByPath(const FString& StructPath)
    {
        if (StructPath.empty())
        {
            return nullptr;
        }
        const uint32 Quiet = LOAD_NoWarn | LOAD_Quiet;
        // Tries the text as given first, so a full "Package.Struct" path or an already-valid path
        // is loaded without changes.
        if (UScriptStruct* Found = LoadObject<UScriptStruct>(nullptr, StructPath, nullptr, Quiet))
        {
            return Found;
        }
        // A path that already has a dot is not given a second suffix.
        if (Str::Contains(StructPath, "."))
        {
            return nullptr;
        }
        // Example "/Game/Data/S_Item" gives the segment "S_Item". A path ending in "/" gives an
        // empty segment and returns null.
        const FString Segment = StructPath.substr(StructPath.rfind('/') == FString::npos ? 0 : StructPath.rfind('/') + 1);
        return Segment.empty() ? nullptr : LoadObject<UScriptStruct>(nullptr, StructPath + "." + Segment, nullptr, Quiet);
    }

    FString NormalizeFunctionName(const FString& Name)
    {
        FString Normalized;
        // Example "K2_Destroy Actor" becomes "k2destroyactor".
        for (const char C : Name)
        {
            // Bytes of multi-byte characters are kept as they are: only ASCII punctuation and blanks go.
            if (static_cast<unsigned char>(C) >= 0x80 || Str::IsAlnum(static_cast<char32_t>(C)))
            {
                Normalized += Str::ToLowerAscii(C);
            }
        }
        return Normalized;
    }

    bool FunctionNamesMatch(const FString& A, const FString& B)
    {
        const FString KeyA = NormalizeFunctionName(A);
        const FString KeyB = NormalizeFunctionName(B);
        // Names that contain no letters or digits never match anything, not even each other.
        if (KeyA.empty() || KeyB.empty())
        {
            return false;
        }
        const auto DropsToOther = [](const FString& Prefixed, const FString& Other) {
            // Example: "K2_DestroyActor" and "DestroyActor" normalise to "k2destroyactor" and
            // "destroyactor". Dropping "k2" from the first makes them equal.
            return Str::StartsWith(Prefixed, "k2") && Prefixed.substr(2) == Other;
        };
        return KeyA == KeyB || DropsToOther(KeyA, KeyB) || DropsToOther(KeyB, KeyA);
    }

    FString GraphKindOf(const UBlueprint* Blueprint, const UEdGraph* Graph, const char* Fallback)
    {
        // Blueprint is dereferenced without a check, so callers must pass a non-null one. If a
        // graph appears in several lists, the first list here decides its kind.
        const std::pair<const TArray<UEdGraph*>*, const char*> Lists[] = {{&Blueprint->UbergraphPages, "Ubergraph"},
                                                                          {&Blueprint->FunctionGraphs, "Function"},
                                                                          {&Blueprint->MacroGraphs, "Macro"},
                                                                          {&Blueprint->DelegateSignatureGraphs, "DelegateSignature"}};
        for (const auto& [List, Kind] : Lists)
        {
            if (std::find(List->begin(), List->end(), Graph) != List->end())
            {
                return Kind;
            }
        }
        return Fallback;
    }

    // A null node gives an empty string rather than a GUID.
    FString NodeIdText(const UEdGraphNode* Node) { return Node ? Node->NodeGuid.ToString(EGuidFormats::Digits) : FString(); }

    FBlueprintPinInfo MakePinInfo(const UEdGraphPin* Pin)
    {
        FBlueprintPinInfo Info;
        // Pin must be non-null; every field is read unchecked.
        Info.PinName = Pin->PinName.ToString();
        Info.PinType = Pin->PinType.PinCategory.ToString();
        Info.bIsInput = Pin->Direction == EGPD_Input;
        Info.bIsConnected = !Pin->LinkedTo.empty();
        Info.DefaultValue = Pin->DefaultValue;
        const bool bSoft = Pin->PinType.PinCategory == UEdGraphSchema_K2::PC_SoftObject ||
                           Pin->PinType.PinCategory == UEdGraphSchema_K2::PC_SoftClass;
        // A real object default is reported by its path. Soft references keep their target as text
        // in DefaultValue, so that text is copied instead. Otherwise DefaultObject stays as the
        // record built it.
        if (Pin->DefaultObject)
        {
            Info.DefaultObject = Pin->DefaultObject->GetPathName();
        }
        else if (bSoft)
        {
            Info.DefaultObject = Pin->DefaultValue;
        }
        return Info;
    }

    FBlueprintNodeInfo MakeNodeInfo(const UEdGraphNode* Node)
    {
        FBlueprintNodeInfo Info;
        if (!Node)
        {
            return Info;
        }
        Info.NodeId = NodeIdText(Node);
        Info.NodeType = Node->GetClass()->GetName();
        Info.NodeTitle = Node->GetNodeTitle(ENodeTitleType::FullTitle).ToString();
        Info.PosX = static_cast<float>(Node->NodePosX);
        Info.PosY = static_cast<float>(Node->NodePosY);
        // PinNames and Pins are filled together and skip the same null pins, so index i refers to
        // the same pin in both lists.
        for (const UEdGraphPin* Pin : Node->Pins)
        {
            if (Pin)
            {
                Info.PinNames.push_back(Pin->PinName.ToString());
                Info.Pins.push_back(MakePinInfo(Pin));
            }
        }
        return Info;
    }

    float EstimatePinOffsetY(const UEdGraphNode* Node, const UEdGraphPin* Pin)
    {
        int32 Before = 0;
        // Counts pins listed before Pin that face the same way and are not hidden. If Pin is not
        // on the node, every such pin is counted.
        for (const UEdGraphPin* Other : Node->Pins)
        {
            if (Other == Pin)
            {
                break;
            }
            if (Other && !Other->bHidden && Other->Direction == Pin->Direction)
            {
                ++Before;
            }
        }
        // Example: the third visible input pin has Before = 2, giving 2 × 26 + 46 = 98.
        return static_cast<float>(Before * 26 + 46);
    }

    UEdGraphNode* SpawnCommentNode(UEdGraph* Graph, const FString& Text, float X, float Y, float Width, float Height,
                                   float R, float G, float B, float A)
    {
        if (!Graph)
        {
            return nullptr;
        }
        UEdGraphNode_Comment* Comment = NewObject<UEdGraphNode_Comment>(Graph, NAME_None, RF_Transactional);
        // The node is added to the graph before it gets its GUID and placement setup. The two
        // false arguments leave it unmarked as user-placed and unselected.
        Graph->AddNode(Comment, false, false);
        Comment->CreateNewGuid();
        Comment->PostPlacedNewNode();
        Comment->AllocateDefaultPins();
        // Position, size, text and colour are assigned after PostPlacedNewNode, so these are the
        // values the returned node holds.
        Comment->NodePosX = static_cast<int32>(X);
        Comment->NodePosY = static_cast<int32>(Y);
        // Sizes below 64 are raised to 64, and the float-to-int conversion truncates: a width of
        // 10 becomes 64 and 99.9 becomes 99.
        Comment->NodeWidth = static_cast<int32>(std::max(Width, 64.f));
        Comment->NodeHeight = static_cast<int32>(std::max(Height, 64.f));
        Comment->NodeComment = Text;
        Comment->CommentColor = FLinearColor(R, G, B, A);
        return Comment;
    }

    bool IsEditableBlueprint(const UBlueprint* Blueprint)
    {
        // A null Blueprint is never editable. The test uses the outermost package name, such as
        // "/Game/BP/BP_Enemy".
        return Blueprint && Str::StartsWith(Blueprint->GetOutermost()->GetName(), ProjectContentRoot,
                                            ESearchCase::CaseSensitive);
    }

    FString NotEditableMessage(const FString& BlueprintPath)
    {
        return Str::Printf("Blueprint '%s' is not project content under %s; only those Blueprints can be changed",
                           BlueprintPath.c_str(), ProjectContentRoot);
    }
}
