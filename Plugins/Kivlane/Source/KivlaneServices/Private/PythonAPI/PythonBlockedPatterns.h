#pragma once
// Code that would freeze the editor (it blocks the game thread forever or waits for a person) is
// refused before it runs. The check reads Python's tokens, not the raw text: a word inside a comment or
// a string neither blocks nor unblocks anything, and Python's names are compared as Python does, with
// their letter case.
#include "Core/CoreTypes.h"

namespace KIV
{
    // The names, numbers and single punctuation characters of the code, in order, with comments and
    // string literals (every prefix and quote form) left out.
    TArray<FString> ScanPythonTokens(const FString& Code);

    // True when a pattern was found, with its name and the advice for the agent.
    bool FindBlockedPattern(const FString& Code, FString& OutPatternName, FString& OutAdvice);
}
