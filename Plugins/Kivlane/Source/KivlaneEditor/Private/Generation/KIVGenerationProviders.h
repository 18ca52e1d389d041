#pragma once
// The registry of generation providers as the settings page sees it, the users' own API keys for the
// outside ones (generation-keys.json in the user data folder, each key protected for this user), and
// the check of the local backends.
#include "Core/CoreTypes.h"

struct FKIVGenerationProviderInfo
{
    FString Id;
    FString DisplayName;
    FString Description;
    TArray<FString> Categories;
    bool bNeedsApiKey = false;
    bool bKeySaved = false;
    // What the provider answers to a local-backends check; empty: nothing to report.
    FString ProbeText;
};

// StandIn::Hooks::Get<FKIVGenerationHooks>(): providers that tests register after the built-in ones.
struct FKIVGenerationHooks
{
    TArray<FKIVGenerationProviderInfo> TestProviders;
};

namespace KIVEditor
{
    // In registry order, with bKeySaved filled from the key store.
    TArray<FKIVGenerationProviderInfo> ListGenerationProviders();

    bool SaveGenerationApiKey(const FString& ProviderId, const FString& Key, FString& OutError);
    // True also when nothing was stored.
    bool RemoveGenerationApiKey(const FString& ProviderId, FString& OutError);
    bool HasGenerationApiKey(const FString& ProviderId);

    // Returns at once; asks every provider off the game thread and hands the summary (one
    // "<name>: <text>" line per provider that answered, empty when none did) to Completion on the game
    // thread. The summary is kept for LocalBackendsSummary.
    void ProbeLocalBackends(TFunction<void(const FString&)> Completion);
    FString LocalBackendsSummary();
}
