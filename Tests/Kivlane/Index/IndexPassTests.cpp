/*
 * Drives the background asset-index pass one tick at a time on a manual clock and checks the
 * status it reports. It covers the "ready", "scanning", "meaning", "ready" cycle, the files
 * written along the way, the freeze during play-in-editor, pausing, a registry that is still
 * loading, rebuilding, running without a model, and driving the pass from the core ticker. Each
 * test starts from a rebuilt, empty index over 200 curves and one Blueprint. A six-token one-hot
 * model gives the meaning phase vectors to compute.
 */
#include "IndexTestFixture.h"

#include "Core/Files/FileManager.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Ticker/Ticker.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Engine/EditorStartup.h"
#include "Editor/World/World.h"
#include "Index/KIVSemanticIndex.h"
#include "Objects/AssetRegistry/AssetRegistry.h"

using namespace KIVEditor;

class FKivIndexPass : public FIndexTest
{
protected:
    void SetUp() override
    {
        FIndexTest::SetUp();
        // With the manual clock, every due time in these tests depends only on the Advance calls.
        FClock::Get().SetManual();
        for (int32 I = 0; I < 200; ++I)
        {
            // Two hundred curves keep a phase busy for several ticks, so a test can act in the
            // middle of it.
            SaveCurve("Bulk", "C_Item" + std::to_string(I));
        }
        SaveBlueprint("Actors", "BP_Enemy");
        UseModel(FTinyModel::OneHot({"[UNK]", "enemy", "item", "curve", "float", "bulk"}, 6));
    }

    void TearDown() override
    {
        if (GEditor)
        {
            // The play-in-editor test sets a play world. Clearing it here keeps the freeze from
            // reaching later tests.
            GEditor->PlayWorld = nullptr;
        }
        FIndexTest::TearDown();
    }

    // Ticks until the state leaves From (at most Limit ticks, the clock advancing a tick each time).
    static void TickWhile(const FString& From, int32 Limit = 100)
    {
        // With the default 100 ticks at 0.25 s each, the clock moves at most 25 s.
        for (int32 I = 0; I < Limit && GetAssetIndexStatus().State == From; ++I)
        {
            TickAssetIndex();
            FClock::Get().Advance(0.25);
        }
    }

    static FString State() { return GetAssetIndexStatus().State; }
};

TEST_F(FKivIndexPass, ScanThenMeaningThenReady)
{
    // After the rebuild the first tick scans.
    EXPECT_EQ(State(), "ready");
    TickAssetIndex();
    EXPECT_EQ(State(), "scanning");
    // 200 curves plus BP_Enemy make 201.
    EXPECT_EQ(GetAssetIndexStatus().Total, 201);
    EXPECT_TRUE(GetAssetIndexStatus().bSemanticAvailable);
    TickWhile("scanning");
    EXPECT_EQ(State(), "meaning");
    // The asset index file is already written when scanning ends, before any vectors are computed.
    EXPECT_TRUE(IFileManager::Get().FileExists(AssetIndexPath()));
    TickWhile("meaning");
    const FKIVAssetIndexStatus Status = GetAssetIndexStatus();
    EXPECT_EQ(Status.State, "ready");
    EXPECT_EQ(Status.Records, 201);
    // GraphsIndexed stays 0 because nothing asked for graphs to be indexed.
    EXPECT_EQ(Status.Blueprints, 1);
    EXPECT_EQ(Status.GraphsIndexed, 0);
    // There is one vector per record: 201 of 201.
    EXPECT_EQ(Status.Vectors, 201);
    EXPECT_EQ(Status.Done, Status.Total);
    EXPECT_NE(Status.LastReady, FDateTime());
    EXPECT_TRUE(IFileManager::Get().FileExists(SemanticIndexPath()));

    // Not due for 30 s; an asset event pulls the next scan to 3 s.
    TickAssetIndex();
    EXPECT_EQ(State(), "ready");
    // Starting the index lets the save on the next line count as an asset event.
    StartAssetIndex();
    SaveCurve("Bulk", "C_Late");
    // 2.9 s is short of 3 s, so the pass stays ready. After the next 0.2 s the total is 3.1 s and
    // the scan starts.
    FClock::Get().Advance(2.9);
    TickAssetIndex();
    EXPECT_EQ(State(), "ready");
    FClock::Get().Advance(0.2);
    TickAssetIndex();
    EXPECT_EQ(State(), "scanning");
}

