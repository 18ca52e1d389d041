/*
 * Supplies the colour lookup behind both appearances and a weak list of rich text blocks to
 * restyle when the appearance switches. ThemeColor reads bLightPalette on every call and maps a
 * dark code through a table that is built once, on first use. RestyleRichTexts reads text styles
 * from whatever style set is registered at that moment, so calling it after the set has been
 * rebuilt gives the new colours. The block list prunes itself as it grows, which keeps its size
 * near twice the live count, with a floor of 128 entries.
 */
#include "Panel/KIVTheme.h"

#include "Core/Text/CaseInsensitive.h"
#include "Panel/KIVSpaceStyle.h"
#include "UI/Styling/SlateStyleSet.h"
#include "UI/Widgets/SRichTextBlock.h"

namespace KIVEditor
{
    bool bLightPalette = false;

    namespace
    {
        struct FPaletteRow
        {
            const char* Dark;
            const char* Light;
        };

        // The complete mapping; a code absent here is the same in both appearances.
        constexpr FPaletteRow LightPaletteRows[] = {
            {"1E1E1E", "F7F7F5"}, {"262626", "FFFFFF"}, {"242424", "FFFFFF"}, {"1A1A1A", "F1F1EE"},
            {"2B2B2B", "EEEEEA"}, {"33291F", "F6E9DC"}, {"2A2A2A", "F0F0ED"}, {"303030", "E6E6E1"},
            {"232323", "F3F3F0"}, {"181818", "EDEDE8"}, {"282828", "F0F0EB"}, {"3A3A3A", "D8D8D0"},
            {"4A4A4A", "C8C8BF"}, {"444444", "CFCFC5"}, {"333333", "E0E0D8"}, {"3D3D3D", "DADAD2"},
            {"2E2E2E", "EAEAE3"}, {"383838", "DEDED5"}, {"E6E6E6", "25251F"}, {"F2F2F2", "20201B"},
            {"EBEBEF", "24241E"}, {"EDEDED", "24241F"}, {"C8C8C8", "44443B"}, {"D0D0D0", "3B3B32"},
            {"B3B3B3", "55554A"}, {"A8A8A8", "606054"}, {"A5A5B0", "64645C"}, {"ACACB7", "5D5D56"},
            {"9C9C9C", "65655C"}, {"7A7A7A", "747469"}, {"808080", "6B6B61"}, {"8A8A8A", "707065"},
            {"E8873A", "B4561A"}, {"6AA8F0", "235EAB"}, {"8FB8FF", "245CAC"}, {"E58940", "A65015"},
            {"F3C57A", "895C15"}, {"FFB224", "8F6008"}, {"3DD68C", "13834B"},
        };

        const TCaseInsensitiveMap<const char*>& LightPalette()
        {
            // Built from the row table on the first call and reused by every later call. If a dark
            // code were listed twice, emplace would keep the first row.
            static const TCaseInsensitiveMap<const char*> Palette = [] {
                TCaseInsensitiveMap<const char*> Map;
                for (const FPaletteRow& Row : LightPaletteRows)
                {
                    Map.emplace(Row.Dark, Row.Light);
                }
                return Map;
            }();
            return Palette;
        }

        struct FRichTextEntry
        {
            TWeakPtr<SRichTextBlock> Block;
            FName StyleName;
        };

        struct FRichTextRegistry
        {
            TArray<FRichTextEntry> Entries;
            // Entries alive at the last prune; the list is pruned again when it has doubled since.
            size_t LiveAtLastPrune = 0;
        };

        FRichTextRegistry& RichTexts()
        {
            static FRichTextRegistry Registry;
            return Registry;
        }

        void PruneDeadRichTexts()
        {
            FRichTextRegistry& Registry = RichTexts();
            std::erase_if(Registry.Entries, [](const FRichTextEntry& Entry) { return Entry.Block.expired(); });
            // Records the survivors so the next prune waits until the list has doubled again.
            Registry.LiveAtLastPrune = Registry.Entries.size();
        }

    }

    const char* LightPaletteValue(const FString& DarkHex)
    {
        const auto& Palette = LightPalette();
        const auto Found = Palette.find(DarkHex);
        return Found == Palette.end() ? nullptr : Found->second;
    }

    FLinearColor ThemeColor(const FString& Hex)
    {
        const char* Light = bLightPalette ? LightPaletteValue(Hex) : nullptr;
        // Example: with the light appearance on, "e8873a" finds "B4561A" through the
        // case-insensitive map. With it off, or for a code that is not in the table such as
        // "5E5E5E", the given code is parsed unchanged.
        return FLinearColor::FromSRGBColor(FColor::FromHex(Light ? FString(Light) : Hex));
    }

    void RegisterRichText(const TSharedPtr<SRichTextBlock>& Block, const FName& StyleName)
    {
        FRichTextRegistry& Registry = RichTexts();
        // Panels rebuild their views often; without pruning, every block ever built would stay listed
        // until the next appearance switch.
        if (Registry.Entries.size() >= 2 * std::max<size_t>(Registry.LiveAtLastPrune, 64))
        {
            PruneDeadRichTexts();
        }
        Registry.Entries.push_back({Block, StyleName});
    }

    void RestyleRichTexts()
    {
        PruneDeadRichTexts();
        const FSlateStyleSet* Style = GetSpaceStyle().get();
        // Most blocks share a style name: look each run of equal names up once.
        FName LastName;
        const FTextBlockStyle* LastStyle = nullptr;
        // Walks from the newest registration back to the oldest. A block registered twice ends up
        // with the style of its oldest entry, because that entry is applied last.
        for (auto Entry = RichTexts().Entries.rbegin(); Entry != RichTexts().Entries.rend(); ++Entry)
        {
            if (const TSharedPtr<SRichTextBlock> Block = Entry->Block.lock())
            {
                // A lookup happens only when the name differs from the previous live entry's name.
                // The reference returned by SpaceTextStyle is kept as a pointer across iterations.
                if (LastStyle == nullptr || Entry->StyleName != LastName)
                {
                    LastName = Entry->StyleName;
                    LastStyle = &SpaceTextStyle(LastName);
                }
                Block->SetTextStyle(*LastStyle);
                // Style is null when no set is registered; text styles then come from
                // SpaceTextStyle's defaults.
                Block->SetDecoratorStyleSet(Style);
            }
        }
    }

    int32 RegisteredRichTextCount()
    {
        return static_cast<int32>(RichTexts().Entries.size());
    }
}
