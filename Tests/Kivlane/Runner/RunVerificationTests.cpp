// How far a run was proved: scenario reports count only when the editor's scenario runner wrote them
// during the run and after its last change; a report an agent wrote by hand proves nothing. Also the
// environment an agent program is started with.
#include "Core/Files/FileManager.h"
#include "Core/Time/DateTime.h"
#include "Core/Time/Timespan.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Runner/KIVAgentEnvironment.h"
#include "Runner/KIVRunChangeTracker.h"
#include "Runner/KIVRunVerification.h"
#include "Runner/KIVVerificationText.h"
#include "RunnerWorld.h"

namespace
{
    using KIVRunnerTest::FRunnerWorld;

    class FRunVerification : public FRunnerWorld
    {
    protected:
        FDateTime RunStart;

        void SetUp() override
        {
            FRunnerWorld::SetUp();
            RunStart = FDateTime::UtcNow() - FTimespan::FromSeconds(1.0);
        }

        // A net-test result as a scenario report: passed ones are verified on 3 players.
        FString WriteReport(const FString& Name, const FString& Status, const FDateTime& Finished)
        {
            const FString Path = KIVEditor::ScenarioReportsDir() + "/" + Name + ".json";
            WriteFile(Path, "{\"status\":\"" + Status + "\",\"finishedAtIso\":\"" + Finished.ToIso8601() +
                                "\",\"multiplayerVerified\":" + (Status == "passed" ? "true" : "false") +
                                ",\"network\":{\"players\":3}}");
            return Path;
        }

        // As the editor's scenario runner records the reports it writes.
        FString WriteRunnerReport(const FString& Name, const FString& Status)
        {
            const FString Path = WriteReport(Name, Status, FDateTime::UtcNow());
            KIVEditor::NoteScenarioReportWritten(Path);
            return Path;
        }

        FString Level(const FKIVRunChangeTracker* Tracker, TSharedPtr<FJsonObject>& Evidence) const
        {
            return KIVEditor::EvaluateRunVerification(Tracker, RunStart, Evidence);
        }
    };

    TEST_F(FRunVerification, NothingProvedGivesZeroCounts)
    {
        TSharedPtr<FJsonObject> Evidence;
        EXPECT_EQ(Level(nullptr, Evidence), "not_verified");
        EXPECT_EQ(Json::WriteCondensed(Evidence),
                  "{\"blueprintsChanged\":0,\"blueprintsWithErrors\":0,\"blueprintsNotCompiled\":0,\"blueprintsUnsaved\":0,"
                  "\"brokenBlueprints\":[],\"scenariosPassed\":0,\"scenariosPassedMultiplayer\":0,\"scenariosFailed\":0,"
                  "\"scenariosBeforeLastChange\":0,\"players\":0}");
    }

    TEST_F(FRunVerification, OnlyTheScenarioRunnersOwnUnchangedReportsCount)
    {
        TSharedPtr<FJsonObject> Evidence;
        WriteReport("by-hand", "passed", FDateTime::UtcNow());
        EXPECT_EQ(Level(nullptr, Evidence), "not_verified");

        const FString Edited = WriteRunnerReport("edited", "failed");
        WriteFile(Edited, Read(Edited) + " ");
        EXPECT_EQ(Level(nullptr, Evidence), "not_verified");
        EXPECT_EQ(Evidence->GetNumberField("scenariosFailed"), 0);

        WriteRunnerReport("genuine", "passed");
        WriteRunnerReport("broken", "failed");
        EXPECT_EQ(Level(nullptr, Evidence), "multiplayer_verified");
        EXPECT_EQ(Evidence->GetNumberField("scenariosPassed"), 1);
        EXPECT_EQ(Evidence->GetNumberField("scenariosPassedMultiplayer"), 1);
        EXPECT_EQ(Evidence->GetNumberField("scenariosFailed"), 1);
        EXPECT_EQ(Evidence->GetNumberField("players"), 3);
        EXPECT_TRUE(Str::StartsWith(KIVEditor::VerificationText("multiplayer_verified", Evidence), "Tested in multiplayer: 1 scenario"));
    }

    TEST_F(FRunVerification, ReportsFromBeforeTheRunOrItsLastChangeDoNotCount)
    {
        const FString Old = WriteRunnerReport("old-file", "passed");
        IFileManager::Get().SetTimeStamp(Old, RunStart - FTimespan::FromHours(1.0));
        TSharedPtr<FJsonObject> Evidence;
        EXPECT_EQ(Level(nullptr, Evidence), "not_verified");

        KIVEditor::NoteScenarioReportWritten(WriteReport("finished-early", "passed", RunStart - FTimespan::FromHours(1.0)));
        EXPECT_EQ(Level(nullptr, Evidence), "not_verified");

        WriteRunnerReport("stale", "passed");
        FKIVRunChangeTracker Tracker;
        Tracker.Begin();
        Tracker.LastChangeTime = FDateTime::UtcNow() + FTimespan::FromSeconds(5.0);
        EXPECT_EQ(Level(&Tracker, Evidence), "not_verified");
        EXPECT_EQ(Evidence->GetNumberField("scenariosBeforeLastChange"), 1);
        EXPECT_EQ(Evidence->GetNumberField("scenariosPassed"), 0);
    }

