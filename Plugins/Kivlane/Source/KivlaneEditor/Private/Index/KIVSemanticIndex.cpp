/*
 * Keeps one FKIVSemanticEntry per asset key in a process-wide map and stores it in a little-endian
 * binary file. The file has a 16-byte header ("KIVV", version, width, record count), then per
 * record the key length, key bytes, text hash, a float scale and one signed byte per dimension.
 * LoadSemanticIndex fills the map once per file path. EnsureSemanticVectors refreshes the listed
 * keys through BuildSemanticText and EmbedText, drops unlisted ones and saves only when something
 * changed. A file whose width differs from the loaded model's is ignored, so its vectors are
 * computed again.
 */
#include "Index/KIVSemanticIndex.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/Crc.h"
#include "Core/Text/Str.h"
#include "Index/KIVAssetIndex.h"
#include "Index/KIVSearchText.h"
#include "Index/KIVSemanticModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Raising this makes every older file fail the header check in LoadSemanticIndex, so all
    // vectors are embedded again.
    constexpr uint32 FileVersion = 1;
    constexpr size_t HeaderBytes = 16;
    // A longer key ends the reading, so the writer leaves such an entry out rather than lose every
    // entry after it at the next start.
    constexpr int32 MaxKeyBytes = 4096;
    constexpr int32 MaxDescriptionChars = 300;
    constexpr int32 MaxTagChars = 120;
    constexpr int32 MaxMemberChars = 80;
    constexpr int32 MaxMembers = 40;
    const char* const MemberLists[] = {"components", "variables", "functions", "events", "comments", "nodes"};

    // Entries and Order hold the same keys: Put appends to Order only for a new key, and both
    // Clear and RemoveSemanticVectorsNotIn change both.
    struct FVectorMap
    {
        TCaseInsensitiveMap<FKIVSemanticEntry> Entries;
        // Keys in the order first stored, so the file's order is stable.
        TArray<FString> Order;
        // The file read (or not to be read) in this run; another project's file is read afresh.
        FString LoadedPath;

        // A duplicate key replaces the stored entry but keeps its first place in Order.
        void Put(const FString& Key, FKIVSemanticEntry Entry)
        {
            if (Entries.insert_or_assign(Key, std::move(Entry)).second)
            {
                Order.push_back(Key);
            }
        }
        void Clear()
        {
            Entries.clear();
            Order.clear();
        }
    };

    FVectorMap& Vectors()
    {
        static FVectorMap Map;
        return Map;
    }

    // Least significant byte first, matching GetU32: 0x01020304 becomes the bytes 04 03 02 01.
    void PutU32(FString& Out, uint32 Value)
    {
        for (int32 Shift = 0; Shift < 32; Shift += 8)
        {
            Out.push_back(static_cast<char>((Value >> Shift) & 0xFF));
        }
    }

    uint32 GetU32(const uint8* At)
    {
        return uint32(At[0]) | uint32(At[1]) << 8 | uint32(At[2]) << 16 | uint32(At[3]) << 24;
    }

    // Reads up to Count records after the header and stops at the first one whose key length is
    // outside 1..MaxKeyBytes or that would run past the end; records read before it stay in the
    // map. Each byte is taken as signed and multiplied by the record's scale to restore the
    // vector.
    void ReadRecords(const TArray<uint8>& Bytes, uint32 Dims, uint32 Count)
    {
        size_t At = HeaderBytes;
        const size_t Size = Bytes.size();
        for (uint32 Record = 0; Record < Count; ++Record)
        {
            if (At + 4 > Size)
            {
                return;
            }
            const int32 KeyBytes = static_cast<int32>(GetU32(&Bytes[At]));
            if (KeyBytes < 1 || KeyBytes > MaxKeyBytes || At + 4 + KeyBytes + 8 + Dims > Size)
            {
                return;
            }
            At += 4;
            const FString Key(reinterpret_cast<const char*>(&Bytes[At]), KeyBytes);
            At += KeyBytes;
            FKIVSemanticEntry Entry;
            Entry.Hash = GetU32(&Bytes[At]);
            const uint32 ScaleBits = GetU32(&Bytes[At + 4]);
            float Scale;
            std::memcpy(&Scale, &ScaleBits, sizeof(Scale));
            At += 8;
            Entry.Vector.resize(Dims);
            for (uint32 K = 0; K < Dims; ++K)
            {
                Entry.Vector[K] = float(static_cast<int8>(Bytes[At + K])) * Scale;
            }
            At += Dims;
            Vectors().Put(Key, std::move(Entry));
        }
    }

    // Quantises the vector to signed bytes against its own largest magnitude. Example: a largest
    // magnitude of 0.5 gives Scale 0.5/127 ≈ 0.003937; a value of 0.25 becomes floor(63.5 + 0.5) =
    // 64, read back as about 0.252, and -0.5 becomes -127.
    void AppendRecord(FString& Out, const FString& Key, const FKIVSemanticEntry& Entry)
    {
        PutU32(Out, static_cast<uint32>(Key.size()));
        Out += Key;
        PutU32(Out, Entry.Hash);
        float Largest = 0.0f;
        for (float Value : Entry.Vector)
        {
            Largest = std::max(Largest, std::fabs(Value));
        }
        // The 1e-8 floor keeps Scale above zero for an all-zero vector, so the division below
        // never divides by zero.
        const float Scale = std::max(1e-8f, Largest) / 127.0f;
        uint32 ScaleBits;
        std::memcpy(&ScaleBits, &Scale, sizeof(Scale));
        PutU32(Out, ScaleBits);
        for (float Value : Entry.Vector)
        {
            const double Quantised = std::clamp(std::floor(Value / Scale + 0.5), -127.0, 127.0);
            Out.push_back(static_cast<char>(static_cast<int8>(Quantised)));
        }
    }
}

