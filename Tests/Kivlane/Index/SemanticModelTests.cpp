/*
 * Tests the word-piece embedding model: loading from a folder and the status text for each load
 * failure, splitting text into accent-folded words, stop words, summing token rows into a unit
 * vector, and the dot product. FTinyModel writes a vocabulary and a table into ModelDir. Setting
 * the folder override makes the model load again from that folder. With the tokens below, row i
 * sets component i % 4, so a vector shows which rows were summed.
 */
#include "IndexTestFixture.h"

#include <cmath>

using namespace KIVEditor;

namespace
{
    // Tokens with their rows: row i has component (i % 4) set, so a text's vector shows which rows it summed.
    const TArray<FString> Tokens = {"[UNK]", "enemy", "zombie", "chest", "treasure", "un", "##dead", "citta", "bp", "3", "##d"};

    float Length(const TArray<float>& Vector)
    {
        // The squares are summed in double before taking the square root, which gives the
        // Euclidean length.
        double Sum = 0;
        for (float Value : Vector)
        {
            Sum += double(Value) * Value;
        }
        return static_cast<float>(std::sqrt(Sum));
    }
}

class FKivSemanticModel : public FIndexTest
{
protected:
    TArray<float> Embed(const FString& Text)
    {
        // The vector is seeded with one value, so a result that was left unwritten would show up.
        TArray<float> Vector = {1.0f};
        EmbedText(Text, Vector);
        return Vector;
    }
};

TEST_F(FKivSemanticModel, LoadFailuresNameTheirCause)
{
    EXPECT_FALSE(IsSemanticModelAvailable());
    // With no model written, the status names the folder that was searched, and the dimension
    // count is 0.
    EXPECT_EQ(SemanticModelStatus(), "model files not found in " + ModelDir());
    EXPECT_EQ(SemanticModelDimensions(), 0);

    const FTinyModel Good = FTinyModel::OneHot(Tokens);
    // One extra byte breaks the size check.
    TArray<uint8> LongByOne = Good.TableBytes();
    LongByOne.push_back(0);
    // Fifteen bytes are fewer than the 16-byte header.
    TArray<uint8> Short(15, 'K');
    FTinyModel Version2 = Good;
    Version2.Version = 2;
    FTinyModel TwoBreaks = Good;
    // A second trailing line break adds an empty token, which gives 12 tokens against 11 rows.
    TwoBreaks.VocabularyEnd = "\n\n";
    TArray<uint8> BadMagic = Good.TableBytes();
    BadMagic[0] = 'X';
    const struct
    {
        const FTinyModel* Model;
        const TArray<uint8>* Table;
        const char* Status;
    } Cases[] = {
        {&Good, &LongByOne, "model table damaged (size or version)"},
        {&Good, &Short, "model table damaged (bad header)"},
        {&Good, &BadMagic, "model table damaged (bad header)"},
        {&Version2, nullptr, "model table damaged (size or version)"},
        {&TwoBreaks, nullptr, "vocabulary has 12 tokens, the table 11 rows"},
    };
    for (const auto& Case : Cases)
    {
        // A null table writes the model's own table. Setting the override after writing makes the
        // model load these files.
        Case.Model->WriteTo(ModelDir(), Case.Table);
        SetSemanticModelDirOverride(ModelDir());
        EXPECT_EQ(SemanticModelStatus(), Case.Status);
        EXPECT_FALSE(IsSemanticModelAvailable());
        TArray<float> Vector;
        EXPECT_FALSE(EmbedText("enemy", Vector));
        const TSharedPtr<FJsonObject> Info = SemanticModelInfo();
        EXPECT_FALSE(Info->GetBoolField("available"));
        EXPECT_FALSE(Info->HasField("tokens"));
    }

    FTinyModel NoBreak = Good;
    // A vocabulary with no final line break still loads all 11 tokens.
    NoBreak.VocabularyEnd = "";
    UseModel(NoBreak);
    EXPECT_EQ(SemanticModelStatus(), "loaded");
    const TSharedPtr<FJsonObject> Info = SemanticModelInfo();
    EXPECT_TRUE(Info->GetBoolField("available"));
    EXPECT_EQ(Info->GetNumberField("tokens"), 11);
    EXPECT_EQ(Info->GetNumberField("dimensions"), 4);
    // 16 header bytes plus 8 bytes for each of 11 rows gives 104.
    EXPECT_EQ(Info->GetNumberField("bytes"), 16 + 11 * 8);
}