    TEST_F(FRunVerification, TrackerRecordsProjectAssetsWhileListening)
    {
        FKIVRunChangeTracker Tracker;
        Tracker.Begin();
        UPackage* Project = CreatePackage("/Game/Maps/Arena");
        UPackage* Engine = CreatePackage("/Engine/Basic");
        Project->Modify();
        Engine->Modify();
        Tracker.End();
        UPackage* Later = CreatePackage("/Game/Maps/Later");
        Later->Modify();
        EXPECT_EQ(Tracker.OtherAssets, TArray<FString>{"/Game/Maps/Arena"});
        for (UPackage* Package : {Project, Engine, Later})
        {
            Package->SetDirtyFlag(false);
        }
    }

    TEST_F(FRunVerification, TrackerKeepsFirstChangeOrderWhateverTheCase)
    {
        FKIVRunChangeTracker Tracker;
        Tracker.Begin();
        const TArray<FString> Others{"/Game/Maps/Zoo", "/Game/Data/Alpha", "/Game/Maps/Mid"};
        TArray<UPackage*> Touched;
        for (const FString& Name : Others)
        {
            Touched.push_back(CreatePackage(Name));
            Touched.back()->Modify();
        }
        TArray<UBlueprint*> Blueprints;
        for (const FString& Name : {FString("BP_Zed"), FString("BP_Able")})
        {
            UPackage* Package = CreatePackage("/Game/Order/" + Name);
            Touched.push_back(Package);
            Blueprints.push_back(FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), Package, FName(Name), BPTYPE_Normal));
            ASSERT_NE(Blueprints.back(), nullptr);
            Blueprints.back()->Modify();
        }
        Touched.front()->Modify();
        Blueprints.front()->Modify();
        Tracker.End();

        EXPECT_EQ(Tracker.OtherAssets, Others) << "each package once, in the order it was first changed";
        TArray<FString> SnapshotOrder;
        for (const auto& Entry : Tracker.Snapshots.Entries())
        {
            SnapshotOrder.push_back(Entry.Key);
        }
        EXPECT_EQ(SnapshotOrder, (TArray<FString>{"/Game/Order/BP_Zed", "/Game/Order/BP_Able"}));
        EXPECT_TRUE(Tracker.Snapshots.Contains("/game/order/bp_zed")) << "package names ignore case";
        for (UPackage* Package : Touched)
        {
            Package->SetDirtyFlag(false);
        }
    }

    TEST(KivlaneAgentEnvironment, InstallFoldersArePrependedOnce)
    {
        const TArray<FString> Folders{"/home/u/.local/bin", "/home/u/.npm-global/bin"};
        struct FCase
        {
            const char* Path;
            const char* Expected;
        };
        const FCase Cases[] = {
            {"/usr/bin", "/home/u/.npm-global/bin:/home/u/.local/bin:/usr/bin"},
            {"/usr/bin:/home/u/.local/bin/", "/home/u/.npm-global/bin:/usr/bin:/home/u/.local/bin/"},
            {"/home/u/.npm-global/bin:/home/u/.local/bin", "/home/u/.npm-global/bin:/home/u/.local/bin"},
            {"", "/home/u/.npm-global/bin:/home/u/.local/bin"},
        };
        for (const FCase& Case : Cases)
        {
            EXPECT_EQ(KIVEditor::WithAgentInstallFolders(Case.Path, Folders), Case.Expected) << Case.Path;
        }
    }

    TEST_F(FRunVerification, AgentEnvironmentCarriesTheTokensForTheChild)
    {
        WriteFile(DataPath("blender.json"), "{\"port\":0,\"token\":\"b\"}");
        FKIVEnvironment Environment = KIVEditor::AgentEnvironment(Bridge);
        EXPECT_EQ(Environment.front(), (std::pair<FString, FString>{"KIV_MCP_TOKEN", BridgeToken}));
        EXPECT_EQ(Environment.size(), 2u);
        EXPECT_EQ(Environment.back().first, "PATH");
        EXPECT_TRUE(Str::StartsWith(Environment.back().second, Temp / "Npm/bin:" + Temp / "Home/.local/bin:"));
        WriteFile(DataPath("blender.json"), "{\"port\":9876,\"token\":\"blender-token\"}");
        Environment = KIVEditor::AgentEnvironment(Bridge);
        EXPECT_EQ(Environment[1], (std::pair<FString, FString>{"KIV_BLENDER_TOKEN", "blender-token"}));
    }
}
