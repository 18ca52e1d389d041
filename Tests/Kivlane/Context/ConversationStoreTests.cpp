/*
 * Tests the conversation store, which keeps one file per conversation under ConversationsDir, each
 * named by a 32-hex-digit id. A conversation is saved only once it has a turn, and what loads back
 * must match what was saved. Hand-written files feed the loaders malformed or hostile content to
 * show that ids and run ids which could form paths are refused or cleared. The tests also cover
 * the pinned-then-newest order of LoadConversations, titles taken from prompt text, and the
 * tabs.state file that holds the open and active conversations. WithTurn builds a conversation the
 * store will save.
 */
#include "ContextTestSupport.h"

#include "Context/KIVConversations.h"
#include "Core/Files/FileManager.h"
#include "Core/Text/Str.h"

class FKivConversations : public FContextTest
{
protected:
    // Makes a fresh conversation with a new id and one agent turn, which SaveConversation accepts.
    // Updated drives the sort order, and bPinned puts the conversation ahead of unpinned ones.
    static FKIVConversation WithTurn(const FString& Updated = "2026-01-01T00:00:00.000Z", bool bPinned = false)
    {
        FKIVConversation Conversation;
        KIVEditor::NewConversation(Conversation);
        Conversation.updated = Updated;
        Conversation.pinned = bPinned;
        FKIVConversationTurn Turn;
        Turn.prompt = "Make a door";
        Turn.mode = "agent";
        Turn.run = "0a1b2c3d-0000-4000-8000-000000000001";
        Conversation.turns.push_back(Turn);
        return Conversation;
    }
};

TEST_F(FKivConversations, IdsAreExactly32HexDigits)
{
    // An id is valid only as exactly 32 hex digits. 31 or 33 characters fail, a 'g' fails and path
    // text fails, while upper-case hex passes.
    const std::pair<const char*, bool> Cases[] = {
        {"../../evil", false},
        {"0123456789abcdef0123456789abcde", false},
        {"0123456789abcdef0123456789abcdef0", false},
        {"0123456789abcdef0123456789abcdeg", false},
        {"0123456789ABCDEF0123456789ABCDEF", true},
    };
    for (const auto& [Id, bValid] : Cases)
    {
        EXPECT_EQ(KIVEditor::IsConversationId(Id), bValid) << Id;
    }
    // A UUID and a hyphenated name pass as run ids. Empty text, "..", anything with a slash and a
    // drive-style colon fail.
    const std::pair<const char*, bool> RunIds[] = {
        {"0a1b2c3d-0000-4000-8000-000000000001", true}, {"kivlane-test-interrupted", true}, {"..", false},
        {"../runs/x", false}, {"a/b", false}, {"", false}, {"C:x", false},
    };
    for (const auto& [Id, bValid] : RunIds)
    {
        EXPECT_EQ(KIVEditor::IsRunId(Id), bValid) << Id;
    }
}

TEST_F(FKivConversations, SavesOnlyWithATurnAndLoadsWhatWasSaved)
{
    FKIVConversation Empty;
    KIVEditor::NewConversation(Empty);
    // A new conversation has a 32-character lower-case id and equal created and updated times.
    // Without a turn, saving fails and no file is written.
    EXPECT_EQ(Empty.id.size(), 32u);
    EXPECT_EQ(Empty.id, Str::ToLower(Empty.id));
    EXPECT_EQ(Empty.created, Empty.updated);
    EXPECT_FALSE(KIVEditor::SaveConversation(Empty));
    EXPECT_FALSE(Exists(KIVEditor::ConversationPath(Empty.id)));

    FKIVConversation Saved = WithTurn();
    // sessions is a JSON object keyed by agent name, and decisions maps a project path to a stamp.
    Saved.sessions->SetStringField("codex", "thread-42");
    Saved.decisions["Content/A.uasset"] = "10:20";
    FKIVConversationTurn Guide;
    Guide.guide = true;
    Guide.images = {"Saved/a.png"};
    Saved.turns.push_back(Guide);
    ASSERT_TRUE(KIVEditor::SaveConversation(Saved));
    const TSharedPtr<FJsonObject> File = KIVEditor::LoadJsonFile(KIVEditor::ConversationPath(Saved.id));
    ASSERT_TRUE(File);
    const FJsonArray& Turns = File->GetArrayField("turns");
    // guide is written only when true, so the plain turn's object has no guide field at all.
    EXPECT_FALSE(Turns[0]->AsObject()->HasField("guide"));
    EXPECT_TRUE(Turns[1]->AsObject()->HasTypedField<EJson::Boolean>("guide"));
    EXPECT_EQ(File->GetNumberField("version"), 1);

    FKIVConversation Loaded;
    ASSERT_TRUE(KIVEditor::LoadConversation(Saved.id, Loaded));
    EXPECT_EQ(Loaded.sessions->GetStringField("codex"), "thread-42");
    // The decisions lookup after loading ignores the case of the path.
    EXPECT_EQ(Loaded.decisions.at("content/a.UASSET"), "10:20");
    ASSERT_EQ(Loaded.turns.size(), 2u);
    EXPECT_EQ(Loaded.turns[0].run, Saved.turns[0].run);
    EXPECT_TRUE(Loaded.turns[1].guide);
    EXPECT_EQ(Loaded.turns[1].images, TArray<FString>{"Saved/a.png"});
    EXPECT_EQ(KIVEditor::LoadConversations().size(), 1u);
}

