#pragma once
// Where the publisher's service lives: its pages (user guide, service status), its live content and its
// guides. Only https addresses are trusted with what the service sends.
#include "Core/CoreTypes.h"
#include "Net/HttpClient/IHttpRequest.h"

class FJsonObject;

namespace KIVEditor
{
    // KIVLANE_LIVE_URL with one trailing "/" removed, else the built-in address. A variable that is not a
    // trusted address (see IsTrustedServiceUrl) is ignored with a warning.
    FString LiveServiceBaseUrl();

    // An https address, or, when the trust hooks allow it (tests), an http address on the loopback host.
    bool IsTrustedServiceUrl(const FString& Url);

    // A POST to the live service's /live/<Kind> with Body plus "plugin" and "engine" as condensed JSON;
    // the caller sets time-outs and the completion, and sends it.
    TSharedRef<IHttpRequest> MakeLiveServiceRequest(const FString& Kind, const TSharedPtr<FJsonObject>& Body);
}
