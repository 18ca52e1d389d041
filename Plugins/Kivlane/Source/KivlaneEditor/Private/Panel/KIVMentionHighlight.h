#pragma once
// A request as its bubble shows it: each @word a mention run, every other character escaped.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // Rich-text markup of Text: an "@" at the start or after white space, followed by at least one
    // character, starts a "<KIV.Mention>" run up to the next white space.
    FString HighlightMentions(const FString& Text);
}
