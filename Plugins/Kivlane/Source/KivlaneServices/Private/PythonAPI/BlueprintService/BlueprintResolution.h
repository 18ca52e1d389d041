#pragma once
// Text-to-object resolution and node helpers shared by the Blueprint service's functions and its type
// parser. Nothing here logs; callers log their own failure lines. Game thread.
#include "Core/CoreTypes.h"
#include "PythonAPI/BlueprintServiceRecords.h"

class UBlueprint;
class UClass;
class UEdGraph;
class UEdGraphNode;
class UEdGraphPin;
class UObject;
class UScriptStruct;

namespace KIV
{
    // What the editor's asset library loads for a path: "/Game/A/B" or "/Game/A/B.B"; quiet, null when
    // nothing loads.
    UObject* LoadAssetByPath(const FString& AssetPath);
    // The event graph page for "EventGraph", else the first graph of that name (ignoring case) among
    // all graphs, nested ones included.
    UEdGraph* FindGraphByName(UBlueprint* Blueprint, const FString& GraphName);
    // Exact name, SKEL_ stripped, U/A prefixes, /Script/Engine, an asset path, then a Blueprint asset of
    // that name (trailing "_C" removed).
    UClass* ResolveClassByName(const FString& ClassName);
    // "/Game/Data/S_Item" is read as "/Game/Data/S_Item.S_Item".
    UScriptStruct* LoadScriptStructByPath(const FString& StructPath);
    // Letters and digits only, ASCII capitals lowered.
    FString NormalizeFunctionName(const FString& Name);
    // Equal normalised names, or equal once a leading "k2" is dropped from one (K2_DestroyActor).
    bool FunctionNamesMatch(const FString& A, const FString& B);
    // The generated class of the first Blueprint asset (exactly of the Blueprint class) named so, or
    // null; no other asset of that name is tried.
    UClass* FindBlueprintAssetClassByName(const FString& AssetName);

    // "Ubergraph", "Function", "Macro" or "DelegateSignature" by the Blueprint's list holding the graph;
    // Fallback for a graph in none of them (a nested graph).
    FString GraphKindOf(const UBlueprint* Blueprint, const UEdGraph* Graph, const char* Fallback);

    // A node's id: its GUID as 32 upper-case hexadecimal digits.
    FString NodeIdText(const UEdGraphNode* Node);
    FBlueprintPinInfo MakePinInfo(const UEdGraphPin* Pin);
    // Every pin, hidden ones included; all empty for a null node.
    FBlueprintNodeInfo MakeNodeInfo(const UEdGraphNode* Node);
    // 46 + 26 x the visible pins of the pin's direction before it.
    float EstimatePinOffsetY(const UEdGraphNode* Node, const UEdGraphPin* Pin);
    // A comment box added to the graph at (X, Y), at least 64 x 64; null for a null graph.
    UEdGraphNode* SpawnCommentNode(UEdGraph* Graph, const FString& Text, float X, float Y, float Width, float Height,
                                   float R, float G, float B, float A);

    // The service edits project content only: Blueprints whose package lies under "/Game/".
    bool IsEditableBlueprint(const UBlueprint* Blueprint);
    // The refusal text for a Blueprint outside "/Game/".
    FString NotEditableMessage(const FString& BlueprintPath);
}
