/*
 * Lays out the request box's text so each "@" word shows as a bold run in the mention colour,
 * while the source string itself stays unchanged. SetText splits the source into lines and decodes
 * each line into code points, so run ranges count characters rather than bytes. It then walks each
 * line with MentionEnd, alternating plain and mention runs that all point into one shared string
 * per line.
 */
#include "Panel/KIVMentionMarshaller.h"

#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Text/TextWrap.h"

#include <cwctype>

namespace
{
    constexpr const char* MentionHex = "8FB8FF";

    bool IsWhite(char32_t C)
    {
        return std::iswspace(wint_t(C)) != 0;
    }

    // The end of the mention word that starts at At, or At when the "@" there starts none.
    int32 MentionEnd(std::u32string_view Line, int32 At)
    {
        // A mention starts only at the line start or after white space, so the "@" in "a@b" stays
        // plain.
        if (Line[At] != U'@' || (At > 0 && !IsWhite(Line[At - 1])))
        {
            return At;
        }
        int32 End = At + 1;
        while (End < int32(Line.size()) && !IsWhite(Line[End]))
        {
            ++End;
        }
        // An "@" followed by white space or the line end returns At, which leaves it in the
        // surrounding plain run.
        return End > At + 1 ? End : At;
    }
}

TSharedRef<FKIVMentionMarshaller> FKIVMentionMarshaller::Create()
{
    return MakeShared<FKIVMentionMarshaller>();
}

void FKIVMentionMarshaller::SetText(const FString& SourceString, FTextLayout& TargetTextLayout)
{
    const FTextBlockStyle& PlainStyle = TargetTextLayout.GetDefaultTextStyle();
    // The mention style copies the layout's default style, and only its colour and font weight
    // change.
    FTextBlockStyle MentionStyle = PlainStyle;
    MentionStyle.SetColorAndOpacity(FSlateColor(KIVEditor::ThemeColor(MentionHex)));
    MentionStyle.SetFont(KIVEditor::UiFont(int32(PlainStyle.Font.Size), true));
    MentionStyle.SetFontSize(PlainStyle.Font.Size);

    TArray<FTextRange> Ranges;
    FTextRange::CalculateLineRangesFromString(SourceString, Ranges);
    const std::u32string Chars = TextWrap::Decode(SourceString);
    TArray<FTextLayout::FNewLineData> Lines;
    for (const FTextRange& Range : Ranges)
    {
        const std::u32string_view Line = std::u32string_view(Chars).substr(Range.BeginIndex, Range.Len());
        const auto LineText = MakeShared<FString>(TextWrap::Encode(Line));
        TArray<TSharedRef<IRun>> Runs;
        const auto Emit = [&](int32 Begin, int32 End, const FTextBlockStyle& Style) {
            Runs.push_back(FSlateTextRun::Create(FRunInfo(), LineText, Style, FTextRange(Begin, End)));
        };
        int32 Emitted = 0;
        for (int32 Index = 0; Index < int32(Line.size());)
        {
            // Worked case: in "hi @Cube now", MentionEnd at index 3 returns 8, which gives a plain
            // run [0,3), a mention run [3,8) and finally a plain run [8,12).
            const int32 End = MentionEnd(Line, Index);
            if (End == Index)
            {
                ++Index;
                continue;
            }
            if (Index > Emitted)
            {
                Emit(Emitted, Index, PlainStyle);
            }
            Emit(Index, End, MentionStyle);
            Index = Emitted = End;
        }
        // The last plain run is also emitted when no run was made at all, so an empty line still
        // gets one empty run.
        if (Emitted < int32(Line.size()) || Runs.empty())
        {
            Emit(Emitted, int32(Line.size()), PlainStyle);
        }
        Lines.emplace_back(LineText, Runs);
    }
    TargetTextLayout.AddLines(Lines);
}
