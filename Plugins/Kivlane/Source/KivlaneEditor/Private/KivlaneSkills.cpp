#include "KivlaneSkills.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Knowledge/KIVSkillStore.h"
#include "Objects/Reflection/Registration.h"
#include "Objects/Reflection/StaticFunctionRegistry.h"

IMPLEMENT_UCLASS(UKivlaneSkills, "/Script/KivlaneEditor", CLASS_None, [](TClassBuilder<UKivlaneSkills>& B) {
    StaticFunction(B, "ExportSkills", &UKivlaneSkills::ExportSkills)
        .Meta("ToolTip", "Every Kivlane skill file as {\"files\": {path: text}}, for the agent-skill system.");
    StaticFunction(B, "LibraryAssetSnapshot", &UKivlaneSkills::LibraryAssetSnapshot, "AssetPath")
        .Meta("Category", "Kivlane|Kivlane Memory")
        .Meta("ToolTip", "Read-only structural snapshot for Kivlane Memory; does not compile or save the source.");
    StaticFunction(B, "LibraryAssetTags", &UKivlaneSkills::LibraryAssetTags, "ObjectPath")
        .Meta("Category", "Kivlane|Kivlane Memory")
        .Meta("ToolTip", "KIVMemory: the Asset Registry tags of one asset, read from the package header without "
                         "loading it.\nAnimation, sound and effect facts (length, notifies, curves, emitters) for the library.");
})

FString UKivlaneSkills::ExportSkills()
{
    return KIVEditor::ExportSkillFiles();
}
