/*
 * Tells whether a piece of Python code matches one of a fixed set of editor-blocking patterns.
 * ScanPythonTokens first turns the code into a flat token list: it drops comments, whitespace and
 * line-continuation backslashes, and uses SkipString and IsStringPrefix to drop every string
 * literal. FindBlockedPattern then hands that list to each entry of Patterns in table order and
 * reports the first one whose predicate holds. The predicates are built only from HasToken and
 * HasSequence, so they see whole tokens and never raw text.
 */
#include "PythonAPI/PythonBlockedPatterns.h"

#include <algorithm>
#include <cctype>

namespace
{
    // Name and Advice are copied to the caller on a match. Matches receives the whole token list
    // of the code.
    struct FBlockedPattern
    {
        const char* Name;
        const char* Advice;
        bool (*Matches)(const TArray<FString>& Tokens);
    };

    // Bytes of 0x80 and above count as name characters, so a UTF-8 identifier stays one token.
    // Digits count too, so "1.5" scans as "1", "." and "5".
    bool IsNameChar(char C)
    {
        const unsigned char U = static_cast<unsigned char>(C);
        return U >= 0x80 || std::isalnum(U) || C == '_';
    }

    // The word is lowercased before the compare, so "Rb" and "F" count as prefixes. A longer word
    // such as "rbx" in front of a quote is kept as a name, and the quote then starts a plain
    // string.
    bool IsStringPrefix(const FString& Word)
    {
        FString Lower = Word;
        std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](unsigned char C) { return std::tolower(C); });
        static const char* const Prefixes[] = {"r", "u", "b", "f", "br", "rb", "fr", "rf"};
        return std::any_of(std::begin(Prefixes), std::end(Prefixes), [&](const char* P) { return Lower == P; });
    }

    // Index just past the string literal whose opening quote is at Start. A backslash always takes the
    // next character with it (in raw strings too, where it still keeps a quote from closing the
    // literal); a one-line string also ends at a line end it cannot cross.
    size_t SkipString(const FString& Code, size_t Start)
    {
        const char Quote = Code[Start];
        // For example, in "'''a'''" the first three characters are the same quote, so the literal
        // is triple-quoted and scanning starts at index 3. It ends at index 7, the length of the
        // code.
        const bool bTriple = Code.compare(Start, 3, FString(3, Quote)) == 0;
        size_t I = Start + (bTriple ? 3 : 1);
        while (I < Code.size())
        {
            const char C = Code[I];
            if (C == '\\')
            {
                I += 2;
                continue;
            }
            if (bTriple ? Code.compare(I, 3, FString(3, Quote)) == 0 : C == Quote)
            {
                return I + (bTriple ? 3 : 1);
            }
            // A one-line literal stops at the newline without consuming it, so the scanner resumes
            // there and the next line is read normally.
            if (!bTriple && C == '\n')
            {
                return I;
            }
            ++I;
        }
        // A literal with no closing quote swallows the rest of the code, so nothing after it
        // becomes a token.
        return Code.size();
    }

    bool HasToken(const TArray<FString>& Tokens, const char* Text)
    {
        // Compares whole tokens, case-sensitively, so "break" never matches "breakpoint".
        return std::find(Tokens.begin(), Tokens.end(), Text) != Tokens.end();
    }

    // The sequence appears somewhere in the tokens, one token after another.
    bool HasSequence(const TArray<FString>& Tokens, std::initializer_list<const char*> Sequence)
    {
        const size_t Length = Sequence.size();
        // Slides a window of the sequence's length over the tokens. A token list shorter than the
        // sequence runs no iteration and returns false.
        for (size_t I = 0; I + Length <= Tokens.size(); ++I)
        {
            if (std::equal(Sequence.begin(), Sequence.end(), Tokens.begin() + I, [](const char* A, const FString& B) { return B == A; }))
            {
                return true;
            }
        }
        return false;
    }

    // The table is checked top to bottom, and the first entry that matches is the one reported.
    // For "unreal.EdGraphPinType(pin_category='float')" the tokens are unreal . EdGraphPinType (
    // pin_category = ), which has the required pair and the keyword, so the first entry fires. The
    // while-True entry is cleared by a break token anywhere in the code, because it does not look
    // inside the loop.
    const FBlockedPattern Patterns[] = {
        {"EdGraphPinType(pin_category=...)",
         "EdGraphPinType cannot be constructed with arguments from Python. Use "
         "unreal.BlueprintEditorLibrary.get_basic_type_by_name('float') instead.",
         [](const TArray<FString>& T) { return HasSequence(T, {"EdGraphPinType", "("}) && HasToken(T, "pin_category"); }},
        {"input()", "input() blocks the editor. Use a different approach for user interaction.",
         [](const TArray<FString>& T) { return HasSequence(T, {"input", "("}); }},
        {"Modal dialogs", "Modal dialogs freeze the editor from Python. Use non-blocking alternatives.",
         [](const TArray<FString>& T) { return HasToken(T, "EditorDialog") || HasToken(T, "show_modal"); }},
        {"while True without break", "Infinite loops freeze the editor. Ensure your loop has a break condition.",
         [](const TArray<FString>& T) { return HasSequence(T, {"while", "True", ":"}) && !HasToken(T, "break"); }},
    };
}

namespace KIV
{
    // Reads left to right in four branches. A '#' skips to the newline, which is then dropped as
    // whitespace. A quote skips the literal. A run of name characters becomes one token unless it
    // is a string prefix. Any other non-space character except '\' becomes its own token.
    TArray<FString> ScanPythonTokens(const FString& Code)
    {
        TArray<FString> Tokens;
        size_t I = 0;
        while (I < Code.size())
        {
            const char C = Code[I];
            if (C == '#')
            {
                const size_t End = Code.find('\n', I);
                I = End == FString::npos ? Code.size() : End;
            }
            else if (C == '\'' || C == '"')
            {
                I = SkipString(Code, I);
            }
            else if (IsNameChar(C))
            {
                size_t End = I;
                while (End < Code.size() && IsNameChar(Code[End]))
                {
                    ++End;
                }
                FString Word = Code.substr(I, End - I);
                // The word counts as a prefix only when a quote follows it directly. So f"{x}" and
                // rb'..' are skipped whole, and names inside an f-string never reach the patterns.
                if (End < Code.size() && (Code[End] == '\'' || Code[End] == '"') && IsStringPrefix(Word))
                {
                    I = SkipString(Code, End);
                    continue;
                }
                Tokens.push_back(std::move(Word));
                I = End;
            }
            else
            {
                if (!std::isspace(static_cast<unsigned char>(C)) && C != '\\')
                {
                    // Operators are split one character per token, so "==" becomes two "=" tokens.
                    Tokens.push_back(FString(1, C));
                }
                ++I;
            }
        }
        return Tokens;
    }

    // On false, OutPatternName and OutAdvice are left as the caller passed them.
    bool FindBlockedPattern(const FString& Code, FString& OutPatternName, FString& OutAdvice)
    {
        const TArray<FString> Tokens = ScanPythonTokens(Code);
        for (const FBlockedPattern& Pattern : Patterns)
        {
            if (Pattern.Matches(Tokens))
            {
                OutPatternName = Pattern.Name;
                OutAdvice = Pattern.Advice;
                return true;
            }
        }
        return false;
    }
}
