/*
 * Provides the text rules shared by indexing and search. It splits text into lower-case words at
 * non-alphanumerics, case changes and digit boundaries, and it strips common English plural
 * endings. It also builds case-insensitive synonym and name-prefix maps once from fixed tables,
 * and it scores how strongly a query word matches a document word. The scoring tries an exact
 * match, a prefix either way, one edit or one swap, and containment, in that order. The edit tests
 * work on decoded code points, so a multi-byte character counts as one.
 */
#include "Index/KIVSearchText.h"

#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"

namespace
{
    // Words of one row mean the same thing to someone looking for an asset.
    const char* const SynonymGroups[] = {
        "door gate porta portone cancello",
        "enemy npc foe monster ai nemico mostro",
        "player hero character pawn giocatore personaggio eroe",
        "weapon gun rifle pistol sword arma fucile pistola spada",
        "health hp life vita salute",
        "damage hit danno colpo",
        "ammo ammunition bullet munizione munizioni proiettile",
        "jump salto saltare",
        "inventory bag backpack inventario zaino",
        "item pickup collectible loot oggetto raccoglibile",
        "ui widget hud interface interfaccia",
        "sound audio sfx suono",
        "music musica",
        "spawn spawner generatore",
        "camera telecamera",
        "light lamp luce lampada",
        "vehicle car veicolo auto macchina",
        "projectile missile proiettile",
        "ability skill power abilita potere",
        "quest mission missione",
        "dialogue dialog conversation dialogo",
        "save savegame salvataggio salva",
        "level map livello mappa",
        "animation anim animazione",
        "material shader materiale",
        "mesh model modello",
        "effect vfx fx particle niagara effetto particella",
        "button bottone pulsante tasto",
        "score point punteggio punto",
        "timer countdown tempo",
        "trigger volume area zona",
        "key chiave",
        "coin gold money moneta oro soldi",
        "shop store negozio",
        "attack combat melee attacco combattimento",
        "death die dead kill morte morto",
        "respawn rinascita",
        "checkpoint",
        "chest crate forziere cassa",
        "trap trappola",
        "menu pause pausa",
        "controller input controllo",
        "game gioco partita",
        "movement move locomotion movimento",
        "interact interaction interazione interagire",
        "boss capo",
        "wave ondata",
        "tree albero",
        "water acqua",
        "fire fuoco",
        "rock stone roccia pietra",
        "wall muro parete",
        "floor ground pavimento terreno",
    };

    // The usual asset-name prefixes and the type words they stand for.
    const std::pair<const char*, const char*> PrefixTypeWords[] = {
        {"bp", "blueprint"},          {"wbp", "widget ui"},
        {"wb", "widget ui"},          {"m", "material"},
        {"mi", "material instance"},  {"mf", "material function"},
        {"t", "texture"},             {"sm", "static mesh"},
        {"sk", "skeletal mesh"},      {"skm", "skeletal mesh"},
        {"abp", "animation blueprint"}, {"am", "animation montage"},
        {"as", "animation sequence"}, {"bs", "blend space"},
        {"ns", "niagara effect"},     {"ne", "niagara emitter"},
        {"sc", "sound cue"},          {"sw", "sound wave"},
        {"ms", "metasound sound"},    {"bt", "behavior tree ai"},
        {"bb", "blackboard ai"},      {"dt", "data table"},
        {"da", "data asset"},         {"ia", "input action"},
        {"imc", "input mapping context"}, {"e", "enum"},
        {"st", "struct"},             {"f", "struct"},
        {"l", "level map"},           {"lv", "level map"},
        {"pc", "player controller"},  {"gm", "game mode"},
        {"gs", "game state"},         {"ps", "player state"},
        {"gi", "game instance"},      {"bpi", "blueprint interface"},
        {"ga", "gameplay ability"},   {"ge", "gameplay effect"},
        {"cr", "control rig"},        {"pcg", "procedural"},
        {"ls", "level sequence"},
    };

    // Decodes UTF-8 into code points so that lengths, positions and edits count characters, not
    // bytes.
    std::u32string Decode(std::string_view Text)
    {
        std::u32string Out;
        size_t Pos = 0;
        while (Pos < Text.size())
        {
            Out.push_back(Utf8::Decode(Text, Pos));
        }
        return Out;
    }

