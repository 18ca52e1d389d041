#include "Bridge/KIVToolCatalogue.h"

#include "Bridge/KIVScrambledText.h"
#include "Bridge/KIVToolResult.h"
#include "Core/Text/Str.h"

namespace
{
    void Append(FJsonArray& Tools, const FKIVToolText& Entry)
    {
        KIVEditor::AddToolDescriptor(Tools, Entry.Name, Entry.Description.Unscramble(),
                                     Entry.InputSchema.Unscramble());
    }
}

FString FKIVScrambledWords::Unscramble() const
{
    return KIVScrambledText::Unscramble(std::span<const uint16>(Words, static_cast<size_t>(Count)), Seed);
}

namespace KIVToolCatalogue
{
    const FKIVToolText* Find(std::string_view Name)
    {
        for (const FKIVToolText& Entry : All())
        {
            if (Str::EqualsIgnoreCase(Entry.Name, Name))
            {
                return &Entry;
            }
        }
        return nullptr;
    }

    int32 AppendFamily(FJsonArray& Tools, std::string_view Family)
    {
        int32 Count = 0;
        for (const FKIVToolText& Entry : All())
        {
            if (Entry.Family == Family)
            {
                Append(Tools, Entry);
                ++Count;
            }
        }
        return Count;
    }

    FString FindDataText(std::string_view Name)
    {
        for (const FKIVDataText& Document : AllData())
        {
            if (Document.Name == Name)
            {
                return Document.Text.Unscramble();
            }
        }
        return FString();
    }
}
