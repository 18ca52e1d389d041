/*
 * Tests the semantic vector index: the text built for each asset, embedding it with a tiny model,
 * storing vectors quantised in a file, reading them back after a simulated restart, and how
 * damaged or foreign files are handled. The fixture installs an 8-token one-hot model of width 8
 * and loads an asset index. AddRecord puts a minimal Blueprint record under a key so
 * EnsureSemanticVectors can embed it. Restart drops the vectors held in memory, so the next
 * EnsureSemanticVectors or LoadSemanticIndex has to read the file again. The damage tests edit the
 * file's bytes directly.
 */
#include "IndexTestFixture.h"

#include "Core/Files/FileHelper.h"
#include "Core/Misc/Crc.h"
#include "Index/KIVSemanticIndex.h"

#include <cmath>

using namespace KIVEditor;

namespace
{
    // Every token has its own one-hot row. "[UNK]" is listed first.
    const TArray<FString> Tokens = {"[UNK]", "door", "enemy", "blueprint", "actor", "chest", "gate", "key"};

    TArray<uint8> ReadBytes(const FString& Path)
    {
        TArray<uint8> Bytes;
        FFileHelper::LoadFileToArray(Bytes, Path);
        return Bytes;
    }

    void WriteBytes(const FString& Path, const TArray<uint8>& Bytes)
    {
        // The file is overwritten with the given bytes exactly, which lets a test plant a damaged
        // index.
        std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
}

class FKivSemanticIndex : public FIndexTest
{
protected:
    void SetUp() override
    {
        FIndexTest::SetUp();
        UseModel(FTinyModel::OneHot(Tokens, 8));
        LoadAssetIndex();
    }

    void AddRecord(const FString& Key, const FString& Name)
    {
        auto Record = MakeShared<FJsonObject>();
        Record->SetStringField("name", Name);
        Record->SetStringField("class", "/Script/Engine.Blueprint");
        CurrentAssetIndex()->SetObjectField(Key, Record);
    }

    // Forgets the vectors so the next load reads the file again, as an editor restart would.
    static void Restart()
    {
        ResetSemanticIndex(false);
    }
};

TEST_F(FKivSemanticIndex, SemanticTextRepeatsNameAndPrefixWords)
{
    const TSharedPtr<FJsonObject> Record = ParseJsonObject(R"({
        "name": "BP_Door", "class": "/Script/Engine.Blueprint", "parent": "/Script/Engine.Actor",
        "description": "Opens with a key", "tags": {"BlueprintCategory": "Doors"},
        "components": ["Frame"], "variables": ["Locked"], "nodes": ["Print String"]})");
    // The name appears three times and the prefix's type word twice, followed by the class and
    // parent short names, the folder below /Game, the description, tags and list entries.
    EXPECT_EQ(BuildSemanticText("/Game/Level/Props/BP_Door.BP_Door", Record),
              "BP_Door BP_Door BP_Door blueprint blueprint Blueprint Actor /Level/Props Opens with a key Doors Frame Locked Print String");
    // At most 40 list entries in all, each cut to 80 characters.
    auto Many = MakeShared<FJsonObject>();
    Many->SetStringField("name", "X");
    FJsonArray Nodes;
    for (int32 I = 0; I < 50; ++I)
    {
        Nodes.push_back(MakeShared<FJsonValueString>(FString(90, 'n')));
    }
    Many->SetArrayField("nodes", Nodes);
    const FString Text = BuildSemanticText("/Game/X.X", Many);
    // X X X, the empty class and folder, then 40 entries of 80 characters: 45 parts, 44 spaces.
    EXPECT_EQ(Text.size(), 3u + 40 * 80 + 44);
}

TEST_F(FKivSemanticIndex, VectorsRoundTripWithinHalfAQuantisationStep)
{
    AddRecord("/Game/A/BP_Door.BP_Door", "BP_Door");
    AddRecord("/Game/A/BP_Enemy.BP_Enemy", "BP_Enemy");
    int32 Embedded = 0;
    int32 Cached = 0;
    // Both keys are new, so both are embedded and nothing comes from a cache.
    EnsureSemanticVectors({"/Game/A/BP_Door.BP_Door", "/Game/A/BP_Enemy.BP_Enemy"}, Embedded, Cached);
    EXPECT_EQ(Embedded, 2);
    EXPECT_EQ(Cached, 0);
    // The lookup uses a differently cased key and still finds the entry, so keys match without
    // regard to case.
    const FKIVSemanticEntry Before = *FindSemanticVector("/game/a/bp_door.BP_DOOR");
    // The stored hash is the CRC32 of the exact semantic text the vector was built from.
    EXPECT_EQ(Before.Hash, FCrc::StrCrc32(BuildSemanticText("/Game/A/BP_Door.BP_Door", Record("/Game/A/BP_Door.BP_Door"))));

    Restart();
    EnsureSemanticVectors({"/Game/A/BP_Door.BP_Door", "/Game/A/BP_Enemy.BP_Enemy"}, Embedded, Cached);
    // Both texts and hashes are unchanged, so both vectors come from the file.
    EXPECT_EQ(Embedded, 0) << "unchanged texts are not embedded after a restart";
    EXPECT_EQ(Cached, 2);
    const FKIVSemanticEntry After = *FindSemanticVector("/Game/A/BP_Door.BP_Door");
    ASSERT_EQ(After.Vector.size(), Before.Vector.size());
    float Largest = 0;
    for (float Value : Before.Vector)
    {
        Largest = std::max(Largest, std::fabs(Value));
    }
    // Scale is one step of the byte quantisation, with the largest magnitude mapped to 127. For
    // example, a largest value of 0.635 gives a step of 0.005, so every value must come back
    // within 0.0025.
    const float Scale = Largest / 127.0f;
    for (size_t I = 0; I < Before.Vector.size(); ++I)
    {
        EXPECT_LE(std::fabs(After.Vector[I] - Before.Vector[I]), Scale / 2 + 1e-7f) << I;
        if (std::fabs(Before.Vector[I]) == Largest)
        {
            // The largest component comes back as exactly 127 steps, which is its original
            // magnitude.
            EXPECT_FLOAT_EQ(std::fabs(After.Vector[I]), 127 * Scale);
        }
    }

    // A key no longer listed is dropped and the file saved without it.
    EnsureSemanticVectors({"/Game/A/BP_Door.BP_Door"}, Embedded, Cached);
    Restart();
    LoadSemanticIndex();
    // Only the door vector was kept in the saved file.
    EXPECT_EQ(SemanticVectorCount(), 1);
}