TEST_F(FKivConversations, AForeignFileCannotSteerPaths)
{
    const FString Id = "0123456789abcdef0123456789abcdef";
    // The main file holds a run that climbs out of the runs folder, a numeric image, a turn that
    // is the number 7, sessions given as an array and a numeric decision. The second file's name
    // is not an id. The third file has a valid name but stores a path as its id.
    WriteFile(KIVEditor::ConversationPath(Id),
              "{\"id\": \"" + Id + "\", \"sessions\": [], \"turns\": [{\"run\": \"../../../Windows\", \"images\": [1, \"a.png\"]}, 7],"
              " \"decisions\": {\"a\": 1, \"b\": \"x\"}}");
    WriteFile(KIVEditor::ConversationsDir() + "/not-an-id.json", "{\"id\": \"" + Id + "\"}");
    WriteFile(KIVEditor::ConversationsDir() + "/fedcba9876543210fedcba9876543210.json", "{\"id\": \"../../evil\"}");
    FKIVConversation Loaded;
    ASSERT_TRUE(KIVEditor::LoadConversation(Id, Loaded));
    ASSERT_EQ(Loaded.turns.size(), 1u);
    // Loading keeps the conversation but drops each bad part. The run is cleared, the numeric
    // image and the turn 7 are dropped, sessions becomes an empty object and the numeric decision
    // is dropped.
    EXPECT_EQ(Loaded.turns[0].run, "") << "a run that is no run id never reaches a path";
    EXPECT_EQ(Loaded.turns[0].images, TArray<FString>{"a.png"});
    EXPECT_TRUE(Loaded.sessions && Loaded.sessions->Values.empty());
    EXPECT_EQ(Loaded.decisions.size(), 1u);
    // Load and Delete both refuse a path given as an id. Listing skips the file named by a non-id
    // and the file whose stored id is a path.
    EXPECT_FALSE(KIVEditor::LoadConversation("../../evil", Loaded));
    EXPECT_FALSE(KIVEditor::DeleteConversation("../../evil"));
    EXPECT_EQ(KIVEditor::LoadConversations().size(), 1u);
}

TEST_F(FKivConversations, PinnedFirstThenNewestFirst)
{
    const FKIVConversation PinnedOld = WithTurn("2026-01-01T10:00:00.000Z", true);
    const FKIVConversation Newer = WithTurn("2026-01-08T10:01:00.000Z");
    const FKIVConversation Older = WithTurn("2026-01-08T10:00:00.000Z");
    // Saving out of order means the result must come from sorting, not from save order.
    for (const FKIVConversation* C : {&Older, &PinnedOld, &Newer})
    {
        ASSERT_TRUE(KIVEditor::SaveConversation(*C));
    }
    TArray<FString> Order;
    for (const FKIVConversation& C : KIVEditor::LoadConversations())
    {
        Order.push_back(C.id);
    }
    // The pinned conversation comes first although it is the oldest; the rest follow newest
    // updated time first.
    EXPECT_EQ(Order, (TArray<FString>{PinnedOld.id, Newer.id, Older.id}));
    EXPECT_TRUE(KIVEditor::DeleteConversation(Newer.id));
    EXPECT_TRUE(KIVEditor::DeleteConversation(Newer.id)) << "a file already gone counts as deleted";
}

TEST_F(FKivConversations, TitlesComeFromTheFirstLineWithText)
{
    // A title is the first non-blank line with runs of whitespace collapsed to one space. Text
    // over 60 characters is cut to 60, any trailing space is trimmed, and an ellipsis is added.
    // For example, 59 u + "  tail" collapses to 64 characters, is cut to 59 u plus a space, and
    // becomes 59 u + "…".
    const FString Long(100, 'w');
    const std::pair<FString, FString> Cases[] = {
        {"Which Blueprints apply damage?\nsecond", "Which Blueprints apply damage?"},
        {"\n  \n\tTabbed\tline", "Tabbed line"},
        {Long, FString(60, 'w') + "…"},
        {FString(60, 'v'), FString(60, 'v')},
        {FString(59, 'u') + "  tail", FString(59, 'u') + "…"},
    };
    for (const auto& [Text, Title] : Cases)
    {
        EXPECT_EQ(KIVEditor::ConversationTitleFromText(Text), Title) << Text;
    }
}

TEST_F(FKivConversations, TabsStateKeepsValidIdsWhoseFilesExist)
{
    TArray<FString> Open;
    FString Active = "stale";
    // With no tabs.state file, both outputs are cleared, including the "stale" active id.
    KIVEditor::ReadTabsState(Open, Active);
    EXPECT_TRUE(Open.empty());
    EXPECT_EQ(Active, "");

    const FKIVConversation Kept = WithTurn();
    ASSERT_TRUE(KIVEditor::SaveConversation(Kept));
    const FString Gone = "0123456789abcdef0123456789abcdef";
    // open lists an id without a file, a path, a number and the saved id; active names the id
    // without a file.
    WriteFile(KIVEditor::ConversationsDir() + "/tabs.state",
              "{\"open\": [\"" + Gone + "\", \"../x\", 5, \"" + Kept.id + "\"], \"active\": \"" + Gone + "\"}");
    KIVEditor::ReadTabsState(Open, Active);
    // Open keeps only the saved id. Active keeps a valid id even though its file is gone.
    EXPECT_EQ(Open, TArray<FString>{Kept.id});
    EXPECT_EQ(Active, Gone);

    // Writing filters too. The path is dropped from open, and a path given as active is stored as
    // empty.
    ASSERT_TRUE(KIVEditor::WriteTabsState({Kept.id, "../evil"}, "../evil"));
    const TSharedPtr<FJsonObject> State = KIVEditor::LoadJsonFile(KIVEditor::ConversationsDir() + "/tabs.state");
    EXPECT_EQ(Strings(State->GetArrayField("open")), TArray<FString>{Kept.id});
    EXPECT_EQ(State->GetStringField("active"), "");
}
