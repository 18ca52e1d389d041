// The plug-in's Python start-up: init_unreal.py reads the skill packs through the reflected class of
// /Script/KivlaneEditor and registers them with the engine's agent-skill system.
#include "PythonBridgeTest.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Modules/ModuleManager.h"
#include "Editor/MCP/ToolsetRegistry.h"
#include "KivlaneEditorModule.h"
#include "KivlaneSkills.h"
#include "Knowledge/KIVSkillStore.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Support/TestSourceTree.h"

#include <algorithm>
#include <filesystem>

using KivlaneBridgePluginInitScript = FPythonBridgeTest;

TEST_F(KivlaneBridgePluginInitScript, RegistersTheExportedSkillPacks)
{
    EXPECT_EQ(UKivlaneSkills::StaticClass(), FindObject<UClass>(nullptr, "/Script/KivlaneEditor.KivlaneSkills"));
    EXPECT_EQ(UKivlaneSkills::ExportSkills(), "") << "a plug-in without Content/Skills has no skills";

    // Nothing runs while the plug-in has no start-up script.
    FLogCapture Log;
    KIVEditor::RunPluginInitScript();
    EXPECT_EQ(Log.Count("skill pack(s) registered", "LogPython"), 0);

    AddProjectPlugin("Kivlane", true);
    const FString Script = ProjectPath("Plugins/Kivlane/Content/Python/init_unreal.py");
    std::filesystem::create_directories(std::filesystem::path(Script).parent_path());
    std::filesystem::copy_file(KivTest::SourceRoot() / "Plugins/Kivlane/Content/Python/init_unreal.py", Script);
    KIVEditor::RunPluginInitScript();
    EXPECT_EQ(Log.Count("Kivlane: 0 skill pack(s) registered.", "LogPython"), 1);
    EXPECT_EQ(Log.Count("Error", "LogPython"), 0);

    // A skill of the plug-in's folder reaches the agent-skill system with its description; its reference
    // docs and loose files do not make skills.
    ASSERT_NE(FModuleManager::Get().LoadModule(UToolsetRegistry::ModuleName), nullptr);
    WriteFile(ProjectPath("Plugins/Kivlane/Content/Skills/kiv-test-alpha/SKILL.md"), "# Alpha\nDescription:  Alpha things \n");
    WriteFile(ProjectPath("Plugins/Kivlane/Content/Skills/kiv-test-alpha/references/more.md"), "more");
    WriteFile(ProjectPath("Plugins/Kivlane/Content/Skills/loose.md"), "loose");
    KIVEditor::ResetSkillStore();
    KIVEditor::RunPluginInitScript();
    KIVEditor::ResetSkillStore();
    EXPECT_EQ(Log.Count("Kivlane: 1 skill pack(s) registered.", "LogPython"), 1);
    EXPECT_EQ(Log.Count("Error", "LogPython"), 0);
    const TArray<FAgentSkillInfo> Skills = UToolsetRegistry::GetSkills();
    const auto Alpha = std::find_if(Skills.begin(), Skills.end(), [](const FAgentSkillInfo& Skill) { return Skill.Name == "kiv-test-alpha"; });
    ASSERT_NE(Alpha, Skills.end());
    EXPECT_EQ(Alpha->Description, "Alpha things");
    EXPECT_EQ(Alpha->Instructions, "# Alpha\nDescription:  Alpha things \n");
}
