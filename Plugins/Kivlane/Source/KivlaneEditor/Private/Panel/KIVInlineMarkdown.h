#pragma once
// One line of an answer's inline Markdown (code, bold, italic) as rich text markup of the panel's
// style set. Every character of the input reaches the markup escaped, so an agent's text can show a
// tag but never open a style run.
#include "Core/CoreTypes.h"
#include "Core/Text/Name.h"

#include <string_view>

namespace KIVEditor
{
    // "&" first, then "<", ">" and the double quote, each as its entity.
    FString EscapeRichText(std::string_view Text);

    // Runs "<KIV.Code>", "<KIV.Bold>" and "<KIV.Italic>", never nested. With a default style, plain
    // runs carry that style's tag too (headings and table header cells); without, they stay
    // untagged and take the block's own style.
    FString InlineMarkdownToRichText(std::string_view Text, const FName& DefaultStyle = NAME_None);
}
