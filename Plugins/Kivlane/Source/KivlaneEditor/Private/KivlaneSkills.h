#pragma once
// The reflected class of the package /Script/KivlaneEditor: the editor's Python reads the skill files
// through it, and the plug-in's Content/Python/init_unreal.py hands them to the engine's agent-skill
// system.
#include "Objects/UObject/Object.h"

class UKivlaneSkills : public UObject
{
    DECLARE_UCLASS(UKivlaneSkills, UObject)
public:
    // Condensed JSON {"files": {path: text}} of the whole skill store; empty text when it holds nothing.
    static FString ExportSkills();
    // Kivlane Memory reads assets through these two (bodies in Knowledge/KIVLibraryAssetSnapshot.cpp).
    static FString LibraryAssetSnapshot(const FString& AssetPath);
    static FString LibraryAssetTags(const FString& ObjectPath);
};
