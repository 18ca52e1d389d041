// The verification line of an agent run, from real Blueprints the "agent" changed while the fake program
// ran: compiled cleanly, left with a compile error, edited but never compiled, or compiled but not
// saved, with and without a scenario report proving the result afterwards. The level is the first
// matching row of the precedence table.
#include "Core/Json/JsonValue.h"
#include "Core/Misc/Guid.h"
#include "Editor/World/Actor.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/K2/K2Node_Variable.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Runner/KIVRunVerification.h"
#include "RunnerFixture.h"

namespace
{
    using KIVRunnerTest::FRunnerFixture;

    // What the run does to one Blueprint.
    enum class EEdit
    {
        CompiledAndSaved,
        CompileError,
        NotCompiled,
        CompiledNotSaved,
    };

    enum class EScenario
    {
        None,
        Passed,
        PassedMultiplayer,
    };

    struct FCase
    {
        const char* Name;
        std::vector<EEdit> Edits;
        EScenario Scenario;
        const char* Level;
        // blueprintsChanged, blueprintsWithErrors, blueprintsNotCompiled, blueprintsUnsaved
        std::array<int, 4> Counts;
    };

    // The test lists show the name, not the bytes of the row.
    void PrintTo(const FCase& Case, std::ostream* Out)
    {
        *Out << Case.Name;
    }

    class FVerificationLevels : public FRunnerFixture, public testing::WithParamInterface<FCase>
    {
    protected:
        std::vector<UBlueprint*> Blueprints;

        void TearDown() override
        {
            // The run's edits stay in memory: leave no dirty package for the next test's start gate.
            for (UBlueprint* Blueprint : Blueprints)
            {
                Blueprint->GetOutermost()->SetDirtyFlag(false);
            }
            FRunnerFixture::TearDown();
        }

