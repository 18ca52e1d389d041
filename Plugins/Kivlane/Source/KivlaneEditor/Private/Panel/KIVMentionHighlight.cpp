#include "Panel/KIVMentionHighlight.h"

#include "Panel/KIVInlineMarkdown.h"

#include <cctype>

namespace
{
    bool IsWhite(char C)
    {
        return std::isspace(static_cast<unsigned char>(C)) != 0;
    }
}

namespace KIVEditor
{
    FString HighlightMentions(const FString& Text)
    {
        const std::string_view View(Text);
        FString Markup;
        size_t Copied = 0;
        size_t Index = 0;
        while (Index < View.size())
        {
            const bool bStartsWord = View[Index] == '@' && (Index == 0 || IsWhite(View[Index - 1]));
            size_t End = Index + 1;
            while (bStartsWord && End < View.size() && !IsWhite(View[End]))
            {
                ++End;
            }
            if (!bStartsWord || End == Index + 1)
            {
                ++Index;
                continue;
            }
            Markup += EscapeRichText(View.substr(Copied, Index - Copied)) + "<KIV.Mention>" + EscapeRichText(View.substr(Index, End - Index)) + "</>";
            Index = Copied = End;
        }
        return Markup + EscapeRichText(View.substr(Copied));
    }
}
