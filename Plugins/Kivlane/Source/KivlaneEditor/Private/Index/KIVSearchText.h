#pragma once
// The word side of the asset search: names cut into lower-case words, plurals folded, English and
// Italian game words expanded with synonyms, asset-name prefixes read as type words, and how strongly a
// query word matches a document word. The tables are built once, on first use.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"

#include <string_view>

namespace KIVEditor
{
    // "BP_PlayerCharacter" -> bp, player, character; "HUDWidget" -> hud, widget; "Door2Open" -> door, 2, open.
    TArray<FString> SplitSearchWords(std::string_view Text);
    // Whether a word starts at Current after Previous (both letters or digits): lower to upper
    // ("EnemyZombie"), the last capital of a run before a lower-case letter ("UIButton"), or a change
    // between digits and other characters ("Vector3D"). Next is 0 at the end of the text.
    bool StartsNewWord(char32_t Previous, char32_t Current, char32_t Next);
    // enemies -> enemy, boxes -> box, guns -> gun; status, axis and glass stay.
    FString StemWord(std::string_view Word);
    // Stemmed word -> the other stemmed words of its groups, in group then word order.
    const TCaseInsensitiveMap<TArray<FString>>& SearchSynonyms();
    // Lower-case prefix ("bp") -> its type words ("blueprint").
    const TCaseInsensitiveMap<FString>& AssetPrefixTypeWords();
    // "/Script/Engine.Blueprint" -> "Blueprint".
    FString ShortTypeName(std::string_view ClassPath);
    // 0 (no match) to 1 (the same word).
    float TermMatchStrength(std::string_view Query, std::string_view Word);
    bool IsOneEditApart(std::string_view A, std::string_view B);
    bool IsAdjacentSwap(std::string_view A, std::string_view B);
}
