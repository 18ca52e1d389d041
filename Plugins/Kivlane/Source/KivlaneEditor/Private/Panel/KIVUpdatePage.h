#pragma once
// What the update-required page offers in each state of the self-update.
#include "Core/CoreTypes.h"

struct FKIVUpdatePageButtons
{
    bool bRestart = false;
    bool bRetry = false;
    bool bWebsite = false;
};

namespace KIVEditor
{
    // The one action that fits each state: restart once installed, retry when idle or failed, the
    // website when the update failed or cannot run here; nothing while checking or downloading.
    FKIVUpdatePageButtons UpdatePageButtons(int32 UpdateState);
    // "This is version <plug-in>: version <minimum> or later is required. ..."
    FString MinimumVersionMessage();
}
