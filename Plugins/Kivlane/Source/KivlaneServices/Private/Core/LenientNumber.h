#pragma once
// The services' lenient reading of a number from text, as C's strtod reads it: the leading number
// counts and trailing characters are ignored. Because the C reader answers 0 both for a zero and for
// no number at all, a zero counts only when the text really starts with one.
#include "Core/CoreTypes.h"

namespace LenientNumber
{
    // False for an empty text or one that holds no leading number.
    bool TryRead(const FString& Text, double& Out);
    // The first character after leading '+', '-' and white space is a '0' (with bSkipPoints, after
    // any '.' characters too).
    bool StartsWithZero(const FString& Text, bool bSkipPoints);
}
