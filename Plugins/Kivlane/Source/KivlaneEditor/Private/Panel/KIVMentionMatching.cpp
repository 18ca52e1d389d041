/*
 * Holds the text rules behind "@" mentions in the composer. FindMentionQuery finds the "@" word
 * before the caret in code-point columns, and MatchMentions ranks a catalogue sorted by
 * SortMentionCatalogue against that query. SpliceMention writes the chosen entry's token back into
 * the line, and MentionPageFooter labels the paged menu. When a request is sent, MentionWords
 * collects its distinct "@" words, and MentionContextBlock turns those that a caller-supplied
 * resolver accepts into an appended context section.
 */
#include "Panel/KIVMentionMatching.h"

#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"

#include <algorithm>

namespace
{
    // Punctuation that ends a sentence rather than a mentioned name.
    constexpr std::string_view TrailingPunctuation = ".,;:!?)";

    // Decoding the whole line lets columns index characters, not bytes, in the backward scan.
    std::u32string Decode(std::string_view Text)
    {
        std::u32string Out;
        for (size_t Pos = 0; Pos < Text.size();)
        {
            Out.push_back(Utf8::Decode(Text, Pos));
        }
        return Out;
    }

    // Whether Label holds the folded query at byte Offset; labels and queries fold ASCII only, as
    // every case-insensitive comparison of the engine does.
    bool HasAt(std::string_view Label, std::string_view FoldedQuery, size_t Offset)
    {
        // HasAt does no bounds check: the caller must ensure Offset + FoldedQuery.size() <=
        // Label.size(), as both callers here do.
        for (size_t Index = 0; Index < FoldedQuery.size(); ++Index)
        {
            if (Str::ToLowerAscii(Label[Offset + Index]) != FoldedQuery[Index])
            {
                return false;
            }
        }
        return true;
    }

    bool HoldsAfterStart(std::string_view Label, std::string_view FoldedQuery)
    {
        // The scan starts at 1 because offset 0 is the prefix case, which MatchMentions tests
        // first.
        for (size_t Offset = 1; Offset + FoldedQuery.size() <= Label.size(); ++Offset)
        {
            if (HasAt(Label, FoldedQuery, Offset))
            {
                return true;
            }
        }
        return false;
    }

    // The word of an "@" at byte At: up to the next white space, trailing punctuation removed.
    FString WordAfter(std::string_view Text, size_t At)
    {
        size_t End = At + 1;
        while (End < Text.size())
        {
            size_t Next = End;
            if (Str::IsSpace(Utf8::Decode(Text, Next)))
            {
                break;
            }
            End = Next;
        }
        FString Word(Text.substr(At + 1, End - At - 1));
        // Worked case: "@Cube)," keeps "Cube" after both marks are stripped; "@..." becomes empty,
        // and MentionWords drops it.
        while (!Word.empty() && TrailingPunctuation.find(Word.back()) != std::string_view::npos)
        {
            Word.pop_back();
        }
        return Word;
    }
}

namespace KIVEditor
{
    TArray<FString> SplitComposerLines(const FString& Text)
    {
        TArray<FString> Lines;
        size_t Start = 0;
        // Worked case: "a\n\nb" gives "a", "" and "b"; a trailing "\n" yields a final empty line.
        for (size_t Break = Text.find('\n'); Break != FString::npos; Break = Text.find('\n', Start))
        {
            Lines.push_back(Text.substr(Start, Break - Start));
            Start = Break + 1;
        }
        Lines.push_back(Text.substr(Start));
        return Lines;
    }

    bool FindMentionQuery(const FString& Line, int32 Column, FKIVMentionQuery& OutQuery)
    {
        const std::u32string Chars = Decode(Line);
        // The caret is clamped to 0..length. For "see @Cu" with the caret at 7, the scan stops at
        // the "@" at 4, which follows a space, giving AtColumn 4 and query "Cu".
        const int32 Caret = std::clamp(Column, 0, int32(Chars.size()));
        int32 At = Caret - 1;
        while (At >= 0 && Chars[At] != U'@' && !Str::IsSpace(Chars[At]))
        {
            --At;
        }
        // The scan also fails when it stops on white space (no "@" in the word) or when the "@" is
        // glued to a preceding character, as in "a@b".
        if (At < 0 || Chars[At] != U'@' || (At > 0 && !Str::IsSpace(Chars[At - 1])))
        {
            return false;
        }
        OutQuery.AtColumn = At;
        OutQuery.CaretColumn = Caret;
        OutQuery.Text = Str::Mid(Line, At + 1, Caret - At - 1);
        return true;
    }

    void SortMentionCatalogue(TArray<FKIVMentionTarget>& Catalogue)
    {
        std::sort(Catalogue.begin(), Catalogue.end(), [](const FKIVMentionTarget& A, const FKIVMentionTarget& B) {
            const int32 LengthA = Utf8::Length(A.Label);
            const int32 LengthB = Utf8::Length(B.Label);
            // Worked case: "Cube" (4) sorts before "Chair" (5); the same-length "box" and "Bag"
            // order as "Bag", "box".
            return LengthA != LengthB ? LengthA < LengthB : Str::CompareIgnoreCase(A.Label, B.Label) < 0;
        });
    }

