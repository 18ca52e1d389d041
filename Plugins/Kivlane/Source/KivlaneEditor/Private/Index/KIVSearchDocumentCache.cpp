/*
 * Holds the search documents in reusable slots, together with an inverted list of every word they
 * contain. Add and Erase keep each word's places and document count in step with the slots, and
 * they bump a revision number that also stops a document being counted twice. MatchingWords
 * collects candidate words through lookup tables keyed by byte pair and by length plus end byte.
 * It rebuilds those tables lazily, only after new words appear, and then scores each candidate
 * once with TermMatchStrength.
 */
#include "Index/KIVSearchDocumentCache.h"

#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"
#include "Index/KIVSearchText.h"

#include <algorithm>

namespace
{
    // The one-edit rule compares words of at least this many characters.
    constexpr int32 MinOneEditChars = 5;
    // A document word that starts the query counts from this many characters.
    constexpr size_t MinLeadingWordBytes = 4;

    // Packs two bytes into one key, with the first byte in bits 8 to 15 and the second in bits 0
    // to 7.
    uint32 PairKey(char First, char Second)
    {
        return (static_cast<uint32>(static_cast<unsigned char>(First)) << 8) | static_cast<unsigned char>(Second);
    }

    // The length is shifted past bit 8, and bit 8 separates first-byte buckets from last-byte
    // buckets. This keeps a word's first-byte and last-byte entries apart even when both bytes are
    // equal.
    uint64 LengthAndEndKey(int32 Length, bool bLast, char Byte)
    {
        return (static_cast<uint64>(Length) << 9) | (bLast ? 0x100u : 0u) | static_cast<unsigned char>(Byte);
    }
}

const FKIVSearchDocument* FKIVSearchDocumentCache::Find(const FString& Key) const
{
    const int32 Slot = SlotOf(Key);
    return Slot < 0 ? nullptr : &Slots[Slot].Document;
}

int32 FKIVSearchDocumentCache::SlotOf(const FString& Key) const
{
    const auto Found = SlotsByKey.find(Key);
    return Found == SlotsByKey.end() ? -1 : Found->second;
}

// Words are numbered by their lower-case form, so "Door" and "door" share one number and keep the
// spelling met first. A new number marks the lookup aids stale so MatchingWords indexes it.
int32 FKIVSearchDocumentCache::WordNumber(const FString& Text)
{
    FString Folded = Str::ToLower(Text);
    const auto Found = WordsByFolded.find(Folded);
    if (Found != WordsByFolded.end())
    {
        return Found->second;
    }
    const int32 Number = static_cast<int32>(Words.size());
    Words.push_back(FWord{Text, Folded, {}, 0, 0});
    WordsByFolded.emplace(std::move(Folded), Number);
    bLookupAidsStale = true;
    return Number;
}

void FKIVSearchDocumentCache::Add(const FString& Key, FKIVSearchDocument Document)
{
    // Erasing first makes re-adding a key replace its old places and counts instead of adding to
    // them.
    Erase(Key);
    // When no slot is free, the new slot's index is the size before emplace_back.
    int32 Slot = SlotCount();
    if (FreeSlots.empty())
    {
        Slots.emplace_back();
    }
    else
    {
        Slot = FreeSlots.back();
        FreeSlots.pop_back();
    }
    // The fresh revision lets a word that appears in several fields or positions of this document
    // raise Documents only once.
    ++CurrentRevision;
    for (size_t Field = 0; Field < Document.Words.size(); ++Field)
    {
        const TArray<FString>& List = Document.Words[Field];
        for (size_t Position = 0; Position < List.size(); ++Position)
        {
            FWord& Word = Words[WordNumber(List[Position])];
            Word.Places.push_back({Slot, static_cast<int32>(Field), static_cast<int32>(Position)});
            if (Word.LastCounted != CurrentRevision)
            {
                Word.LastCounted = CurrentRevision;
                ++Word.Documents;
            }
        }
    }
    Slots[Slot] = FSlot{Key, std::move(Document)};
    SlotsByKey.emplace(Key, Slot);
}

// Erasing an unknown key does nothing. Words whose count drops to zero stay numbered, with no
// places left.
void FKIVSearchDocumentCache::Erase(const FString& Key)
{
    const auto Found = SlotsByKey.find(Key);
    if (Found == SlotsByKey.end())
    {
        return;
    }
    const int32 Slot = Found->second;
    ++CurrentRevision;
    for (const TArray<FString>& List : Slots[Slot].Document.Words)
    {
        for (const FString& Text : List)
        {
            // at() relies on Add having numbered every word of the stored document.
            FWord& Word = Words[WordsByFolded.at(Str::ToLower(Text))];
            if (Word.LastCounted != CurrentRevision)
            {
                Word.LastCounted = CurrentRevision;
                --Word.Documents;
                // All places of this slot are removed on the first occurrence. Later occurrences
                // of the same word are skipped through LastCounted.
                std::erase_if(Word.Places, [Slot](const FKIVWordPlace& Place) { return Place.Slot == Slot; });
            }
        }
    }
    Slots[Slot] = FSlot();
    FreeSlots.push_back(Slot);
    SlotsByKey.erase(Found);
}