namespace KIVEditor
{
    FString SemanticIndexPath()
    {
        return FPaths::Combine(FPaths::ProjectDir(), ".kivlane/index/semantic.bin");
    }

    // Parts are repeated to weight them, since the embedding sums word vectors: the name counts
    // three times and its prefix's type words (bp gives blueprint) twice. Class, parent, folder,
    // description, tags and members follow, each cut to its cap. Any change in this text changes
    // its CRC, so the record is embedded again.
    FString BuildSemanticText(const FString& Key, const TSharedPtr<FJsonObject>& Record)
    {
        TArray<FString> Parts;
        const FString Name = Record->GetStringField("name");
        for (int32 Repeat = 0; Repeat < 3; ++Repeat)
        {
            Parts.push_back(Name);
        }
        const TArray<FString> NameWords = SplitSearchWords(Name);
        const auto Prefix = NameWords.empty() ? AssetPrefixTypeWords().end() : AssetPrefixTypeWords().find(NameWords.front());
        if (Prefix != AssetPrefixTypeWords().end())
        {
            Parts.push_back(Prefix->second);
            Parts.push_back(Prefix->second);
        }
        Parts.push_back(ShortTypeName(Record->GetStringField("class")));
        FString Text;
        if (Record->TryGetStringField("parent", Text))
        {
            Parts.push_back(ShortTypeName(Text));
        }
        Parts.push_back(AssetFolderOfKey(Key));
        if (Record->TryGetStringField("description", Text))
        {
            Parts.push_back(Str::Left(Text, MaxDescriptionChars));
        }
        const TSharedPtr<FJsonObject>* Tags = nullptr;
        if (Record->TryGetObjectField("tags", Tags))
        {
            for (const FJsonMember& Tag : (*Tags)->Values)
            {
                Parts.push_back(Str::Left(Tag.Value->AsString(), MaxTagChars));
            }
        }
        // Members counts across all lists, so at most MaxMembers entries are taken in total, in
        // MemberLists order; once the cap is reached, every later list breaks on its first entry.
        int32 Members = 0;
        for (const char* List : MemberLists)
        {
            const FJsonArray* Entries = nullptr;
            if (!Record->TryGetArrayField(List, Entries))
            {
                continue;
            }
            for (const TSharedPtr<FJsonValue>& Entry : *Entries)
            {
                if (Members++ >= MaxMembers)
                {
                    break;
                }
                Parts.push_back(Str::Left(Entry->AsString(), MaxMemberChars));
            }
        }
        return Str::Join(Parts, " ");
    }

    void LoadSemanticIndex()
    {
        FVectorMap& Map = Vectors();
        // The path is stored before reading, so a missing or rejected file is not read again in
        // this run; only a different project path causes a new read.
        if (Map.LoadedPath == SemanticIndexPath())
        {
            return;
        }
        Map.LoadedPath = SemanticIndexPath();
        Map.Clear();
        TArray<uint8> Bytes;
        if (!FFileHelper::LoadFileToArray(Bytes, SemanticIndexPath()) || Bytes.size() < HeaderBytes ||
            std::memcmp(Bytes.data(), "KIVV", 4) != 0 || GetU32(&Bytes[4]) != FileVersion)
        {
            return;
        }
        const uint32 Dims = GetU32(&Bytes[8]);
        // SemanticModelDimensions gives 0 when the model is missing, so no file is accepted then.
        if (Dims == 0 || Dims != static_cast<uint32>(SemanticModelDimensions()))
        {
            return;
        }
        ReadRecords(Bytes, Dims, GetU32(&Bytes[12]));
    }

