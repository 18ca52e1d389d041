// Lines of a message to blocks. The first rule that applies to a line decides its block, in the order
// code fence, table, spacer, divider, heading, quote, list item, paragraph.
#include "Core/Text/Str.h"
#include "Panel/KIVMessageBlocks.h"

namespace
{
    using FLines = TArray<FString>;

    bool StartsWithFence(std::string_view Text)
    {
        // Only a fence at the very start of the string counts, so callers trim first:
        // ParseMessageBlocks trims both ends and TakeCode trims the start.
        return Text.starts_with("```");
    }

    // Consumes the code lines after the opening fence at Index and its closing fence, if any.
    size_t TakeCode(const FLines& Lines, size_t Index, const FString& Line, FKIVMessageBlock& Block)
    {
        Block.Kind = EKIVMessageBlockKind::Code;
        // Whatever follows the three backticks, trimmed, is the language: "```cpp" gives "cpp" and
        // a bare "```" gives an empty one.
        Block.Language = Str::TrimStartAndEnd(std::string_view(Line).substr(3));
        TArray<FString> Code;
        size_t Next = Index + 1;
        // Code lines are kept raw, indentation included, and a closing fence is recognised even
        // when indented.
        for (; Next < Lines.size() && !StartsWithFence(Str::TrimStart(Lines[Next])); ++Next)
        {
            Code.push_back(Lines[Next]);
        }
        Block.Text = Str::Join(Code, "\n");
        // Without a closing fence the block runs to the end of the message; with one, the fence
        // line is consumed too.
        return Next < Lines.size() ? Next + 1 : Next;
    }

    size_t TakeTable(const FLines& Lines, size_t Index, FKIVMessageBlock& Block)
    {
        Block.Kind = EKIVMessageBlockKind::Table;
        Block.Rows.push_back(KIVEditor::SplitTableRow(Lines[Index]));
        // Index + 2 skips the header and the divider row the caller has already checked; the
        // divider is not stored as a row.
        size_t Next = Index + 2;
        for (; Next < Lines.size() && Str::TrimStart(Lines[Next]).starts_with('|'); ++Next)
        {
            Block.Rows.push_back(KIVEditor::SplitTableRow(Lines[Next]));
        }
        return Next;
    }

    bool IsDivider(const FString& Line)
    {
        // The line is compared after trimming, so "  ---  " is a divider while "----" falls
        // through to a plain paragraph.
        return Line == "---" || Line == "***" || Line == "___";
    }

    // 1 to 4 "#" and a space; the text keeps any further spaces.
    bool TakeHeading(const FString& Line, FKIVMessageBlock& Block)
    {
        // Level counts the leading "#" characters. Worked case: "## Setup" gives level 2 and text
        // "Setup"; "#tag", "#####  x" and a bare "###" (its trailing space already trimmed) are
        // not headings.
        const size_t Level = Line.find_first_not_of('#');
        if (Level == 0 || Level > 4 || Level == FString::npos || Line[Level] != ' ')
        {
            return false;
        }
        Block.Kind = EKIVMessageBlockKind::Heading;
        Block.Level = static_cast<int32>(Level);
        Block.Text = Line.substr(Level + 1);
        return true;
    }

    bool TakeListItem(const FString& Raw, const FString& Line, FKIVMessageBlock& Block)
    {
        if (Line.starts_with("- ") || Line.starts_with("* ") || Line.starts_with("+ "))
        {
            Block.Kind = EKIVMessageBlockKind::Bullet;
            // Every bullet gets the same bullet character, whichever of "-", "*" or "+" was typed;
            // "***" never gets here because dividers are tested first.
            Block.Marker = "\u2022";
            Block.Text = Line.substr(2);
        }
        else
        {
            // Worked case: "12. Step" gives Digits 2, marker "12." and text "Step". "3) Go" is
            // given the marker "3.". "1234. x" and a bare "1." are not list items.
            const size_t Digits = Line.find_first_not_of("0123456789");
            if (Digits == 0 || Digits > 3 || Digits == FString::npos || (Line[Digits] != '.' && Line[Digits] != ')')
                || Digits + 1 >= Line.size() || Line[Digits + 1] != ' ')
            {
                return false;
            }
            Block.Kind = EKIVMessageBlockKind::Numbered;
            Block.Marker = Line.substr(0, Digits) + ".";
            Block.Text = Line.substr(Digits + 2);
        }
        // The indent is the count of leading spaces and tabs on the untrimmed line, each counted
        // as one; the min keeps npos out of the value.
        Block.Indent = static_cast<int32>(std::min(Raw.find_first_not_of(" \t"), Raw.size()));
        return true;
    }