TEST_F(FKivIndexPass, PlayInEditorFreezesAndPauseKeepsThePhase)
{
    StandIn::Editor::StartEditor();
    TickAssetIndex();
    ASSERT_EQ(State(), "scanning");
    const int32 DoneBefore = GetAssetIndexStatus().Done;
    // While a play world exists, ticks change neither the state nor Done.
    GEditor->PlayWorld = UWorld::CreateWorld(EWorldType::PIE, false);
    for (int32 I = 0; I < 5; ++I)
    {
        TickAssetIndex();
    }
    EXPECT_EQ(State(), "scanning");
    EXPECT_EQ(GetAssetIndexStatus().Done, DoneBefore);
    EXPECT_TRUE(GetAssetIndexStatus().bPlayInEditor);
    GEditor->PlayWorld = nullptr;
    TickWhile("scanning");
    ASSERT_EQ(State(), "meaning");

    // A pause in the middle of a phase keeps that phase's text. Only a pass that was idle when
    // paused reports "paused", as the second pause below shows.
    SetAssetIndexPaused(true);
    EXPECT_TRUE(IsAssetIndexPaused());
    TickAssetIndex();
    EXPECT_EQ(State(), "meaning") << "a pause keeps the phase's text";
    SetAssetIndexPaused(false);
    TickWhile("meaning");
    EXPECT_EQ(State(), "ready");

    SetAssetIndexPaused(true);
    TickAssetIndex();
    EXPECT_EQ(State(), "paused");
    SetAssetIndexPaused(false);
    TickAssetIndex();
    EXPECT_EQ(State(), "ready");
    // Resuming schedules a scan 3 s later.
    FClock::Get().Advance(3.0);
    TickAssetIndex();
    EXPECT_EQ(State(), "scanning") << "resuming asks for a scan within 3 s";
}

TEST_F(FKivIndexPass, RegistryLoadingWaitsAndRebuildStartsOver)
{
    TickWhile("ready");
    TickWhile("scanning");
    TickWhile("meaning");
    ASSERT_TRUE(IFileManager::Get().FileExists(SemanticIndexPath()));

    // A registry that is still loading holds the pass in "waiting", even after 60 s have passed.
    StandIn::Hooks::Get<FAssetRegistryHooks>().bStillLoading = true;
    FClock::Get().Advance(60);
    TickAssetIndex();
    EXPECT_EQ(State(), "waiting");
    StandIn::Hooks::Get<FAssetRegistryHooks>().bStillLoading = false;

    TickAssetIndex();
    EXPECT_EQ(State(), "ready") << "idle again and not due: the index is loaded and the pass finishes";

    StartAssetIndex();
    SaveCurve("Bulk", "C_Late");
    FClock::Get().Advance(30);
    TickAssetIndex();
    ASSERT_EQ(State(), "scanning");
    // A rebuild in the middle of a scan deletes both index files and resets the status. The
    // following tick starts a fresh scan.
    RebuildAssetIndex();
    EXPECT_FALSE(IFileManager::Get().FileExists(AssetIndexPath()));
    EXPECT_FALSE(IFileManager::Get().FileExists(SemanticIndexPath()));
    const FKIVAssetIndexStatus Status = GetAssetIndexStatus();
    EXPECT_EQ(Status.State, "ready");
    EXPECT_EQ(Status.Records, 0);
    EXPECT_EQ(Status.LastReady, FDateTime());
    TickAssetIndex();
    EXPECT_EQ(State(), "scanning");
}

TEST_F(FKivIndexPass, WithoutTheModelAScanEndsReady)
{
    // Pointing the model folder at a missing path leaves no model. The scan then ends in "ready"
    // with no vectors and no semantic file.
    SetSemanticModelDirOverride(Root + "/Missing");
    TickAssetIndex();
    TickWhile("scanning");
    EXPECT_EQ(State(), "ready");
    EXPECT_FALSE(GetAssetIndexStatus().bSemanticAvailable);
    EXPECT_EQ(GetAssetIndexStatus().Vectors, 0);
    EXPECT_FALSE(IFileManager::Get().FileExists(SemanticIndexPath()));
}

TEST_F(FKivIndexPass, StartTicksEveryQuarterSecondAndStopEndsIt)
{
    StartAssetIndex();
    StartAssetIndex();
    // Ticking the core ticker rather than calling TickAssetIndex shows that StartAssetIndex hooked
    // the pass onto that ticker.
    FTSTicker::GetCoreTicker().Tick(0.25f);
    EXPECT_EQ(State(), "ready") << "the first scan waits 5 s after the start";
    // Once the 5 s have passed, the next core tick starts the scan.
    FClock::Get().Advance(5);
    FTSTicker::GetCoreTicker().Tick(0.25f);
    EXPECT_EQ(State(), "scanning");
    StopAssetIndex();
    const int32 Done = GetAssetIndexStatus().Done;
    // After StopAssetIndex, a core tick no longer advances Done.
    FTSTicker::GetCoreTicker().Tick(0.25f);
    EXPECT_EQ(GetAssetIndexStatus().Done, Done);
}
