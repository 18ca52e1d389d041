#include "Bridge/KIVInstructionBlock.h"

#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVInstructionTexts.h"
#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "KIVCoding.h"
#include "Knowledge/KIVLive.h"
#include "Knowledge/KIVSkillStore.h"
#include "Runner/KIVConnectorEntries.h"

namespace
{
    constexpr const char* BlenderFile = "blender.json";
    constexpr const char* ProjectRulesKey = "projectRules";

    FString FullToolsetSection()
    {
        FString Section = KIVInstructionTexts::FullToolset;
        const TArray<FString> Skills = KIVEditor::ListSkillNames();
        if (!Skills.empty())
        {
            Section += KIVInstructionTexts::SkillsPrefix + Str::Join(Skills, ", ") + ".\n";
        }
        return Section;
    }

    FString ProjectRulesSection()
    {
        const FString LiveRules = KIVEditor::LivePrompt(ProjectRulesKey);
        if (!LiveRules.empty())
        {
            return LiveRules;
        }
        return FString(KIVInstructionTexts::CodeQuality) + KIVInstructionTexts::TokenEconomy;
    }
}

namespace KIVEditor
{
    FString BuildInstructionBlock(const FKIVBridgeInfo& Bridge)
    {
        FString Block = FString(KIVInstructionTexts::BeginMarker) + KIVInstructionTexts::MainGuide;
        Block += Bridge.bProtectedMode ? KIVInstructionTexts::ProtectedModeOn : KIVInstructionTexts::ProtectedModeOff;
        Block += "\n" + KIVCoding::Instructions() + "\n";
        if (Bridge.bEpic && !Bridge.bProtectedMode)
        {
            Block += FullToolsetSection();
        }
        Block += BlenderInstructions();
        Block += ConnectorInstructions();
        Block += ProjectRulesSection();
        return Block + KIVInstructionTexts::EndMarker;
    }

    FString BlenderInstructions()
    {
        const TSharedPtr<FJsonObject> Link = LoadJsonFile(ProjectDataDir(BlenderFile));
        int32 Port = 0;
        if (!Link || !Link->HasTypedField<EJson::Number>("port") || !Link->TryGetNumberField("port", Port) ||
            Port <= 0)
        {
            return FString();
        }
        return Str::Printf(KIVInstructionTexts::BlenderFormat, Port,
                           Link->GetStringField("exportDir").c_str());
    }
}
