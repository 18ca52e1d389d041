/*
 * Keeps one process-wide, in-memory list of noted texts, newest first, each behind an "HH:MM "
 * stamp and capped at twenty entries.
 */
#include "Context/KIVRecentAssets.h"

#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"

#include <algorithm>

namespace
{
    constexpr size_t MaxEntries = 20;
    constexpr size_t StampChars = 6;

    TArray<FString>& Entries()
    {
        static TArray<FString> List;
        return List;
    }
}

namespace KIVEditor
{
    void NoteRecentAssets(const TArray<FString>& Texts)
    {
        const FString Stamp = FDateTime::Now().ToString("%H:%M ");
        TArray<FString>& List = Entries();
        for (const FString& Text : Texts)
        {
            std::erase_if(List, [&Text](const FString& Entry) {
                // The first six characters (the stamp) are skipped before the case-insensitive
                // compare, so noting a text again replaces its older entry; std::min keeps shorter
                // entries in range.
                return Str::EqualsIgnoreCase(std::string_view(Entry).substr(std::min(StampChars, Entry.size())), Text);
            });
            List.insert(List.begin(), Stamp + Text);
        }
        // Trimming runs once after the loop, so when more than twenty texts come at once only the
        // last twenty given survive.
        if (List.size() > MaxEntries)
        {
            List.resize(MaxEntries);
        }
    }

    TArray<FString> GetRecentAssets()
    {
        return Entries();
    }
}
