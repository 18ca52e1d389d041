#pragma once
// The name of an agent program as the panel shows it.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // "Claude Code" for "claude" and for any id the panel does not know.
    FString ProviderLabel(const FString& Provider);
}

namespace KIVEditor
{
    // A generation provider's label in the interface language: "(local)" reads "(locale)" in Italian.
    FString LocalizeProviderLabel(const FString& Label);
}
