#include "Panel/KIVMentionHighlight.h"

#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"
#include "Panel/KIVInlineMarkdown.h"

namespace
{
    // Whether the code point at byte Pos is white space (any the wide-character test accepts); Next
    // is set past it.
    bool IsWhiteAt(std::string_view Text, size_t Pos, size_t& Next)
    {
        Next = Pos;
        return Str::IsSpace(Utf8::Decode(Text, Next));
    }

    // Byte offset of the white space after Pos, or the end.
    size_t WordEnd(std::string_view Text, size_t Pos)
    {
        size_t Next = Pos;
        while (Pos < Text.size() && !IsWhiteAt(Text, Pos, Next))
        {
            Pos = Next;
        }
        return Pos;
    }
}

namespace KIVEditor
{
    FString HighlightMentions(const FString& Text)
    {
        const std::string_view View(Text);
        FString Markup;
        size_t Copied = 0;
        bool bAfterWhite = true;
        for (size_t Index = 0; Index < View.size();)
        {
            size_t Next = Index;
            const bool bWhite = IsWhiteAt(View, Index, Next);
            const size_t End = (View[Index] == '@' && bAfterWhite) ? WordEnd(View, Index + 1) : Index;
            if (End > Index + 1)
            {
                Markup += EscapeRichText(View.substr(Copied, Index - Copied)) + "<KIV.Mention>" + EscapeRichText(View.substr(Index, End - Index)) + "</>";
                Index = Copied = End;
                bAfterWhite = false;
                continue;
            }
            bAfterWhite = bWhite;
            Index = Next;
        }
        return Markup + EscapeRichText(View.substr(Copied));
    }
}
