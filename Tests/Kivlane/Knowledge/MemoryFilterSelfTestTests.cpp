// The editor's memory filter test, run as the automation window runs it, against a scripted self-test
// module: which answers pass, and which checks fail for which faults. Then the real filter module on
// packages the engine itself wrote. The real filter over the engine's own content runs in the editor host
// under ctest (HostAutomation.MemoryFilter).
#include "LibraryTestFixture.h"

#include "Core/Automation/AutomationRunner.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Ticker/EngineLoop.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Knowledge/KIVLive.h"
#include "Knowledge/KIVSkillStore.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Python/PythonHooks.h"

namespace
{
    // The scripted self-test prints every answer but the last after the marker and returns the last.
    const char* const ScriptedSelfTest = "import json, os\n"
                                         "def run():\n"
                                         "    with open(os.path.join(os.path.dirname(__file__), 'answers.json')) as f:\n"
                                         "        answers = json.load(f)\n"
                                         "    for early in answers[:-1]:\n"
                                         "        print('kiv_filter_test:' + early)\n"
                                         "    return answers[-1]\n";

    // The defaults pass every check: rules match, 1130 compared, none unread, all 1130 agree,
    // Blueprint kept as null. Kept is spliced raw into the rules object, so it must be a complete
    // "Class": value pair. The arguments are passed in the format's own order.
    FString Answer(const FString& Texture = "texture", int32 Compared = 1130, int32 Unread = 0, int32 Agree = 1130,
                   const FString& Kept = "\"Blueprint\": null")
    {
        return Str::Printf("{\"rules\": {\"Texture2D\": \"%s\", \"StaticMesh\": \"static_mesh\", \"SkeletalMesh\": "
                           "\"skeletal_mesh\", \"MaterialInstanceConstant\": \"material\", \"AnimSequence\": null, "
                           "\"SoundWave\": null, \"NiagaraSystem\": null, \"MaterialParameterCollection\": null, "
                           "\"DA_TextureSet_C\": null, %s}, \"compared\": %d, \"decisionsDisagree\": [], "
                           "\"unreadHeaders\": %d, \"classAgrees\": %d, \"tags\": {}}",
                           Texture.c_str(), Kept.c_str(), Compared, Unread, Agree);
    }

    // A JSON array of the answers as texts.
    FString AnswersFile(const TArray<FString>& Answers)
    {
        // Each answer is stored as a JSON string, so a malformed answer such as "{not json"
        // reaches the self-test unchanged.
        FJsonArray Items;
        for (const FString& Text : Answers)
        {
            Items.push_back(MakeShared<FJsonValueString>(Text));
        }
        FString Out;
        FJsonSerializer::Serialize(Items, Out);
        return Out;
    }
}

class KivlaneMemoryFilterTest : public FPythonBridgeTest
{
protected:
    void SetUp() override
    {
        FPythonBridgeTest::SetUp();
        // Saved so TearDown can restore the real engine directory for later tests.
        SavedEngineDir = FPaths::EngineDir();
        FPaths::SetEngineDir(Root + "/Engine");
        std::filesystem::create_directories(Root + "/Engine/Content");
        ModuleDir = Root + "/Python";
        WriteFile(ModuleDir + "/kiv_memory_filter.py", "");
        WriteFile(ModuleDir + "/kiv_memory_filter_selftest.py", ScriptedSelfTest);
        // ModuleDir goes first on sys.path so these modules shadow any others, and no bytecode
        // cache is written beside them.
        Python("import sys; sys.dont_write_bytecode = True; sys.path.insert(0, r'" + ModuleDir + "')");
        KIVEditor::ResetLiveContent();
        KIVEditor::ResetSkillStore();
    }

    void TearDown() override
    {
        // Removing the path entry and popping the modules makes the next test import them afresh
        // from its own directory.
        Python("import sys\nsys.path[:] = [p for p in sys.path if p != r'" + ModuleDir + "']\n"
               "for name in ('kiv_memory_filter', 'kiv_memory_filter_selftest', '_kivt'): sys.modules.pop(name, None)\n"
               "sys.dont_write_bytecode = False");
        KIVEditor::ResetSkillStore();
        FPaths::SetEngineDir(SavedEngineDir);
        FPythonBridgeTest::TearDown();
    }

    void Python(const FString& Code)
    {
        FPythonCommandEx Command;
        Command.Command = Code;
        // A failed command stops only this helper; the calling test continues.
        ASSERT_TRUE(IPythonScriptPlugin::Get()->ExecPythonCommandEx(Command)) << Command.CommandResult;
    }

