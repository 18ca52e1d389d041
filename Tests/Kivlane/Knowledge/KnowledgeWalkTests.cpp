// The project-knowledge walk an agent makes, end to end: with the publisher's service running as a
// loopback fake, an agent speaking MCP to the bridge over HTTP receives the signed server instructions and
// skills, appends to and reads project memory, has a verified memory pack installed and finds it with the
// library tools.
#include "FakePublisher.h"
#include "Kivlane/Bridge/BridgeHttpFixture.h"
#include "LibraryTestFixture.h"

#include "Bridge/KIVTokens.h"
#include "Knowledge/KIVLive.h"
#include "Knowledge/KIVMemoryPacks.h"
#include "Knowledge/KIVSkillStore.h"
#include "Support/FramePump.h"

class KivlaneKnowledgeWalk : public TBridgeHttpTest<FLibraryTest>
{
protected:
    void SetUp() override
    {
        TBridgeHttpTest<FLibraryTest>::SetUp();
        // The publisher answers over real HTTP, whose completions and time-outs follow the engine clock.
        FClock::Get().SetReal();
        LiveUrl.emplace("KIVLANE_LIVE_URL", Publisher.BaseUrl());
        Publisher.Trust();
        ForgetKnowledge();
    }

    void TearDown() override
    {
        ForgetKnowledge();
        LiveUrl.reset();
        TBridgeHttpTest<FLibraryTest>::TearDown();
    }

    static void ForgetKnowledge()
    {
        KIVEditor::ResetLiveContent();
        KIVEditor::ResetSkillStore();
        KIVEditor::ResetMemoryPacks();
    }

    // The tool's answer text; the call must not be an error.
    FString Tool(const FString& Name, const FString& Arguments)
    {
        const FReply Reply = Call(KIVBridgeTest::ToolCall("7", Name, Arguments));
        EXPECT_EQ(Reply.Status, 200) << Name;
        EXPECT_FALSE(Reply.ToolIsError()) << Name << ": " << Reply.ToolText();
        return Reply.ToolText();
    }

    // The pack the service publishes: a real archive, taken out of the downloads folder it was made in.
    FFakeMemoryPack PublishPack()
    {
        const FString Built = MakePack("built.zip", "door-demo", "KIV Doors", "r1");
        const FString Archive = ReadFile(Built);
        FFakeMemoryPack Pack;
        Pack.Sha256 = KIVEditor::Sha256FileHex(Built);
        Pack.Size = static_cast<int64>(Archive.size());
        std::filesystem::remove(Built);
        Publisher.ScriptMemoryIndex({FFakeAnswer::Reply(200, Publisher.SignedMemoryIndex(FFakePublisher::MemoryIndex({Pack})))});
        Publisher.ScriptMemoryFile({FFakeAnswer::Reply(200, Archive, "application/zip")});
        return Pack;
    }

    FFakePublisher Publisher;
    TOptional<FScopedEnvironment> LiveUrl;
};

TEST_F(KivlaneKnowledgeWalk, AnAgentGetsSignedContentKeepsMemoryAndSearchesAVerifiedPack)
{
    Publisher.ScriptLiveContent({FFakeAnswer::Reply(
        200, Publisher.SignedAnswer(FFakePublisher::LiveBundle(
                 "3", "\"serverInstructions\":\"Signed instructions for every agent.\","
                      "\"skills\":{\"doors/SKILL.md\":\"description: Hinges, locks and keys\\nOpen with interact.\"}")))});
    PublishPack();

    // The editor's start: the live bundle arrives and is applied, then the bridge serves.
    bool bApplied = false;
    bool bDone = false;
    KIVEditor::RefreshLiveContent([&](bool bOk) {
        bApplied = bOk;
        bDone = true;
    });
    ASSERT_TRUE(KivTest::PumpUntil([&] { return bDone; }));
    ASSERT_TRUE(bApplied);
    StartBridge();

    const FReply Hello = Call(KIVBridgeTest::Rpc("1", "initialize", "{\"protocolVersion\": \"2025-03-26\"}"));
    ASSERT_TRUE(Hello.Json) << Hello.Body;
    EXPECT_TRUE(Str::StartsWith(Hello.Json->GetObjectField("result")->GetStringField("instructions"),
                                "Signed instructions for every agent."))
        << Hello.Body;

    EXPECT_TRUE(Str::Contains(Tool("kiv_skill", "{}"), "\n- doors: Hinges, locks and keys\n"));
    EXPECT_EQ(Tool("kiv_skill", "{\"name\": \"doors\"}"), "description: Hinges, locks and keys\nOpen with interact.");

    EXPECT_EQ(Tool("kiv_memory", "{\"operation\": \"append\", \"topic\": \"doors\", \"text\": \"The lobby key opens the vault.\"}"),
              "Saved to memory topic \"doors\".");
    EXPECT_TRUE(Str::Contains(Tool("kiv_memory", "{\"operation\": \"read\", \"topic\": \"doors\"}"), "The lobby key opens the vault."));

    // The agent asks for the packs; the editor downloads, verifies and installs them while it polls.
    const TSharedPtr<FJsonObject> Sync = KIVEditor::ParseJsonObject(Tool("kiv_library_import", "{\"operation\": \"sync\"}"));
    ASSERT_TRUE(Sync);
    EXPECT_EQ(Sync->GetStringField("poll"), "kiv_library_projects");
    FString Projects;
    ASSERT_TRUE(KivTest::PumpUntil([&] {
        Projects = Tool("kiv_library_projects", "{}");
        return Str::Contains(Projects, "\"state\":\"installed\"");
    }, 30.0)) << Projects << "\n" << KIVEditor::MemoryPacksStatus();
    EXPECT_TRUE(Str::Contains(Projects, "KIV Doors")) << Projects;

    const TSharedPtr<FJsonObject> Found = KIVEditor::ParseJsonObject(Tool("kiv_library_search", "{\"query\": \"door\"}"));
    ASSERT_TRUE(Found);
    ASSERT_EQ(Found->GetArrayField("results").size(), 1u);
    EXPECT_EQ(Found->GetArrayField("results")[0]->AsObject()->GetStringField("name"), "BP_Door");

    // Installing stays the editor's own step: an agent cannot install an archive itself.
    const FReply Refused = Call(KIVBridgeTest::ToolCall(
        "8", "kiv_library_import", "{\"operation\": \"install\", \"file\": \"x.zip\", \"sha256\": \"00\"}"));
    EXPECT_TRUE(Refused.ToolIsError());
}
