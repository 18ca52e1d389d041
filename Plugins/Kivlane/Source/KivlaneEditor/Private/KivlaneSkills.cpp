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
})

FString UKivlaneSkills::ExportSkills()
{
    return KIVEditor::ExportSkillFiles();
}
