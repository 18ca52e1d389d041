#pragma once
// One unit vector per asset record for the search by meaning, computed from a short text made of the
// record and recomputed only when that text's CRC-32 changes; stored as .kivlane/index/semantic.bin so
// the next editor start computes nothing. Game thread only (the model takes its own lock).
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"

class FJsonObject;

struct FKIVSemanticEntry
{
    uint32 Hash = 0;
    // Empty when the model found nothing in the text.
    TArray<float> Vector;
};

namespace KIVEditor
{
    FString SemanticIndexPath();
    FString BuildSemanticText(const FString& Key, const TSharedPtr<FJsonObject>& Record);
    // Reads the file at most once per editor run (or not at all after a rebuild).
    void LoadSemanticIndex();
    bool SaveSemanticIndex();
    // Brings the vectors of the keys up to date, drops the others, and saves when anything changed.
    void EnsureSemanticVectors(const TArray<FString>& Keys, int32& OutEmbedded, int32& OutCached);
    // Embeds the record's text when its hash changed; true when a vector was computed.
    bool RefreshSemanticVector(const FString& Key, const TSharedPtr<FJsonObject>& Record);

    // Null when the key has no entry.
    const FKIVSemanticEntry* FindSemanticVector(const FString& Key);
    int32 SemanticVectorCount();
    // Drops every entry whose key is not in Keys; true when any was dropped.
    bool RemoveSemanticVectorsNotIn(const TCaseInsensitiveSet& Keys);
    // Empties the map; with bMarkLoaded the file is not looked for again (the rebuild).
    void ResetSemanticIndex(bool bMarkLoaded);
}
