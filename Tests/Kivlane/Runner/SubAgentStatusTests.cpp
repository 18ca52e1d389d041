// The panel's list of an agent's workers: one entry per worker, cut texts, and the stop of a task.
// (The stream lines about background workers are the built-in translation test, run under ctest.)
#include "RunnerTestSupport.h"

#include "Panel/KIVSubAgentStatus.h"

namespace
{
    using KIVRunnerTest::FRunnerTest;

    class FSubAgentStatus : public FRunnerTest
    {
    };

    TEST_F(FSubAgentStatus, KeepsOneEntryPerWorker)
    {
        FKIVSubAgentMap SubAgents;
        FClock::Get().Advance(5.0);
        KIVEditor::ApplyAgentEvent(SubAgents, Json::ParseObject(R"({"kind":"agent","id":"call1","state":"running","description":"Scout"})"));
        FClock::Get().Advance(3.0);
        KIVEditor::ApplyAgentEvent(SubAgents, Json::ParseObject(R"({"kind":"agent","id":"TASK1","state":"pending","replaces":"CALL1"})"));
        ASSERT_EQ(SubAgents.size(), 1u);
        const TSharedPtr<FKIVSubAgentStatus> Entry = SubAgents.at("task1");
        EXPECT_EQ(Entry->Id, "TASK1");
        EXPECT_EQ(Entry->Description, "Scout");
        EXPECT_EQ(Entry->State, "pending");
        EXPECT_EQ(Entry->StartSeconds, FClock::DefaultManualStartSeconds + 5.0);

        // An entry that already exists wins over the one its event replaces.
        KIVEditor::ApplyAgentEvent(SubAgents, Json::ParseObject(R"({"kind":"agent","id":"other","state":"failed"})"));
        KIVEditor::ApplyAgentEvent(SubAgents, Json::ParseObject(R"({"kind":"agent","id":"task1","replaces":"other","detail":""})"));
        EXPECT_EQ(SubAgents.size(), 1u);
        EXPECT_EQ(Entry->State, "pending");

        KIVEditor::ApplyAgentEvent(SubAgents, Json::ParseObject(R"({"kind":"agent","state":"running"})"));
        EXPECT_EQ(SubAgents.size(), 1u);
    }

    TEST_F(FSubAgentStatus, CutsTextsAndIgnoresStatesOfProgressUpdates)
    {
        FKIVSubAgentMap SubAgents;
        const FString Long = KIVRunnerTest::Repeat("ö", 300);
        TSharedPtr<FJsonObject> Event = MakeShared<FJsonObject>();
        Event->SetStringField("id", "w");
        Event->SetStringField("state", "completed");
        Event->SetStringField("description", Long);
        Event->SetStringField("detail", Long);
        KIVEditor::ApplyAgentEvent(SubAgents, Event);
        EXPECT_EQ(SubAgents["w"]->Description, Str::Left(Long, 180) + "…");
        EXPECT_EQ(SubAgents["w"]->Detail, Str::Left(Long, 240) + "…");

        KIVEditor::ApplyAgentEvent(SubAgents, Json::ParseObject(R"({"id":"w","state":"running","progress":true,"description":""})"));
        EXPECT_EQ(SubAgents["w"]->State, "completed");
        EXPECT_EQ(SubAgents["w"]->Detail, Str::Left(Long, 240) + "…");
    }

    TEST_F(FSubAgentStatus, StopsOnlyWorkersStillActive)
    {
        FKIVSubAgentMap SubAgents;
        for (const char* State : {"running", "PENDING", "paused", "completed", "failed", "waiting"})
        {
            KIVEditor::ApplyAgentEvent(SubAgents, Json::ParseObject(Str::Printf(R"({"id":"%s","state":"%s"})", State, State)));
        }
        EXPECT_EQ(KIVEditor::CountActiveSubAgents(SubAgents), 2);
        KIVEditor::StopSubAgents(SubAgents);
        EXPECT_EQ(KIVEditor::CountActiveSubAgents(SubAgents), 0);
        EXPECT_EQ(SubAgents["paused"]->State, "stopped");
        EXPECT_EQ(SubAgents["completed"]->State, "completed");
        EXPECT_EQ(SubAgents["waiting"]->State, "waiting");
    }
}
