#pragma once
// The text rules of "@" mentions, apart from any widget: where a query is being typed, which
// catalogue entries match it, how a chosen entry is written into the text, what the menu's footer
// says and which lines resolve a request's mentions.
#include "Panel/KIVMentionTarget.h"

struct FKIVMentionQuery
{
    // Column of the "@" and the caret column, limited to the line.
    int32 AtColumn = 0;
    int32 CaretColumn = 0;
    // The characters between the "@" and the caret.
    FString Text;
};

namespace KIVEditor
{
    inline constexpr int32 MaxMentionMatches = 200;
    inline constexpr int32 MentionRowsPerPage = 8;

    // The text's lines split at "\n", empty ones kept (an empty text is one empty line).
    TArray<FString> SplitComposerLines(const FString& Text);

    // The "@" word being typed before column Column of Line: the scan back from the caret stops at
    // white space or "@", and counts only an "@" that starts the line or follows white space.
    bool FindMentionQuery(const FString& Line, int32 Column, FKIVMentionQuery& OutQuery);

    // Shorter labels first, equal lengths in alphabetical order ignoring case.
    void SortMentionCatalogue(TArray<FKIVMentionTarget>& Catalogue);

    // Labels starting with Query (every entry for an empty query), then labels holding it at
    // another place, each group in catalogue order; at most 200 in all.
    void MatchMentions(const TArray<FKIVMentionTarget>& Catalogue, const FString& Query, TArray<FKIVMentionTarget>& OutMatches);

    // What starts a new "@" word at the end of Text: "@" after nothing or white space, else " @".
    FString MentionStartFor(const FString& Text);

    // The label with every space replaced by "_".
    FString MentionToken(const FString& Label);

    // "9-16 / 23" or "1-8 / 200+"; empty while every match fits on one page.
    FString MentionPageFooter(int32 Page, int32 MatchCount);

    // Line with the query between AtColumn and CaretColumn replaced by "@" + Token + " "; false (Line
    // unchanged) when the line is shorter than AtColumn.
    bool SpliceMention(FString& Line, int32 AtColumn, int32 CaretColumn, const FString& Token);

    // The request's "@" words in order, each once (ignoring case), without trailing ".,;:!?)".
    TArray<FString> MentionWords(const FString& Text);

    // The context block that resolves each word through Resolve (false: the word is left out);
    // empty when nothing resolves.
    FString MentionContextBlock(const FString& Text, const TFunction<bool(const FString&, FKIVMentionTarget&)>& Resolve);
}
