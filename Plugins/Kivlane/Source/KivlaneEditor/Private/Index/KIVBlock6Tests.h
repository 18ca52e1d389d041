#pragma once
// The small harness the project-knowledge self-tests share: they call the module's tools in-process
// through the agents' own path, read the answers, and make throw-away fixtures whose names carry a
// fresh id so repeated runs never collide.
#include "Core/CoreTypes.h"

class FJsonObject;
class UBlueprint;
class UClass;
class UObject;

namespace KIVBlock6Tests
{
    // Argument text that is not a JSON object reaches the tool as an empty object.
    TSharedPtr<FJsonObject> CallTool(const FString& ToolName, const FString& ArgumentText);
    // The text of the first content item; empty when there is none.
    FString ResultText(const TSharedPtr<FJsonObject>& Result);
    // Never null: the text as a JSON object, or an empty object.
    TSharedPtr<FJsonObject> ResultJson(const TSharedPtr<FJsonObject>& Result);
    bool IsErrorResult(const TSharedPtr<FJsonObject>& Result);
    // Eight upper-case hexadecimal digits of a new GUID.
    FString ShortId();
    // A normal Blueprint at Folder/Name, announced to the asset registry.
    UBlueprint* CreateTestBlueprint(const FString& Folder, const FString& Name, UClass* ParentClass);
    // Saves every given asset's package and has the registry scan the files at once.
    void SaveAndScanAssets(const TArray<UObject*>& Assets);
    // So that deleting the fixture asks nothing.
    void MarkPackageClean(UObject* Object);
    // The code-examples fixture tree under Root: Project/Source/Game (a spawner, its header, a timer) and
    // Engine/Source/Runtime/Fake (thirty files calling SpawnThing once each, and Other.cpp).
    void WriteCodeExampleFixtures(const FString& Root);
}
