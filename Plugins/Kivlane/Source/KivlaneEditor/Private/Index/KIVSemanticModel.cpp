/*
 * Loads an int8 word-piece embedding table and its vocabulary from disk on first use and turns
 * text into a unit vector. EmbedText splits the text into words at non-alphanumerics and case or
 * digit changes, folds accents and case, and drops stop words. It then maps each word to
 * vocabulary rows by greedy longest match and sums the dequantised rows before normalising the
 * sum. The model lives in one global guarded by ModelLock: each public function here takes the
 * lock, and the helpers that touch Model expect it held. A failed load is recorded in Status and
 * not retried until SetSemanticModelDirOverride resets the model.
 */
#include "Index/KIVSemanticModel.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"
#include "Index/KIVSearchText.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
    const char* const TableFile = "kiv-minilm-static.bin";
    const char* const VocabularyFile = "vocab.txt";
    const char* const ModelName = "all-MiniLM-L6-v2 static token table (Kivlane distillation, 256 dims, int8)";
    const char* const ModelLicense = "Apache-2.0 (Licensing/Apache-2.0.txt, Content/Semantic/README.txt)";
    const char* const ModelRuns = "locally in the Editor, no network, no key";
    // The table header is "KIVE", version, row count and width, four little-endian bytes each;
    // each row then holds a four-byte float scale and Dims signed bytes.
    constexpr int64 HeaderBytes = 16;
    constexpr uint32 MaxDimensions = 1024;
    constexpr size_t MaxWordChars = 100;

    // Words found here, compared case-insensitively, are skipped before the word-piece lookup.
    const char* const StopWords[] = {"the", "a",  "an", "of",  "to",   "and",   "for", "in",  "on",
                                     "with", "is", "it", "this", "that", "by",   "as",  "at",  "be",
                                     "or",  "from", "il", "lo",  "la",   "le",    "gli", "di",  "da",
                                     "del", "della", "che", "per", "con", "un",   "una", "uno", "e"};

    // Accented Latin letters and the plain letter they fold to.
    const std::pair<const char*, char> AccentFolds[] = {
        {"àáâãäåÀÁÂÃÄÅ", 'a'}, {"èéêëÈÉÊË", 'e'}, {"ìíîïÌÍÎÏ", 'i'}, {"òóôõöÒÓÔÕÖ", 'o'},
        {"ùúûüÙÚÛÜ", 'u'},     {"çÇ", 'c'},       {"ñÑ", 'n'},       {"ýÝ", 'y'},
    };

    // bTried stops repeated load attempts, and bLoaded is set only after both files pass every
    // check. ExcludedRow is the row of "[UNK]", or -1 when the vocabulary has none.
    struct FKIVSemanticModel
    {
        bool bTried = false;
        bool bLoaded = false;
        FString Status;
        FString Folder;
        int32 Rows = 0;
        int32 Dims = 0;
        int64 Bytes = 0;
        TArray<uint8> Table;
        TCaseInsensitiveMap<int32> Vocabulary;
        int32 ExcludedRow = -1;
    };

    std::mutex ModelLock;
    FKIVSemanticModel Model;
    FString FolderOverride;

    uint32 ReadU32(const uint8* At)
    {
        return uint32(At[0]) | uint32(At[1]) << 8 | uint32(At[2]) << 16 | uint32(At[3]) << 24;
    }

    float ReadFloat(const uint8* At)
    {
        const uint32 Bits = ReadU32(At);
        float Value;
        std::memcpy(&Value, &Bits, sizeof(Value));
        return Value;
    }

    // Decodes each fold string character by character until one equals C and returns its plain
    // letter. Otherwise A to Z are lowered and any other character is returned unchanged. Example:
    // É gives e, Q gives q, 7 stays 7.
    char32_t FoldCharacter(char32_t C)
    {
        for (const auto& [Characters, Plain] : AccentFolds)
        {
            const std::string_view Text(Characters);
            size_t Pos = 0;
            while (Pos < Text.size())
            {
                if (Utf8::Decode(Text, Pos) == C)
                {
                    return Plain;
                }
            }
        }
        return (C >= 'A' && C <= 'Z') ? C - 'A' + 'a' : C;
    }

    // Returns the failure status, or empty when the table and vocabulary match.
    FString ReadModelFiles(FKIVSemanticModel& Into)
    {
        FString VocabularyText;
        if (!FFileHelper::LoadFileToArray(Into.Table, FPaths::Combine(Into.Folder, TableFile)) ||
            !FFileHelper::LoadFileToString(VocabularyText, FPaths::Combine(Into.Folder, VocabularyFile)))
        {
            return "model files not found in " + Into.Folder;
        }
        const int64 Size = static_cast<int64>(Into.Table.size());
        if (Size < HeaderBytes || std::memcmp(Into.Table.data(), "KIVE", 4) != 0)
        {
            return "model table damaged (bad header)";
        }
        const uint32 Version = ReadU32(&Into.Table[4]);
        const uint32 Rows = ReadU32(&Into.Table[8]);
        const uint32 Dims = ReadU32(&Into.Table[12]);
        // The size must equal the header plus Rows rows of Dims + 4 bytes; 1000 rows of 256
        // dimensions need 16 + 1000 × 260 = 260016 bytes.
        if (Version != 1 || Dims < 1 || Dims > MaxDimensions || Rows == 0 ||
            Size != HeaderBytes + int64(Rows) * (int64(Dims) + 4))
        {
            return "model table damaged (size or version)";
        }
        // Line i of the vocabulary names row i; a final empty piece left by a closing newline is
        // dropped before the counts are compared.
        TArray<FString> Tokens = Str::ParseIntoArray(VocabularyText, "\n", false);
        if (!Tokens.empty() && Tokens.back().empty())
        {
            Tokens.pop_back();
        }
        if (Tokens.size() != Rows)
        {
            return Str::Printf("vocabulary has %d tokens, the table %u rows", static_cast<int32>(Tokens.size()), Rows);
        }
        Into.Vocabulary.reserve(Rows);
        for (size_t Row = 0; Row < Tokens.size(); ++Row)
        {
            // Trailing whitespace is trimmed from each token; a token listed twice maps to its
            // later row.
            Into.Vocabulary.insert_or_assign(Str::TrimEnd(Tokens[Row]), static_cast<int32>(Row));
        }
        const auto Unknown = Into.Vocabulary.find("[UNK]");
        Into.ExcludedRow = Unknown == Into.Vocabulary.end() ? -1 : Unknown->second;
        Into.Rows = static_cast<int32>(Rows);
        Into.Dims = static_cast<int32>(Dims);
        Into.Bytes = Size;
        return FString();
    }

    // With the lock held.
    void EnsureSemanticModelLoaded()
    {
        if (Model.bTried)
        {
            return;
        }
        Model = FKIVSemanticModel();
        Model.bTried = true;
        Model.Folder = !FolderOverride.empty() ? FolderOverride
                                               : FPaths::Combine(KIVEditor::PluginBaseDir(), "Content/Semantic");
        const FString Failure = ReadModelFiles(Model);
        if (!Failure.empty())
        {
            // On failure everything is reset, releasing the table bytes, and only the folder and
            // the reason are kept for SemanticModelStatus and SemanticModelInfo.
            const FString Folder = Model.Folder;
            Model = FKIVSemanticModel();
            Model.bTried = true;
            Model.Folder = Folder;
            Model.Status = Failure;
            return;
        }
        Model.bLoaded = true;
        Model.Status = "loaded";
    }

    // Needs ModelLock held. From each start it tries the longest remaining piece first, with "##"
    // before any piece not at the word start. Example: if "doorway" is missing but "door" and
    // "##way" exist, both rows are added. When some remainder matches no piece, or the word has
    // more than MaxWordChars characters, the word adds no rows, since Found is appended only at
    // the end.
    void AppendWordPieceIds(const FString& Word, TArray<int32>& Rows)
    {
        std::u32string Chars;
        size_t Pos = 0;
        while (Pos < Word.size())
        {
            Chars.push_back(Utf8::Decode(Word, Pos));
        }
        if (Chars.size() > MaxWordChars)
        {
            return;
        }
        TArray<int32> Found;
        size_t Start = 0;
        while (Start < Chars.size())
        {
            bool bMatched = false;
            for (size_t End = Chars.size(); End > Start; --End)
            {
                FString Piece = Start > 0 ? "##" : "";
                for (size_t I = Start; I < End; ++I)
                {
                    Utf8::Append(Piece, Chars[I]);
                }
                const auto Entry = Model.Vocabulary.find(Piece);
                if (Entry != Model.Vocabulary.end())
                {
                    Found.push_back(Entry->second);
                    Start = End;
                    bMatched = true;
                    break;
                }
            }
            if (!bMatched)
            {
                return;
            }
        }
        Rows.insert(Rows.end(), Found.begin(), Found.end());
    }
}

