/*
 * Each project-knowledge query returns an empty string or an empty list, whatever key is passed,
 * the empty key included.
 */
#include "Placeholders/KIVPlaceholders.h"

namespace KIVEditor
{
    FString LivePrompt(const FString&)
    {
        return FString();
    }

    TArray<FString> ListSkillNames()
    {
        return {};
    }

    TArray<FKIVSkillPack> ListSkillPacks()
    {
        return {};
    }
}

namespace KIVCoding
{
    FString Instructions()
    {
        return FString();
    }
}
