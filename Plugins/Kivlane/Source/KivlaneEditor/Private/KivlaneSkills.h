#pragma once
// The reflected class of the package /Script/KivlaneEditor: the editor's Python reads the installed
// skill packs through it, and the plug-in's Content/Python/init_unreal.py hands them to the engine's
// agent-skill system.
#include "Objects/UObject/Object.h"

class UKivlaneSkills : public UObject
{
    DECLARE_UCLASS(UKivlaneSkills, UObject)
public:
    // JSON text: [{"name", "description", "instructions"}] of every installed skill pack.
    static FString ExportSkills();
    // Kivlane Memory reads assets through these two (bodies in Knowledge/KIVLibraryAssetSnapshot.cpp).
    static FString LibraryAssetSnapshot(const FString& AssetPath);
    static FString LibraryAssetTags(const FString& ObjectPath);
};