    void MatchMentions(const TArray<FKIVMentionTarget>& Catalogue, const FString& Query, TArray<FKIVMentionTarget>& OutMatches)
    {
        OutMatches.clear();
        const FString Folded = Str::ToLower(Query);
        TArray<const FKIVMentionTarget*> Inside;
        for (const FKIVMentionTarget& Entry : Catalogue)
        {
            // The catalogue scan stops once 200 prefix matches exist. Matches found inside a label
            // are capped at 200 separately and only fill the slots left after the prefix ones:
            // with 195 prefix and 30 inside matches, 5 inside ones are appended.
            if (int32(OutMatches.size()) >= MaxMentionMatches)
            {
                break;
            }
            // An empty query matches every entry at offset 0, since HasAt with nothing to compare
            // returns true.
            if (Entry.Label.size() >= Folded.size() && HasAt(Entry.Label, Folded, 0))
            {
                OutMatches.push_back(Entry);
            }
            else if (int32(Inside.size()) < MaxMentionMatches && HoldsAfterStart(Entry.Label, Folded))
            {
                Inside.push_back(&Entry);
            }
        }
        for (const FKIVMentionTarget* Entry : Inside)
        {
            if (int32(OutMatches.size()) >= MaxMentionMatches)
            {
                break;
            }
            OutMatches.push_back(*Entry);
        }
    }

    FString MentionStartFor(const FString& Text)
    {
        const FString Last = Str::Right(Text, 1);
        size_t Pos = 0;
        // Worked case: "" and "Hi " give "@", and "Hello" gives " @", so the new word never sticks
        // to the previous one.
        return Last.empty() || Str::IsSpace(Utf8::Decode(Last, Pos)) ? "@" : " @";
    }

    FString MentionToken(const FString& Label)
    {
        return Str::Replace(Label, " ", "_", ESearchCase::CaseSensitive);
    }

    FString MentionPageFooter(int32 Page, int32 MatchCount)
    {
        if (MatchCount <= MentionRowsPerPage)
        {
            return FString();
        }
        // Worked case: Page 1 of 23 matches gives 9 and 16; Page 2 gives 17 and min(24, 23) = 23.
        // The "+" appears when the count has hit the 200 cap, since more entries may have been
        // cut.
        const int32 First = Page * MentionRowsPerPage + 1;
        const int32 Last = std::min(Page * MentionRowsPerPage + MentionRowsPerPage, MatchCount);
        return Str::Printf("%d-%d / %d%s", First, Last, MatchCount, MatchCount >= MaxMentionMatches ? "+" : "");
    }

    bool SpliceMention(FString& Line, int32 AtColumn, int32 CaretColumn, const FString& Token)
    {
        const int32 Length = Utf8::Length(Line);
        if (AtColumn < 0 || Length < AtColumn)
        {
            return false;
        }
        // The caret is clamped to the line length. Worked case: "see @Cu" with At 4, caret 7 and
        // token "Cube" becomes "see @Cube ".
        Line = Str::Left(Line, AtColumn) + "@" + Token + " " + Str::RightChop(Line, std::min(CaretColumn, Length));
        return true;
    }

    TArray<FString> MentionWords(const FString& Text)
    {
        TArray<FString> Words;
        // The set ignores case, so "@Cube" and "@cube" yield one word, and the first spelling is
        // kept.
        TCaseInsensitiveSet Seen;
        bool bAfterSpace = true;
        for (size_t Pos = 0; Pos < Text.size();)
        {
            const size_t At = Pos;
            const char32_t Char = Utf8::Decode(Text, Pos);
            if (Char == U'@' && bAfterSpace)
            {
                const FString Word = WordAfter(Text, At);
                if (!Word.empty() && Seen.insert(Word).second)
                {
                    Words.push_back(Word);
                }
            }
            // The flag is updated after every character, "@" included, so in "@@x" the second "@"
            // does not start a word.
            bAfterSpace = Str::IsSpace(Char);
        }
        return Words;
    }

    FString MentionContextBlock(const FString& Text, const TFunction<bool(const FString&, FKIVMentionTarget&)>& Resolve)
    {
        TArray<FString> Lines;
        for (const FString& Word : MentionWords(Text))
        {
            FKIVMentionTarget Target;
            if (Resolve(Word, Target))
            {
                // Each resolved word becomes a line of the form "- @Word = path (Class)", and
                // actors carry a note that they are in the open level.
                Lines.push_back(Str::Printf("- @%s = %s%s (%s)", Word.c_str(), Target.bIsActor ? "actor in the open level, " : "",
                                            Target.Path.c_str(), Target.ClassName.c_str()));
            }
        }
        // The block begins with two newlines so it can be appended straight after the request
        // text.
        return Lines.empty() ? FString() : "\n\nContext (@ mentions in this request):\n" + Str::Join(Lines, "\n");
    }
}
