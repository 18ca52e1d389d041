#pragma once
// Whether the maker's service holds the plug-in for maintenance, and the message it published with the
// hold. The last known answer is kept in the user data folder, so a hold shown before a restart shows
// again after it; before anything is known the service counts as available. Game thread only.
#include "Core/CoreTypes.h"

struct FKIVServiceStatus
{
    bool bPaused = false;
    FString Message;
};

namespace KIVEditor
{
    FKIVServiceStatus GetServiceStatus();
    bool IsServicePaused();
    // Asks the service once now, unless a request is already on its way (then OnHandled is not called).
    // An answer that cannot be read leaves the last known status as it is. OnHandled runs on the game
    // thread once the answer was taken in.
    void RefreshServiceStatus(TFunction<void()> OnHandled = nullptr);
    // The service's public status page, for the browser.
    FString ServiceStatusPageUrl();
    // Keeps the status current without the user asking: once now, then every half hour, and every minute
    // while the service holds the plug-in, so the maintenance page goes away soon after the hold is lifted.
    void StartServiceStatusChecks();
    void StopServiceStatusChecks();
}