    // The failed checks of one run of the test, in order.
    TArray<FString> FailedChecks(const TArray<FString>& Answers, EAutomationTestResult* OutResult = nullptr)
    {
        // The answers are rewritten before every run, and the self-test module reads the file anew
        // each time.
        WriteFile(ModuleDir + "/answers.json", AnswersFile(Answers));
        // Exactly one automation test may match the name, or Tests.front() below is not the filter
        // test.
        const TArray<FAutomationTestInfo> Tests = FAutomationTestFramework::Get().GetMatchingTests("Kivlane.Memory.Filter");
        EXPECT_EQ(Tests.size(), 1u);
        FAutomationRunOptions Options;
        // Each frame ticks the engine loop by 1/60 s so the test's latent steps advance.
        Options.RunFrame = [] { FEngineLoop::Get().Tick(1.0f / 60.0f); };
        const FAutomationTestRunResult Run = FAutomationRunner::RunTest(Tests.front(), Options);
        if (OutResult)
        {
            *OutResult = Run.Result;
        }
        TArray<FString> Failed;
        for (const FAutomationExecutionEntry& Entry : Run.ExecutionInfo.Entries)
        {
            // Only error events count as failed checks, and they keep the order the test raised
            // them.
            if (Entry.Event.Type == EAutomationEventType::Error)
            {
                Failed.push_back(Entry.Event.Message);
            }
        }
        return Failed;
    }

    FString SavedEngineDir;
    FString ModuleDir;
};

TEST_F(KivlaneMemoryFilterTest, AnswersAndTheChecksTheyFail)
{
    // The thresholds follow from the cases. 1000 compared is not "thousands"; 12 unread of 1130 is
    // above 1 %, which would be 11.3; 1100 of 1130 agreeing is about 97.3 %, under 98 %. With two
    // answers, the printed one is overridden by the returned one.
    const struct
    {
        const char* Name;
        TArray<FString> Answers;
        TArray<FString> Failed;
    } Cases[] = {
        {"a sound answer", {Answer()}, {}},
        {"the last of two markers decides", {Answer(), "{not json"},
         {"Expected 'self-test answered: ' to be true."}},
        {"the last answer holds even after a bad one", {"{not json", Answer()}, {}},
        {"rules compare exactly", {Answer("Texture")},
         {"Texture2D is a texture: The two values are not equal.\n  Expected: texture\n  Actual: Texture"}},
        {"a kept class must be listed as null", {Answer("texture", 1130, 0, 1130, "\"Blueprint\": \"blueprint\"")},
         {"Expected 'Blueprint is kept' to be true."}},
        {"1,000 packages are not thousands", {Answer("texture", 1000, 0, 1000)},
         {"Expected 'thousands of engine packages compared' to be true."}},
        {"more than 1 % unread", {Answer("texture", 1130, 12, 1118)},
         {"Expected 'headers read (12 unread of 1130)' to be true."}},
        {"fewer than 98 % agree", {Answer("texture", 1130, 0, 1100)},
         {"Expected 'classes agree (1100 of 1130)' to be true."}},
    };
    for (const auto& Case : Cases)
    {
        // Seeded with Skipped so a case expecting Success passes only if the run reports it.
        EAutomationTestResult Result = EAutomationTestResult::Skipped;
        EXPECT_EQ(FailedChecks(Case.Answers, &Result), Case.Failed) << Case.Name;
        EXPECT_EQ(Result, Case.Failed.empty() ? EAutomationTestResult::Success : EAutomationTestResult::Fail) << Case.Name;
    }
}

TEST_F(KivlaneMemoryFilterTest, WithoutPythonOnlyThatCheckFails)
{
    // Reset before the test ends because TearDown itself runs Python commands.
    StandIn::Hooks::Get<FPythonHooks>().bInterpreterNotReady = true;
    EXPECT_EQ(FailedChecks({Answer()}), TArray<FString>{"Expected 'Unreal Python available' to be true."});
    // The fixture's own clean-up runs Python.
    StandIn::Hooks::Get<FPythonHooks>().bInterpreterNotReady = false;
}

