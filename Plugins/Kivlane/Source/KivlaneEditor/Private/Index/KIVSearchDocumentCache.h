#pragma once
// The cache of search documents, one per asset key (the ranked search adds them, the index writers
// empty it when records change), and beside it where each word of the documents stands, so a ranked
// search reads only the documents holding a word that a query word matches. Game thread only.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"
#include "Index/KIVSearchDocument.h"

#include <string_view>
#include <unordered_map>

// One place of a word: the document's slot, the field and the position in that field's word list.
struct FKIVWordPlace
{
    int32 Slot = 0;
    int32 Field = 0;
    int32 Position = 0;
};

// A word of the documents (by its number in the cache) that a query word matches, and how strongly.
struct FKIVWordMatch
{
    int32 Word = 0;
    float Strength = 0.0f;
};

class FKIVSearchDocumentCache
{
public:
    const FKIVSearchDocument* Find(const FString& Key) const;
    void Add(const FString& Key, FKIVSearchDocument Document);
    void Erase(const FString& Key);
    void Clear();
    int32 Num() const { return static_cast<int32>(SlotsByKey.size()); }
    // Changes with every add, erase and clear.
    uint64 Revision() const { return CurrentRevision; }

    // Documents are numbered by slot; an erase leaves its slot empty until the next add.
    int32 SlotCount() const { return static_cast<int32>(Slots.size()); }
    // -1 when the key has no document.
    int32 SlotOf(const FString& Key) const;
    const FKIVSearchDocument& Document(int32 Slot) const { return Slots[Slot].Document; }

    // The number of documents in which some field holds Word (ignoring case).
    int32 DocumentsHolding(std::string_view Word) const;
    // Every word of the documents that Query matches with a strength above 0 (TermMatchStrength).
    TArray<FKIVWordMatch> MatchingWords(std::string_view Query) const;
    const TArray<FKIVWordPlace>& PlacesOf(int32 Word) const { return Words[Word].Places; }

private:
    struct FSlot
    {
        FString Key;
        FKIVSearchDocument Document;
    };

    struct FWord
    {
        // The first spelling met, and its ASCII lower case (the words of the documents are lower case).
        FString Text;
        FString Folded;
        TArray<FKIVWordPlace> Places;
        int32 Documents = 0;
        // The add or erase that last counted this word, so a document counts once.
        uint64 LastCounted = 0;
    };

    int32 WordNumber(const FString& Text);
    void MakeLookupAids() const;

    TArray<FSlot> Slots;
    TArray<int32> FreeSlots;
    TCaseInsensitiveMap<int32> SlotsByKey;
    TArray<FWord> Words;
    std::unordered_map<FString, int32> WordsByFolded;
    uint64 CurrentRevision = 1;

    // Lookup aids of MatchingWords, made again after new words came: the words by each pair of
    // neighbouring bytes they hold (a word holding the query holds its first two bytes), and by length
    // and first or last byte (the one-edit candidates).
    mutable bool bLookupAidsStale = true;
    mutable std::unordered_map<uint32, TArray<int32>> ByPair;
    mutable std::unordered_map<uint64, TArray<int32>> ByLengthAndEnd;
    mutable TArray<uint64> Considered;
    mutable uint64 ConsideredStamp = 0;
};

namespace KIVEditor
{
    FKIVSearchDocumentCache& SearchDocumentCache();
}