TEST_F(FKivSemanticIndex, DamagedFilesKeepWhatWasReadCompletely)
{
    for (const char* Name : {"BP_Door", "BP_Enemy", "BP_Chest", "BP_Gate"})
    {
        AddRecord(FString("/Game/A/") + Name + "." + Name, Name);
    }
    TArray<FString> Keys;
    for (const FJsonMember& Member : CurrentAssetIndex()->Values)
    {
        Keys.push_back(Member.Key);
    }
    int32 Embedded = 0;
    int32 Cached = 0;
    EnsureSemanticVectors(Keys, Embedded, Cached);
    const TArray<uint8> Good = ReadBytes(SemanticIndexPath());

    // The third record's key length set to 0: the first two survive.
    TArray<uint8> Damaged = Good;
    // After the 16-byte header, each record takes a 4-byte key length, the key's bytes and 16 more
    // bytes at this width. A 23-character key such as /Game/A/BP_Door.BP_Door therefore takes 43
    // bytes.
    size_t Third = 16;
    for (int32 I = 0; I < 2; ++I)
    {
        Third += 4 + Keys[I].size() + 8 + 8;
    }
    // This zeroes the third record's 4 key-length bytes.
    std::fill_n(Damaged.begin() + Third, 4, 0);
    WriteBytes(SemanticIndexPath(), Damaged);
    Restart();
    LoadSemanticIndex();
    EXPECT_EQ(SemanticVectorCount(), 2);

    // Cut in the middle of the last record.
    TArray<uint8> Truncated(Good.begin(), Good.end() - 3);
    WriteBytes(SemanticIndexPath(), Truncated);
    Restart();
    LoadSemanticIndex();
    EXPECT_EQ(SemanticVectorCount(), 3);

    // Written for another width: ignored, everything computed again.
    TArray<uint8> OtherWidth = Good;
    // Byte 8 holds the width the file was written for. 16 does not match the model's 8.
    OtherWidth[8] = 16;
    WriteBytes(SemanticIndexPath(), OtherWidth);
    Restart();
    EnsureSemanticVectors(Keys, Embedded, Cached);
    // The file was refused, so all four vectors are embedded again.
    EXPECT_EQ(Embedded, 4);
    // The rewritten file matches the first one byte for byte, so writing the same keys in the same
    // order gives the same bytes.
    EXPECT_EQ(ReadBytes(SemanticIndexPath()), Good);
}

TEST_F(FKivSemanticIndex, OverlongKeysAreLeftOutOfTheFileNotFatalToIt)
{
    // The key is over 4100 characters long. It is embedded in memory but not written to the file.
    const FString Long = "/Game/A/" + FString(4100, 'k') + ".K";
    AddRecord("/Game/A/BP_Door.BP_Door", "BP_Door");
    AddRecord(Long, "BP_Enemy");
    AddRecord("/Game/A/BP_Gate.BP_Gate", "BP_Gate");
    int32 Embedded = 0;
    int32 Cached = 0;
    EnsureSemanticVectors({"/Game/A/BP_Door.BP_Door", Long, "/Game/A/BP_Gate.BP_Gate"}, Embedded, Cached);
    EXPECT_EQ(Embedded, 3);
    Restart();
    LoadSemanticIndex();
    EXPECT_EQ(SemanticVectorCount(), 2) << "the vector after the long key is still read";
    EXPECT_NE(FindSemanticVector("/Game/A/BP_Gate.BP_Gate"), nullptr);
}

TEST_F(FKivSemanticIndex, WithoutTheModelNoFileIsAccepted)
{
    AddRecord("/Game/A/BP_Door.BP_Door", "BP_Door");
    int32 Embedded = 0;
    int32 Cached = 0;
    EnsureSemanticVectors({"/Game/A/BP_Door.BP_Door"}, Embedded, Cached);
    // When the model folder is missing, a file saved earlier is not loaded at all.
    SetSemanticModelDirOverride(Root + "/Missing");
    Restart();
    LoadSemanticIndex();
    EXPECT_EQ(SemanticVectorCount(), 0);
}
