// The plug-in's Python start-up: init_unreal.py reads the skill packs through the reflected class of
// /Script/KivlaneEditor and registers them with the engine's agent-skill system.
#include "PythonBridgeTest.h"

#include "Core/Logging/LogCapture.h"
#include "KivlaneEditorModule.h"
#include "KivlaneSkills.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Support/TestSourceTree.h"

#include <filesystem>

using KivlaneBridgePluginInitScript = FPythonBridgeTest;

TEST_F(KivlaneBridgePluginInitScript, RegistersTheExportedSkillPacks)
{
    EXPECT_EQ(UKivlaneSkills::StaticClass(), FindObject<UClass>(nullptr, "/Script/KivlaneEditor.KivlaneSkills"));
    EXPECT_EQ(UKivlaneSkills::ExportSkills(), "[]") << "no skill pack is installed in this build";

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
}
