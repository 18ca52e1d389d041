#pragma once
// A small, bounded line diff for review: context lines (" "), added ("+"), removed ("-") and "@@ ... @@"
// markers for left-out lines, joined by "\n". Lines compare exactly: a change of letter case is a change.
#include "Core/CoreTypes.h"

#include <string_view>

namespace KIVEditor
{
    // The alignment table is capped at 16,000,000 cells; past that the diff lists the changed regions
    // under a "too many changes" marker. The output stops near LineCap lines.
    FString BuildLineDiff(std::string_view Earlier, std::string_view Later, int32 LineCap);
    // Lines at CR LF, CR or LF, empty lines kept; an empty text has none.
    TArray<FString> SplitDiffLines(std::string_view Text);
}