void FKIVSearchDocumentCache::Clear()
{
    Slots.clear();
    FreeSlots.clear();
    SlotsByKey.clear();
    Words.clear();
    WordsByFolded.clear();
    bLookupAidsStale = true;
    // The bump makes Revision change even when the cache was already empty.
    ++CurrentRevision;
}

int32 FKIVSearchDocumentCache::DocumentsHolding(std::string_view Word) const
{
    const auto Found = WordsByFolded.find(Str::ToLower(Word));
    return Found == WordsByFolded.end() ? 0 : Words[Found->second].Documents;
}

// Rebuilds only when WordNumber or Clear marked the aids stale. Erase adds no words, so it leaves
// them valid.
void FKIVSearchDocumentCache::MakeLookupAids() const
{
    if (!bLookupAidsStale)
    {
        return;
    }
    ByPair.clear();
    ByLengthAndEnd.clear();
    for (size_t Number = 0; Number < Words.size(); ++Number)
    {
        const FString& Folded = Words[Number].Folded;
        for (size_t At = 0; At + 1 < Folded.size(); ++At)
        {
            TArray<int32>& Holders = ByPair[PairKey(Folded[At], Folded[At + 1])];
            // Words are visited in increasing number, so checking the last holder is enough to
            // list a word once even when it repeats a pair, as "ee" does in "tree" only once
            // anyway.
            if (Holders.empty() || Holders.back() != static_cast<int32>(Number))
            {
                Holders.push_back(static_cast<int32>(Number));
            }
        }
        if (!Folded.empty())
        {
            // Length is counted in characters, matching the query length used for one-edit
            // candidates, while the end keys use bytes.
            const int32 Length = Utf8::Length(Folded);
            ByLengthAndEnd[LengthAndEndKey(Length, false, Folded.front())].push_back(static_cast<int32>(Number));
            ByLengthAndEnd[LengthAndEndKey(Length, true, Folded.back())].push_back(static_cast<int32>(Number));
        }
    }
    // Zeroed stamps never equal ConsideredStamp, because the stamp is raised before each use.
    Considered.assign(Words.size(), 0);
    bLookupAidsStale = false;
}

// A word matches only when it holds the query (the same word, a word the query starts, a word holding
// a query of four characters or more), when it starts the query, or when it is one edit or one swap
// from a query of five characters or more: one such edit keeps the first or the last character. Those
// candidates are found through the lookup aids (on lower-case forms, so case cannot hide one);
// TermMatchStrength decides.
TArray<FKIVWordMatch> FKIVSearchDocumentCache::MatchingWords(std::string_view Query) const
{
    TArray<FKIVWordMatch> Matches;
    const FString Folded = Str::ToLower(Query);
    if (Folded.empty() || Words.empty())
    {
        return Matches;
    }
    MakeLookupAids();
    // A new stamp per call means Considered never needs clearing between queries.
    ++ConsideredStamp;
    auto Consider = [this, Query, &Matches](int32 Number)
    {
        if (Number < 0 || Considered[Number] == ConsideredStamp)
        {
            return;
        }
        Considered[Number] = ConsideredStamp;
        // Scoring uses the query as given and the word's first-met spelling.
        const float Strength = KIVEditor::TermMatchStrength(Query, Words[Number].Text);
        if (Strength > 0.0f)
        {
            Matches.push_back({Number, Strength});
        }
    };
    auto ConsiderHolder = [this, &Folded, &Consider](int32 Number)
    {
        if (Words[Number].Folded.find(Folded) != FString::npos)
        {
            Consider(Number);
        }
    };
    // A one-byte query has no pair to look up, so every word is checked for containing it.
    if (Folded.size() == 1)
    {
        for (size_t Number = 0; Number < Words.size(); ++Number)
        {
            ConsiderHolder(static_cast<int32>(Number));
        }
    }
    else if (const auto Holders = ByPair.find(PairKey(Folded[0], Folded[1])); Holders != ByPair.end())
    {
        std::for_each(Holders->second.begin(), Holders->second.end(), ConsiderHolder);
    }
    // These are whole words the query starts with. For the query "doors", the prefix "door" is
    // found here and TermMatchStrength gives it 0.5.
    for (size_t Length = MinLeadingWordBytes; Length <= Folded.size(); ++Length)
    {
        const auto Found = WordsByFolded.find(Folded.substr(0, Length));
        if (Found != WordsByFolded.end())
        {
            Consider(Found->second);
        }
    }
    const int32 QueryLength = Utf8::Length(Folded);
    if (QueryLength >= MinOneEditChars)
    {
        // One edit changes the length by at most one. For a five-character query, buckets of
        // lengths 4 to 6 sharing its first or last byte are scored.
        for (int32 Length = QueryLength - 1; Length <= QueryLength + 1; ++Length)
        {
            for (const bool bLast : {false, true})
            {
                const auto Bucket = ByLengthAndEnd.find(LengthAndEndKey(Length, bLast, bLast ? Folded.back() : Folded.front()));
                if (Bucket != ByLengthAndEnd.end())
                {
                    std::for_each(Bucket->second.begin(), Bucket->second.end(), Consider);
                }
            }
        }
    }
    return Matches;
}

namespace KIVEditor
{
    // One cache is shared by every caller and is created on first use.
    FKIVSearchDocumentCache& SearchDocumentCache()
    {
        static FKIVSearchDocumentCache Cache;
        return Cache;
    }
}
