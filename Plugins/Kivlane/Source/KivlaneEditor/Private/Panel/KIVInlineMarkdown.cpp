// The inline layer of the answers' Markdown. Plain text between markers is one contiguous stretch of
// the line, so it is kept as a start index and escaped straight into the output when a marker
// closes it: a long answer is converted in one pass without per-character copies.
#include "Panel/KIVInlineMarkdown.h"

namespace
{
    void AppendEscaped(FString& Out, std::string_view Text)
    {
        for (const char C : Text)
        {
            switch (C)
            {
            case '&': Out += "&amp;"; break;
            case '<': Out += "&lt;"; break;
            case '>': Out += "&gt;"; break;
            case '"': Out += "&quot;"; break;
            default: Out += C; break;
            }
        }
    }

    void AppendRun(FString& Out, std::string_view Style, std::string_view Text)
    {
        Out += '<';
        Out += Style;
        Out += '>';
        AppendEscaped(Out, Text);
        Out += "</>";
    }

    class FInlineConverter
    {
    public:
        FInlineConverter(std::string_view InText, const FName& InDefaultStyle) : Text(InText), DefaultStyle(InDefaultStyle)
        {
            Output.reserve(Text.size() + Text.size() / 8);
        }

        FString Convert()
        {
            size_t Index = 0;
            while (Index < Text.size())
            {
                Index = Step(Index);
            }
            Flush(Text.size());
            return std::move(Output);
        }

    private:
        // Handles the character at Index; returns where to go on.
        size_t Step(size_t Index)
        {
            const char C = Text[Index];
            if (C == '`')
            {
                return CodeSpan(Index);
            }
            if (C != '*')
            {
                return Index + 1;
            }
            // A double star opens bold only when another one follows; else its first star is a single one.
            const bool bDouble = Index + 1 < Text.size() && Text[Index + 1] == '*';
            if (bDouble && (bBold || Text.find("**", Index + 2) != std::string_view::npos))
            {
                return Toggle(bBold, Index, 2);
            }
            return Star(Index);
        }

        // Code is taken literally: stars inside it mark nothing, and the open spans stay open.
        size_t CodeSpan(size_t Index)
        {
            const size_t Close = Text.find('`', Index + 1);
            if (Close == std::string_view::npos || Close == Index + 1)
            {
                return Index + 1;
            }
            Flush(Index);
            AppendRun(Output, "KIV.Code", Text.substr(Index + 1, Close - Index - 1));
            PendingStart = Close + 1;
            return PendingStart;
        }

        // Only the space counts: a tab after a star still opens italics.
        size_t Star(size_t Index)
        {
            if (!bItalic)
            {
                const bool bOpens = Index + 1 < Text.size() && Text[Index + 1] != ' '
                                    && Text.find('*', Index + 1) != std::string_view::npos;
                return bOpens ? Toggle(bItalic, Index, 1) : Index + 1;
            }
            const bool bCloses = Index > 0 && Text[Index - 1] != ' ';
            return bCloses ? Toggle(bItalic, Index, 1) : Index + 1;
        }

        size_t Toggle(bool& bSpan, size_t Index, size_t MarkerLength)
        {
            Flush(Index);
            bSpan = !bSpan;
            PendingStart = Index + MarkerLength;
            return PendingStart;
        }

        // Bold wins over italic: text inside both spans gets the bold tag only.
        void Flush(size_t End)
        {
            if (End <= PendingStart)
            {
                return;
            }
            const std::string_view Pending = Text.substr(PendingStart, End - PendingStart);
            if (bBold)
            {
                AppendRun(Output, "KIV.Bold", Pending);
            }
            else if (bItalic)
            {
                AppendRun(Output, "KIV.Italic", Pending);
            }
            else if (!DefaultStyle.IsNone())
            {
                AppendRun(Output, DefaultStyle.ToString(), Pending);
            }
            else
            {
                AppendEscaped(Output, Pending);
            }
            PendingStart = End;
        }

        std::string_view Text;
        const FName& DefaultStyle;
        FString Output;
        size_t PendingStart = 0;
        bool bBold = false;
        bool bItalic = false;
    };
}

namespace KIVEditor
{
    FString EscapeRichText(std::string_view Text)
    {
        FString Out;
        Out.reserve(Text.size());
        AppendEscaped(Out, Text);
        return Out;
    }

    FString InlineMarkdownToRichText(std::string_view Text, const FName& DefaultStyle)
    {
        return FInlineConverter(Text, DefaultStyle).Convert();
    }
}