    FString Encode(const std::u32string& Chars)
    {
        FString Out;
        for (char32_t C : Chars)
        {
            Utf8::Append(Out, C);
        }
        return Out;
    }

    // This is a case-insensitive linear scan, so synonym lists stay free of repeats even when
    // groups overlap.
    void AppendUnique(TArray<FString>& List, const FString& Word)
    {
        for (const FString& Existing : List)
        {
            if (Str::EqualsIgnoreCase(Existing, Word))
            {
                return;
            }
        }
        List.push_back(Word);
    }
}

namespace KIVEditor
{
    TArray<FString> SplitSearchWords(std::string_view Text)
    {
        const std::u32string Chars = Decode(Text);
        TArray<FString> Words;
        std::u32string Word;
        auto Flush = [&Words, &Word]()
        {
            // Words of two or more characters are kept. A single character is kept only if it is a
            // digit or the first word. For example, "T_Rock" keeps "t", while the "B" of "MyA_B"
            // is dropped.
            const bool bKeep = Word.size() >= 2 || (Word.size() == 1 && (Str::IsDigit(Word[0]) || Words.empty()));
            if (bKeep)
            {
                Words.push_back(Str::ToLower(Encode(Word)));
            }
            Word.clear();
        };
        for (size_t I = 0; I < Chars.size(); ++I)
        {
            const char32_t C = Chars[I];
            if (!Str::IsAlnum(C))
            {
                Flush();
                continue;
            }
            // The character after Current is passed so that an acronym can end before a
            // capitalised word; 0 means there is none.
            if (!Word.empty() && StartsNewWord(Word.back(), C, I + 1 < Chars.size() ? Chars[I + 1] : 0))
            {
                Flush();
            }
            Word.push_back(C);
        }
        Flush();
        return Words;
    }

    // Splits at a lower-to-upper change ("doorGate"), at the last capital before a lower case
    // letter ("HTTPServer" gives "http", "server") and wherever digits start or stop ("Level2Map"
    // gives "level", "2", "map").
    bool StartsNewWord(char32_t Previous, char32_t Current, char32_t Next)
    {
        const bool bNextLower = Next != 0 && Str::IsLower(Next);
        return (Str::IsLower(Previous) && Str::IsUpper(Current)) ||
               (Str::IsUpper(Previous) && Str::IsUpper(Current) && bNextLower) ||
               Str::IsDigit(Previous) != Str::IsDigit(Current);
    }

    FString StemWord(std::string_view Word)
    {
        const int32 Length = Str::Len(Word);
        auto Ends = [Word](std::string_view Suffix) { return Str::EndsWith(Word, Suffix); };
        // "enemies" becomes "enemy". The length limit keeps a four-letter word such as "pies" out
        // of this rule, and the plain "s" rule later turns it into "pie".
        if (Length >= 5 && Ends("ies"))
        {
            return Str::LeftChop(Word, 3) + "y";
        }
        // Only "es" is dropped here, so "boxes" gives "box" and "classes" gives "class".
        if (Length >= 5 && (Ends("ches") || Ends("shes") || Ends("xes") || Ends("sses")))
        {
            return Str::LeftChop(Word, 2);
        }
        // Short words and endings "ss", "us" and "is" stay whole, as in "boss", "status" and
        // "axis". Otherwise one final "s" goes, so "doors" gives "door".
        if (Length < 4 || !Ends("s") || Ends("ss") || Ends("us") || Ends("is"))
        {
            return FString(Word);
        }
        return Str::LeftChop(Word, 1);
    }

    const TCaseInsensitiveMap<TArray<FString>>& SearchSynonyms()
    {
        static const TCaseInsensitiveMap<TArray<FString>> Map = []()
        {
            TCaseInsensitiveMap<TArray<FString>> Built;
            for (const char* Group : SynonymGroups)
            {
                TArray<FString> Words;
                for (const FString& Word : Str::ParseIntoArray(Group, " "))
                {
                    // Group words are stemmed like document words, so a looked-up stem finds its
                    // group.
                    Words.push_back(StemWord(Word));
                }
                // Each word maps to every other word of its group. A word in two groups, such as
                // "proiettile", collects the words of both, and a one-word group adds nothing.
                for (const FString& Word : Words)
                {
                    for (const FString& Other : Words)
                    {
                        if (!Str::EqualsIgnoreCase(Other, Word))
                        {
                            AppendUnique(Built[Word], Other);
                        }
                    }
                }
            }
            return Built;
        }();
        return Map;
    }