namespace KIVEditor
{
    bool IsSemanticModelAvailable()
    {
        std::lock_guard Guard(ModelLock);
        EnsureSemanticModelLoaded();
        return Model.bLoaded;
    }

    int32 SemanticModelDimensions()
    {
        std::lock_guard Guard(ModelLock);
        EnsureSemanticModelLoaded();
        return Model.bLoaded ? Model.Dims : 0;
    }

    FString SemanticModelStatus()
    {
        std::lock_guard Guard(ModelLock);
        EnsureSemanticModelLoaded();
        return Model.Status;
    }

    TSharedPtr<FJsonObject> SemanticModelInfo()
    {
        std::lock_guard Guard(ModelLock);
        EnsureSemanticModelLoaded();
        auto Info = MakeShared<FJsonObject>();
        Info->SetBoolField("available", Model.bLoaded);
        Info->SetStringField("status", Model.Status);
        Info->SetStringField("model", ModelName);
        Info->SetStringField("license", ModelLicense);
        Info->SetStringField("runs", ModelRuns);
        if (Model.bLoaded)
        {
            Info->SetNumberField("tokens", Model.Rows);
            Info->SetNumberField("dimensions", Model.Dims);
            Info->SetNumberField("bytes", static_cast<double>(Model.Bytes));
        }
        return Info;
    }

