#pragma once
// The project's content-generation choices: generation.json in the project data folder, which provider
// serves each kind of content, where results go, the local ComfyUI address, the job time-out and the
// switches for paid and cloud services. Read with defaults and limits, written whole.
#include "Core/CoreTypes.h"

#include <map>

struct FKIVGenerationSettings
{
    // Category id to provider id; a missing or empty entry means "auto".
    std::map<FString, FString> Providers;
    // Relative to the project folder, never leaving it.
    FString OutputDir = "Saved/KIVGenerated";
    // Empty (automatic) or an address on this computer.
    FString ComfyUrl;
    int32 TimeoutMinutes = 20;
    bool bAllowExternal = false;
    bool bAllowCloud = false;

    FString ProviderFor(const FString& Category) const;
};

namespace KIVEditor
{
    // Defaults for a missing file or key; an unsafe output folder, an out-of-range time-out or a
    // ComfyUI address of another machine read as their defaults.
    FKIVGenerationSettings LoadGenerationSettings();
    bool SaveGenerationSettings(const FKIVGenerationSettings& Settings, FString& OutError);

    // In display order.
    const TArray<FString>& GenerationCategories();

    // An address of a ComfyUI on this computer: http, a loopback host (127.0.0.1, localhost, [::1]),
    // an explicit port, no user name or password, no query or fragment.
    bool IsLocalComfyUrl(const FString& Url);
}