    // Keys compare without regard to case, so a name word such as "bp" finds "blueprint".
    const TCaseInsensitiveMap<FString>& AssetPrefixTypeWords()
    {
        static const TCaseInsensitiveMap<FString> Map = []()
        {
            TCaseInsensitiveMap<FString> Built;
            for (const auto& [Prefix, TypeWords] : PrefixTypeWords)
            {
                Built.emplace(Prefix, TypeWords);
            }
            return Built;
        }();
        return Map;
    }

    // Keeps the text after the last dot, so "/Script/Engine.StaticMesh" gives "StaticMesh". Text
    // without a dot is returned whole.
    FString ShortTypeName(std::string_view ClassPath)
    {
        const size_t Dot = ClassPath.rfind('.');
        return FString(Dot == std::string_view::npos ? ClassPath : ClassPath.substr(Dot + 1));
    }

    // The first rule that holds wins. Against "gate", the query "gat" scores 0.7 and "soudn"
    // against "sound" scores 0.5 through the swap test. A word holding a query of at least four
    // characters, but not starting with it, scores 0.4.
    float TermMatchStrength(std::string_view Query, std::string_view Word)
    {
        const int32 QueryLength = Str::Len(Query);
        if (Str::EqualsIgnoreCase(Query, Word))
        {
            return 1.0f;
        }
        if (QueryLength >= 3 && Str::StartsWith(Word, Query))
        {
            return 0.7f;
        }
        if (Str::Len(Word) >= 4 && Str::StartsWith(Query, Word))
        {
            return 0.5f;
        }
        if (QueryLength >= 5 && (IsOneEditApart(Query, Word) || IsAdjacentSwap(Query, Word)))
        {
            return 0.5f;
        }
        if (QueryLength >= 4 && Str::Contains(Word, Query))
        {
            return 0.4f;
        }
        return 0.0f;
    }

    // Code points are compared exactly, so a case difference counts as an edit. Identical strings
    // return true.
    bool IsOneEditApart(std::string_view A, std::string_view B)
    {
        const std::u32string X = Decode(A);
        const std::u32string Y = Decode(B);
        const std::u32string& Longer = X.size() >= Y.size() ? X : Y;
        const std::u32string& Shorter = X.size() >= Y.size() ? Y : X;
        if (Longer.size() - Shorter.size() > 1)
        {
            return false;
        }
        size_t I = 0;
        size_t J = 0;
        int32 Mismatches = 0;
        while (I < Longer.size() && J < Shorter.size())
        {
            if (Longer[I] == Shorter[J])
            {
                ++I;
                ++J;
                continue;
            }
            if (++Mismatches > 1)
            {
                return false;
            }
            // A mismatch skips one character of the longer string, which treats it as an
            // insertion. When the lengths are equal, the shorter string also advances, which
            // treats it as a substitution.
            ++I;
            if (Longer.size() == Shorter.size())
            {
                ++J;
            }
        }
        // Characters left over at either end count as edits. For "door" against "dor", the skipped
        // "o" is the only mismatch, so the result is true.
        Mismatches += static_cast<int32>((Longer.size() - I) + (Shorter.size() - J));
        return Mismatches <= 1;
    }

    // Only strings of equal length can differ by swapping two neighbouring characters. Identical
    // strings return false.
    bool IsAdjacentSwap(std::string_view A, std::string_view B)
    {
        const std::u32string X = Decode(A);
        const std::u32string Y = Decode(B);
        if (X.size() != Y.size())
        {
            return false;
        }
        for (size_t I = 0; I < X.size(); ++I)
        {
            if (X[I] == Y[I])
            {
                continue;
            }
            // The first difference must be a crossed pair: "soudn" against "sound" differs at "dn"
            // against "nd".
            if (I + 1 >= X.size() || X[I] != Y[I + 1] || X[I + 1] != Y[I])
            {
                return false;
            }
            // After the swapped pair, the rest only has to match ignoring case.
            return Str::EqualsIgnoreCase(Encode(X.substr(I + 2)), Encode(Y.substr(I + 2)));
        }
        return false;
    }
}
