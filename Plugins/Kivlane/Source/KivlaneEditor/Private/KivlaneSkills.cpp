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