    // Resetting Model clears bTried, so the next call loads from the new folder.
    void SetSemanticModelDirOverride(const FString& Folder)
    {
        std::lock_guard Guard(ModelLock);
        FolderOverride = Folder;
        Model = FKIVSemanticModel();
    }

    // A plain sum of products; for two unit vectors from EmbedText this equals their cosine, from
    // -1 to 1.
    float DotProduct(const TArray<float>& A, const TArray<float>& B)
    {
        if (A.size() != B.size() || A.empty())
        {
            return 0.0f;
        }
        float Sum = 0.0f;
        for (size_t I = 0; I < A.size(); ++I)
        {
            Sum += A[I] * B[I];
        }
        return Sum;
    }

    // Case and digit boundaries are tested on the original characters before folding, so
    // "BP_PlayerCharacter" still gives bp, player and character, each returned already lowered.
    TArray<FString> SplitEmbeddingWords(std::string_view Text)
    {
        std::u32string Chars;
        size_t Pos = 0;
        while (Pos < Text.size())
        {
            Chars.push_back(Utf8::Decode(Text, Pos));
        }
        TArray<FString> Words;
        FString Word;
        auto Flush = [&Words, &Word]()
        {
            if (!Word.empty())
            {
                Words.push_back(std::move(Word));
                Word.clear();
            }
        };
        for (size_t I = 0; I < Chars.size(); ++I)
        {
            const char32_t C = Chars[I];
            if (!Str::IsAlnum(C))
            {
                Flush();
                continue;
            }
            if (I > 0 && Str::IsAlnum(Chars[I - 1]) &&
                KIVEditor::StartsNewWord(Chars[I - 1], C, I + 1 < Chars.size() ? Chars[I + 1] : 0))
            {
                Flush();
            }
            Utf8::Append(Word, FoldCharacter(C));
        }
        Flush();
        return Words;
    }

    bool IsSemanticStopWord(std::string_view Word)
    {
        // Built on the first call; C++ initialises a local static only once, even when first calls
        // run concurrently.
        static const TCaseInsensitiveSet Set(std::begin(StopWords), std::end(StopWords));
        return Set.contains(FString(Word));
    }

    // Holds ModelLock for the whole embedding, so SetSemanticModelDirOverride cannot replace the
    // table mid-sum. OutVector is cleared first, so every false return leaves it empty.
    bool EmbedText(std::string_view Text, TArray<float>& OutVector)
    {
        OutVector.clear();
        std::lock_guard Guard(ModelLock);
        EnsureSemanticModelLoaded();
        if (!Model.bLoaded)
        {
            return false;
        }
        TArray<int32> Rows;
        for (const FString& Word : SplitEmbeddingWords(Text))
        {
            if (!IsSemanticStopWord(Word))
            {
                AppendWordPieceIds(Word, Rows);
            }
        }
        // Drops every "[UNK]" row; with ExcludedRow -1 nothing is dropped, since row ids are never
        // negative.
        std::erase(Rows, Model.ExcludedRow);
        if (Rows.empty())
        {
            return false;
        }
        TArray<float> Sum(Model.Dims, 0.0f);
        for (int32 Row : Rows)
        {
            // Row offset example: with Dims 256, row 2 starts at 16 + 2 × 260 = 536, with its
            // scale at bytes 536..539 and its values at 540..795.
            const uint8* At = Model.Table.data() + HeaderBytes + int64(Row) * (Model.Dims + 4);
            const float Scale = ReadFloat(At);
            for (int32 K = 0; K < Model.Dims; ++K)
            {
                Sum[K] += float(static_cast<int8>(At[4 + K])) * Scale;
            }
        }
        double Squares = 0.0;
        for (float Value : Sum)
        {
            Squares += double(Value) * double(Value);
        }
        // Rows that cancel out leave a near-zero sum that cannot be normalised, so the text is
        // treated as having no vector.
        if (Squares <= 1e-12)
        {
            return false;
        }
        const float Inverse = 1.0f / std::sqrt(static_cast<float>(Squares));
        for (float& Value : Sum)
        {
            Value *= Inverse;
        }
        OutVector = std::move(Sum);
        return true;
    }
}
