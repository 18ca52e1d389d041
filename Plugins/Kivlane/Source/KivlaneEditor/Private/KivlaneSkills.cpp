#include "KivlaneSkills.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Objects/Reflection/Registration.h"
#include "Objects/Reflection/StaticFunctionRegistry.h"
#include "Placeholders/KIVPlaceholders.h"

IMPLEMENT_UCLASS(UKivlaneSkills, "/Script/KivlaneEditor", CLASS_None, [](TClassBuilder<UKivlaneSkills>& B) {
    StaticFunction(B, "ExportSkills", &UKivlaneSkills::ExportSkills)
        .Meta("ToolTip", "The installed Kivlane skill packs, for the agent-skill system.");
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
    FJsonArray Entries;
    for (const FKIVSkillPack& Pack : KIVEditor::ListSkillPacks())
    {
        TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("name", Pack.Name);
        Entry->SetStringField("description", Pack.Description);
        Entry->SetStringField("instructions", Pack.Instructions);
        Entries.push_back(MakeShared<FJsonValueObject>(Entry));
    }
    FString Text;
    FJsonSerializer::Serialize(Entries, Text, EJsonPrintPolicy::Condensed);
    return Text;
}