TEST_F(KivlaneMemoryFilterTest, TagChecksRunOnlyWhenASkillIsInstalled)
{
    const FString NoTags = Answer();
    // With no skill installed, an answer with empty tags still passes.
    EXPECT_EQ(FailedChecks({NoTags}), TArray<FString>{}) << "no skill: the tags are not examined";

    AddProjectPlugin("Kivlane", true);
    WriteFile(ProjectDir + "/Plugins/Kivlane/Content/Skills/blueprints/SKILL.md", "Blueprint graphs");
    // The store is reset so it rescans and sees the SKILL.md just written.
    KIVEditor::ResetSkillStore();
    ASSERT_FALSE(KIVEditor::ListSkillNames().empty());
    EXPECT_EQ(FailedChecks({NoTags}), (TArray<FString>{"Expected 'an engine animation has Asset Registry tags' to be true.",
                                                       "Expected 'an engine sound has Asset Registry tags' to be true."}));
    const FString WithTags = Str::Replace(NoTags, "\"tags\": {}",
                                          "\"tags\": {\"AnimSequence\": [\"skeleton\", \"Number of Frames\"], \"SoundWave\": [\"Duration\"]}");
    EXPECT_EQ(FailedChecks({WithTags}), TArray<FString>{});
    // Renaming "Number of Frames" to "SequenceLength" leaves tags present but fails the
    // skeleton-and-frame-count check alone.
    const FString NoFrames = Str::Replace(WithTags, "\"Number of Frames\"", "\"SequenceLength\"");
    EXPECT_EQ(FailedChecks({NoFrames}), TArray<FString>{"Expected 'animation facts include the skeleton and frame count' to be true."});
}

TEST_F(KivlaneMemoryFilterTest, SkippedWhereNoEngineContentIs)
{
    // An empty engine directory means no engine content, so the run must skip without raising any
    // error.
    FPaths::SetEngineDir(FString());
    // Seeded with Fail so only a reported Skipped can pass.
    EAutomationTestResult Result = EAutomationTestResult::Fail;
    EXPECT_EQ(FailedChecks({Answer()}, &Result), TArray<FString>{});
    EXPECT_EQ(Result, EAutomationTestResult::Skipped);
}

// The shipped filter module, on the library fixture's Python path.
class KivlaneMemoryFilterModule : public FLibraryTest
{
protected:
    void TearDown() override
    {
        // Popped so a later test imports the module afresh.
        Python("import sys; sys.modules.pop('kiv_memory_filter', None)");
        FLibraryTest::TearDown();
    }
};

// The real module must report the same class as the asset registry, the class name, and a
// category: null for Blueprint, "static_mesh" for StaticMesh. Only the Blueprint header carries a
// ParentClass tag. Both the truncated file and the missing file read as None.
TEST_F(KivlaneMemoryFilterModule, ReadsTheHeadersTheEngineWritesAsTheRegistryDoes)
{
    UBlueprint* Gate = FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), CreatePackage("/Game/Filter/BP_Gate"),
                                                               FName("BP_Gate"), BPTYPE_Normal);
    UObject* Rock = NewObject<UObject>(CreatePackage("/Game/Filter/SM_Rock"), FindObject<UClass>(nullptr, "/Script/Engine.StaticMesh"),
                                       FName("SM_Rock"), RF_Public | RF_Standalone);
    ASSERT_TRUE(Gate && Rock);
    for (UObject* Asset : {static_cast<UObject*>(Gate), Rock})
    {
        ASSERT_TRUE(UPackage::SavePackage(Asset->GetOutermost(), Asset, nullptr, FSavePackageArgs()));
    }
    // The text stops mid-key, so this header cannot be parsed.
    WriteFile(ProjectDir + "/Content/Filter/Cut.uasset", "{\"format\": \"StandInPackage\", \"summ");

    const FPythonCommandEx Run = Python(
        "import json, kiv_memory_filter as f, unreal\n"
        "r = unreal.AssetRegistryHelpers\n"
        "out = {}\n"
        "for path in r.get_assets_by_path('/Game/Filter', False):\n"
        "    package, name = path.split('.')\n"
        "    h = f.read_header(r.get_package_filename(package))\n"
        "    out[name] = [h['class'] == r.get_asset_class_path(path), f.class_name(h['class']), f.category(h['class']),\n"
        "                 'ParentClass' in h['tags']]\n"
        "out['cut'] = f.read_header(" + Quoted(ProjectDir + "/Content/Filter/Cut.uasset") + ")\n"
        "out['missing'] = f.read_header(" + Quoted(ProjectDir + "/Content/Filter/None.uasset") + ")\n"
        "print(json.dumps(out, sort_keys=True))");
    ASSERT_FALSE(Run.LogOutput.empty());
    // sort_keys fixes the key order, so the whole line can be compared exactly.
    EXPECT_EQ(Run.LogOutput[0].Output, "{\"BP_Gate\": [true, \"Blueprint\", null, true], \"SM_Rock\": [true, \"StaticMesh\", "
                                       "\"static_mesh\", false], \"cut\": null, \"missing\": null}");
}
