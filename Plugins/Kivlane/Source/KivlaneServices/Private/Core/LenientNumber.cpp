/*
 * Implements the strtod-based reading: TryRead trusts any non-zero result and checks the text with
 * StartsWithZero only when strtod answers 0.
 */
#include "Core/LenientNumber.h"

#include <cstdlib>

namespace LenientNumber
{
    bool StartsWithZero(const FString& Text, bool bSkipPoints)
    {
        size_t Index = Text.find_first_not_of("+- \t\r\n\v\f");
        while (bSkipPoints && Index < Text.size() && Text[Index] == '.')
        {
            ++Index;
        }
        return Index < Text.size() && Text[Index] == '0';
    }

    bool TryRead(const FString& Text, double& Out)
    {
        if (Text.empty())
        {
            return false;
        }
        Out = std::strtod(Text.c_str(), nullptr);
        // For example, "-.0" passes once the sign and point are skipped, while "x1" fails.
        return Out != 0.0 || StartsWithZero(Text, true);
    }
}