    // Writes, in Order, only entries whose vector has the model's current width. Count is the
    // number actually written, so the header agrees with the records.
    bool SaveSemanticIndex()
    {
        const int32 Dims = SemanticModelDimensions();
        FString Records;
        uint32 Count = 0;
        for (const FString& Key : Vectors().Order)
        {
            const FKIVSemanticEntry& Entry = Vectors().Entries.at(Key);
            // An entry without a vector (or of another width) is computed again after the next load.
            if (Key.empty() || Key.size() > MaxKeyBytes || Entry.Vector.size() != static_cast<size_t>(Dims))
            {
                continue;
            }
            AppendRecord(Records, Key, Entry);
            ++Count;
        }
        FString Bytes = "KIVV";
        PutU32(Bytes, FileVersion);
        PutU32(Bytes, static_cast<uint32>(Dims));
        PutU32(Bytes, Count);
        return WriteFileAtomic(SemanticIndexPath(), Bytes + Records);
    }

    // Compares the CRC-32 of the new text with the stored hash. The entry is stored with the new
    // hash even when EmbedText finds nothing, and true is still returned. A record that yields no
    // vector is therefore not retried in this run until its text changes.
    bool RefreshSemanticVector(const FString& Key, const TSharedPtr<FJsonObject>& Record)
    {
        const FString Text = BuildSemanticText(Key, Record);
        const uint32 Hash = FCrc::StrCrc32(Text);
        const FKIVSemanticEntry* Existing = FindSemanticVector(Key);
        if (Existing && Existing->Hash == Hash)
        {
            return false;
        }
        FKIVSemanticEntry Entry;
        Entry.Hash = Hash;
        EmbedText(Text, Entry.Vector);
        Vectors().Put(Key, std::move(Entry));
        return true;
    }

    // Loads the file first so unchanged records match their stored hashes. A key with no asset
    // record is still added to Listed, so its stored vector survives the removal step. Example:
    // keys A and B where only A's text changed, plus a stored C no longer listed, give OutEmbedded
    // 1, OutCached 1, C removed and one save.
    void EnsureSemanticVectors(const TArray<FString>& Keys, int32& OutEmbedded, int32& OutCached)
    {
        LoadSemanticIndex();
        OutEmbedded = 0;
        OutCached = 0;
        TCaseInsensitiveSet Listed;
        for (const FString& Key : Keys)
        {
            Listed.insert(Key);
            const TSharedPtr<FJsonObject> Record = FindAssetRecord(Key);
            if (!Record)
            {
                continue;
            }
            ++(RefreshSemanticVector(Key, Record) ? OutEmbedded : OutCached);
        }
        const bool bRemoved = RemoveSemanticVectorsNotIn(Listed);
        if ((OutEmbedded > 0 || bRemoved) && !SaveSemanticIndex())
        {
            UE_LOG(LogTemp, Warning, "Ostrelle: failed writing semantic index");
        }
    }

    const FKIVSemanticEntry* FindSemanticVector(const FString& Key)
    {
        const auto Found = Vectors().Entries.find(Key);
        return Found == Vectors().Entries.end() ? nullptr : &Found->second;
    }

    int32 SemanticVectorCount()
    {
        return static_cast<int32>(Vectors().Entries.size());
    }

    bool RemoveSemanticVectorsNotIn(const TCaseInsensitiveSet& Keys)
    {
        FVectorMap& Map = Vectors();
        const size_t Before = Map.Order.size();
        std::erase_if(Map.Order, [&Keys](const FString& Key) { return !Keys.contains(Key); });
        std::erase_if(Map.Entries, [&Keys](const auto& Entry) { return !Keys.contains(Entry.first); });
        return Map.Order.size() != Before;
    }

    // Passing false empties LoadedPath, so the next LoadSemanticIndex reads the file again.
    void ResetSemanticIndex(bool bMarkLoaded)
    {
        Vectors().Clear();
        Vectors().LoadedPath = bMarkLoaded ? SemanticIndexPath() : FString();
    }
}