        // A saved, compiled Actor Blueprint of the project, as the run finds it.
        UBlueprint* SavedBlueprint()
        {
            const FString Name = "BP_Level_" + Str::Left(FGuid::NewGuid().ToString(), 8);
            UPackage* Package = CreatePackage("/Game/Levels/" + Name);
            UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), Package, FName(Name), BPTYPE_Normal);
            EXPECT_NE(Blueprint, nullptr);
            EXPECT_TRUE(UPackage::SavePackage(Package, Blueprint, nullptr, FSavePackageArgs()));
            EXPECT_FALSE(Package->IsDirty());
            Blueprints.push_back(Blueprint);
            return Blueprint;
        }

        static void Save(UBlueprint* Blueprint)
        {
            EXPECT_TRUE(UPackage::SavePackage(Blueprint->GetOutermost(), Blueprint, nullptr, FSavePackageArgs()));
        }

        static void Apply(UBlueprint* Blueprint, EEdit Edit)
        {
            FEdGraphPinType Bool;
            Bool.PinCategory = UEdGraphSchema_K2::PC_Boolean;
            ASSERT_TRUE(FBlueprintEditorUtils::AddMemberVariable(Blueprint, "bOpen", Bool));
            if (Edit == EEdit::CompileError)
            {
                FGraphNodeCreator<UK2Node_VariableGet> Creator(*Blueprint->UbergraphPages.front());
                Creator.MakeNode(false)->VariableReference.SetSelfMember("NoSuchVariable");
                Creator.Finalize();
            }
            if (Edit != EEdit::NotCompiled)
            {
                FKismetEditorUtilities::CompileBlueprint(Blueprint);
            }
            if (Edit != EEdit::CompiledNotSaved)
            {
                Save(Blueprint);
            }
        }

        void WriteScenario(EScenario Scenario) const
        {
            const FString Path = KIVEditor::ScenarioReportsDir() + "/arena.json";
            if (Scenario == EScenario::PassedMultiplayer)
            {
                ASSERT_TRUE(KIVEditor::WriteTestNetResult(Path, "passed"));
            }
            else if (Scenario == EScenario::Passed)
            {
                WriteFile(Path, "{\"status\":\"passed\",\"finishedAtIso\":\"" + FDateTime::UtcNow().ToIso8601() +
                                    "\",\"multiplayerVerified\":false}");
                KIVEditor::NoteScenarioReportWritten(Path);
            }
        }
    };

    TEST_P(FVerificationLevels, FirstMatchingRowDecides)
    {
        const FCase& Case = GetParam();
        std::vector<UBlueprint*> Targets;
        for (size_t Index = 0; Index < Case.Edits.size(); ++Index)
        {
            Targets.push_back(SavedBlueprint());
        }
        const FString Go = Temp / "go";
        UsePrograms(FakeProgram("claude", "while [ ! -e '" + Go + "' ]; do sleep 0.02; done\n" +
                                              Prints({KIVRunnerTest::ClaudeInit, KIVRunnerTest::ClaudeSuccess})));
        StartRun(Request("claude", "agent"));

        // The agent's work, while its program runs.
        for (size_t Index = 0; Index < Case.Edits.size(); ++Index)
        {
            Apply(Targets[Index], Case.Edits[Index]);
        }
        WriteScenario(Case.Scenario);
        WriteFile(Go, "");
        RunToEnd();

        const FKIVRunEvent Verification = Last("verification");
        EXPECT_EQ(Verification->GetStringField("level"), Case.Level);
        const TSharedPtr<FJsonObject> Evidence = Verification->GetObjectField("evidence");
        ASSERT_TRUE(Evidence);
        const std::array<int, 4> Counts = {
            static_cast<int>(Evidence->GetNumberField("blueprintsChanged")),
            static_cast<int>(Evidence->GetNumberField("blueprintsWithErrors")),
            static_cast<int>(Evidence->GetNumberField("blueprintsNotCompiled")),
            static_cast<int>(Evidence->GetNumberField("blueprintsUnsaved")),
        };
        EXPECT_EQ(Counts, Case.Counts);

        std::vector<FString> Broken;
        for (const TSharedPtr<FJsonValue>& Value : Evidence->GetArrayField("brokenBlueprints"))
        {
            Broken.push_back(Value->AsString());
        }
        std::vector<FString> Expected;
        for (size_t Index = 0; Index < Case.Edits.size(); ++Index)
        {
            if (Case.Edits[Index] == EEdit::CompileError)
            {
                Expected.push_back(Targets[Index]->GetPathName());
            }
        }
        EXPECT_EQ(Broken, Expected);
        EXPECT_EQ(RunRecord()->GetStringField("verification"), Case.Level);
    }

    using enum EEdit;
    const FCase Cases[] = {
        {"CompiledCleanly", {CompiledAndSaved}, EScenario::None, "compiled", {1, 0, 0, 0}},
        {"CompileError", {CompileError}, EScenario::None, "failed_checks", {1, 1, 0, 0}},
        {"EditedNotCompiled", {NotCompiled}, EScenario::None, "not_compiled", {1, 0, 1, 0}},
        {"CompiledNotSaved", {CompiledNotSaved}, EScenario::None, "compiled", {1, 0, 0, 1}},
        {"OneOfTwoNotCompiled", {CompiledAndSaved, NotCompiled}, EScenario::None, "not_compiled", {2, 0, 1, 0}},
        {"ErrorsBeatAMultiplayerPass", {CompileError, CompiledAndSaved}, EScenario::PassedMultiplayer, "failed_checks", {2, 1, 0, 0}},
        {"MultiplayerPass", {CompiledAndSaved}, EScenario::PassedMultiplayer, "multiplayer_verified", {1, 0, 0, 0}},
        {"APassBeatsNotCompiled", {NotCompiled}, EScenario::Passed, "tested", {1, 0, 1, 0}},
        {"NothingChanged", {}, EScenario::None, "not_verified", {0, 0, 0, 0}},
    };

    INSTANTIATE_TEST_SUITE_P(KivlaneRunner, FVerificationLevels, testing::ValuesIn(Cases),
                             [](const testing::TestParamInfo<FCase>& Info) { return FString(Info.param.Name); });
}
