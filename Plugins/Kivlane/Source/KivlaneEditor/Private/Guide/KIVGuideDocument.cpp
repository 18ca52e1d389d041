/*
 * Cuts a documentation page out of an agent's answer. It takes everything from the first "# "
 * title, or the whole of a long answer that has "## " sections, and drops trailing blank lines and
 * a dangling closing fence.
 */
#include "Guide/KIVGuideDocument.h"

#include "Core/Text/Str.h"

#include <algorithm>

namespace
{
    constexpr int32 MinUntitledChars = 300;

    bool IsFence(const FString& Line)
    {
        return Str::StartsWith(Str::TrimStart(Line), "```");
    }

    void DropTrailingEmptyLines(TArray<FString>& Lines)
    {
        while (!Lines.empty() && Str::TrimStartAndEnd(Lines.back()).empty())
        {
            Lines.pop_back();
        }
    }
}

namespace KIVGuide
{
    FString ExtractGuide(const FString& Answer)
    {
        TArray<FString> Lines = Str::ParseIntoArrayLines(Answer, false);
        const auto Title = std::find_if(Lines.begin(), Lines.end(), [](const FString& Line) { return Str::StartsWith(Line, "# "); });
        if (Title != Lines.end())
        {
            Lines.erase(Lines.begin(), Title);
        }
        else if (Str::Len(Answer) < MinUntitledChars
                 || std::none_of(Lines.begin(), Lines.end(), [](const FString& Line) { return Str::StartsWith(Line, "## "); }))
        {
            // For example, a 250-character answer with "## " lines but no title yields empty, and
            // so does a long answer with neither kind of heading.
            return FString();
        }
        DropTrailingEmptyLines(Lines);
        // The answer may close a code block it was wrapped in, which the document does not open.
        if (!Lines.empty() && IsFence(Lines.back()) && std::count_if(Lines.begin(), Lines.end(), IsFence) % 2 == 1)
        {
            Lines.pop_back();
            DropTrailingEmptyLines(Lines);
        }
        return Str::Join(Lines, "\n");
    }
}