    // The block of a line that needs no look-ahead.
    FKIVMessageBlock LineBlock(const FString& Raw, const FString& Line)
    {
        FKIVMessageBlock Block;
        if (Line.empty())
        {
            Block.Kind = EKIVMessageBlockKind::Spacer;
            return Block;
        }
        if (IsDivider(Line))
        {
            Block.Kind = EKIVMessageBlockKind::Divider;
            return Block;
        }
        if (TakeHeading(Line, Block))
        {
            return Block;
        }
        if (Line.starts_with('>'))
        {
            Block.Kind = EKIVMessageBlockKind::Quote;
            // Worked case: "> note" gives "note"; only the first ">" is removed.
            Block.Text = Str::TrimStart(std::string_view(Line).substr(1));
            return Block;
        }
        if (!TakeListItem(Raw, Line, Block))
        {
            // Any other line keeps the kind a fresh block starts with and carries the trimmed
            // text.
            Block.Text = Line;
        }
        return Block;
    }
}

namespace KIVEditor
{
    bool IsTableDividerRow(std::string_view Line)
    {
        const FString Trimmed = Str::TrimStartAndEnd(Line);
        const bool bDashed = Trimmed.find('-') != FString::npos;
        // Worked case: "|---|:-:|" and "---" qualify; "| : |" has no dash, and "--x" holds another
        // character, so neither does.
        const bool bTabular = Trimmed.find('|') != FString::npos || Trimmed.starts_with('-');
        return bDashed && bTabular && Trimmed.find_first_not_of("|-: ") == FString::npos;
    }

    TArray<FString> SplitTableRow(std::string_view Row)
    {
        const FString Trimmed = Str::TrimStartAndEnd(Row);
        std::string_view Inner = Trimmed;
        // Only one outer bar is stripped at each end. Worked case: "| a | b |" gives "a" and "b";
        // "a||b" gives "a", "" and "b"; an empty row gives one empty cell.
        if (Inner.starts_with('|'))
        {
            Inner.remove_prefix(1);
        }
        if (Inner.ends_with('|'))
        {
            Inner.remove_suffix(1);
        }
        TArray<FString> Cells;
        size_t Start = 0;
        while (true)
        {
            const size_t Bar = Inner.find('|', Start);
            // When no bar remains, npos is passed as the length, so substr takes the rest of the
            // row.
            Cells.push_back(Str::TrimStartAndEnd(Inner.substr(Start, Bar == std::string_view::npos ? Bar : Bar - Start)));
            if (Bar == std::string_view::npos)
            {
                return Cells;
            }
            Start = Bar + 1;
        }
    }

    TArray<FKIVMessageBlock> ParseMessageBlocks(std::string_view Text)
    {
        // An empty message has no line at all, not one empty line.
        if (Text.empty())
        {
            return {};
        }
        // The text is cut before splitting, so a long message loses its tail, possibly in the
        // middle of a line. Empty lines are kept so they become spacers.
        const FLines Lines = Str::ParseIntoArrayLines(Str::Left(Text, MessageShownChars), false);
        TArray<FKIVMessageBlock> Blocks;
        size_t Index = 0;
        while (Index < Lines.size())
        {
            const FString& Raw = Lines[Index];
            const FString Line = Str::TrimStartAndEnd(Raw);
            FKIVMessageBlock Block;
            // The fence test comes first, so lines inside a code block are never read as tables or
            // list items.
            if (StartsWithFence(Line))
            {
                Index = TakeCode(Lines, Index, Line, Block);
            }
            else if (Line.starts_with('|') && Index + 1 < Lines.size() && IsTableDividerRow(Lines[Index + 1]))
            {
                Index = TakeTable(Lines, Index, Block);
            }
            else
            {
                Block = LineBlock(Raw, Line);
                ++Index;
            }
            Blocks.push_back(std::move(Block));
        }
        return Blocks;
    }
}