TEST_F(FKivSemanticModel, WordsSplitAtCaseDigitsAndAccents)
{
    const struct
    {
        const char* Text;
        TArray<FString> Words;
    } Cases[] = {
        {"BP_EnemyZombie", {"bp", "enemy", "zombie"}},
        {"UIButton", {"ui", "button"}},
        {"Vector3D", {"vector", "3", "d"}},
        {"Città", {"citta"}},
        {"ÀÉÎ-ÕÜ çñý", {"aei", "ou", "cny"}},
        {"  --!! ", {}},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(SplitEmbeddingWords(Case.Text), Case.Words) << Case.Text;
    }
    EXPECT_TRUE(IsSemanticStopWord("THE"));
    // Stop words ignore case and include Italian words.
    EXPECT_TRUE(IsSemanticStopWord("della"));
    EXPECT_FALSE(IsSemanticStopWord("enemy"));
}

TEST_F(FKivSemanticModel, EmbeddingSumsWordPiecesIntoAUnitVector)
{
    UseModel(FTinyModel::OneHot(Tokens));
    const TArray<float> Enemy = Embed("enemy");
    ASSERT_EQ(Enemy.size(), 4u);
    EXPECT_NEAR(Length(Enemy), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Enemy[1], 1.0f) << "enemy is row 1";
    // Vectors are scaled to unit length, so repeating a word keeps the same vector.
    EXPECT_EQ(Embed("enemy enemy"), Enemy) << "a repeated word keeps the direction";
    EXPECT_EQ(Embed("the enemy of"), Enemy) << "stop words add nothing";

    // "undead" is un + ##dead (rows 5 and 6 -> components 1 and 2).
    const TArray<float> Undead = Embed("undead");
    EXPECT_NEAR(Undead[1], Undead[2], 1e-6f);
    // BP_EnemyZombie sums rows 8, 1 and 2 (components 0, 1 and 2) and shares components 1 and 2
    // with undead. Treasure and chest sum rows 4 and 3 (components 0 and 3) and share none, so
    // their dot product with undead is 0.
    EXPECT_GT(DotProduct(Undead, Embed("BP_EnemyZombie")), DotProduct(Undead, Embed("treasure chest")));
    // "Città" folds to the token citta.
    EXPECT_FLOAT_EQ(Embed("Città")[3], 1.0f);

    TArray<float> Vector = {1.0f};
    for (const char* Nothing : {"", "  !! ", "the and of", "[UNK]", "unknownword", "enemyxyz"})
    {
        // None of these texts yields a usable token, so EmbedText returns false and empties the
        // vector.
        EXPECT_FALSE(EmbedText(Nothing, Vector)) << Nothing;
        EXPECT_TRUE(Vector.empty()) << Nothing;
    }
}

TEST_F(FKivSemanticModel, LongWordsAndUnknownRowHandling)
{
    FTinyModel Model = FTinyModel::OneHot({"[UNK]", "a", "##a"});
    UseModel(Model);
    TArray<float> Vector;
    // 100 a's split into "a" followed by 99 "##a" pieces. 101 letters go over the length the
    // splitter accepts.
    EXPECT_TRUE(EmbedText(FString(100, 'a'), Vector)) << "100 letters still split";
    EXPECT_FALSE(EmbedText(FString(101, 'a'), Vector)) << "101 letters give nothing";

    // A vocabulary without [UNK] removes nothing.
    UseModel(FTinyModel::OneHot({"unk", "zombie"}));
    // "unk" is an ordinary token at row 0 here, so it embeds.
    EXPECT_TRUE(EmbedText("unk", Vector));
    EXPECT_EQ(SemanticModelInfo()->GetNumberField("tokens"), 2);
}

TEST_F(FKivSemanticModel, DotProductNeedsEqualNonEmptyVectors)
{
    // Empty vectors or vectors of different lengths give 0. 0.5 × 4 + 2 × 1 = 4.
    EXPECT_EQ(DotProduct({}, {}), 0.0f);
    EXPECT_EQ(DotProduct({1.0f}, {1.0f, 2.0f}), 0.0f);
    EXPECT_FLOAT_EQ(DotProduct({0.5f, 2.0f}, {4.0f, 1.0f}), 4.0f);
}

TEST_F(FKivSemanticModel, OverrideSwitchesFolderAndLoadsAgain)
{
    UseModel(FTinyModel::OneHot(Tokens));
    EXPECT_TRUE(IsSemanticModelAvailable());
    SetSemanticModelDirOverride(Root + "/Nowhere");
    // The new folder is read as soon as the override changes, and it fails. Setting the override
    // back loads the model again.
    EXPECT_EQ(SemanticModelStatus(), "model files not found in " + Root + "/Nowhere");
    SetSemanticModelDirOverride(ModelDir());
    EXPECT_TRUE(IsSemanticModelAvailable());
}
