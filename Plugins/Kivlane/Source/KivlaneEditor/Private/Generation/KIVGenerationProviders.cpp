/*
 * Stores each user's generation API keys and reports on the registered providers. A saved key is
 * trimmed, checked, encrypted for the current user, base64-encoded and kept under its provider id
 * in generation-keys.json, and a non-empty string there is what marks it as saved.
 * ProbeLocalBackends gathers probe texts on a worker thread, keeps the summary under a mutex for
 * LocalBackendsSummary, and hands it to the caller on the game thread.
 */
#include "Generation/KIVGenerationProviders.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Async/TaskGraph.h"
#include "Core/Crypto/Base64.h"
#include "Core/Crypto/SecureStorage.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Runner/KIVJsonFields.h"

#include <algorithm>
#include <mutex>

namespace
{
    constexpr const char* KeysFile = "generation-keys.json";
    constexpr const char* KeyDescription = "Kivlane generation API key";
    // A key is accepted only with 8 to 1024 characters after trimming, so a 7-character key is
    // refused before any encryption.
    constexpr size_t MinKeyChars = 8;
    constexpr size_t MaxKeyChars = 1024;

    // Guards GSummary, which the worker task writes and LocalBackendsSummary may read from another
    // thread.
    std::mutex SummaryMutex;
    FString GSummary;

    FString KeysPath()
    {
        return KIVEditor::UserDataDir(KeysFile);
    }

    // Letters, digits and the few marks that API keys of the usual services are made of.
    bool IsKeyCharacter(char C)
    {
        return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') ||
               FString("-_.:+/=").find(C) != FString::npos;
    }

    // No generation backend is part of this build: only the providers tests register exist.
    TArray<FKIVGenerationProviderInfo> RegisteredProviders()
    {
        return StandIn::Hooks::Get<FKIVGenerationHooks>().TestProviders;
    }
}

namespace KIVEditor
{
    TArray<FKIVGenerationProviderInfo> ListGenerationProviders()
    {
        TArray<FKIVGenerationProviderInfo> Providers = RegisteredProviders();
        for (FKIVGenerationProviderInfo& Provider : Providers)
        {
            // A provider that needs no key always reports false, even when a key is stored under
            // its id.
            Provider.bKeySaved = Provider.bNeedsApiKey && HasGenerationApiKey(Provider.Id);
        }
        return Providers;
    }

    bool HasGenerationApiKey(const FString& ProviderId)
    {
        return !JsonStringField(LoadJsonFile(KeysPath()), ProviderId).empty();
    }

    bool SaveGenerationApiKey(const FString& ProviderId, const FString& Key, FString& OutError)
    {
        const FString Trimmed = Str::TrimStartAndEnd(Key);
        if (Trimmed.size() < MinKeyChars || Trimmed.size() > MaxKeyChars)
        {
            OutError = UiText("That does not look like an API key.", "Non sembra una chiave API.");
            return false;
        }
        // The check runs on the trimmed text, so blanks around the key pass but inner ones fail;
        // for example "abc def12" is refused here.
        if (!std::all_of(Trimmed.begin(), Trimmed.end(), IsKeyCharacter))
        {
            OutError = UiText("An API key has no spaces or special characters.",
                              "Una chiave API non ha spazi n\u00e9 caratteri speciali.");
            return false;
        }
        // Only this encrypted blob reaches the disk, and it is base64-encoded below so that it
        // fits in a JSON string.
        const std::optional<TArray<uint8>> Blob = SecureStorage::ProtectUserData(FByteView(Trimmed), KeyDescription);
        if (!Blob)
        {
            OutError = UiText("Windows could not encrypt the key.", "Windows non ha potuto cifrare la chiave.");
            return false;
        }
        // When no record loads, a fresh object replaces it, so keys of other providers survive
        // only when the file reads.
        TSharedPtr<FJsonObject> Root = LoadJsonFile(KeysPath());
        if (!Root)
        {
            Root = MakeShared<FJsonObject>();
        }
        Root->SetStringField(ProviderId, FBase64::Encode(*Blob));
        return SavePrivateJsonFile(KeysPath(), Root, &OutError);
    }

    bool RemoveGenerationApiKey(const FString& ProviderId, FString& OutError)
    {
        const TSharedPtr<FJsonObject> Root = LoadJsonFile(KeysPath());
        if (!Root || !Root->HasField(ProviderId))
        {
            // Having nothing stored is already the wanted state, so this returns success without
            // touching the file.
            return true;
        }
        Root->RemoveField(ProviderId);
        return SavePrivateJsonFile(KeysPath(), Root, &OutError);
    }

    void ProbeLocalBackends(TFunction<void(const FString&)> Completion)
    {
        AsyncTask(ENamedThreads::AnyThread, [Completion = std::move(Completion)] {
            TArray<FString> Lines;
            for (const FKIVGenerationProviderInfo& Provider : RegisteredProviders())
            {
                if (!Provider.ProbeText.empty())
                {
                    Lines.push_back(Provider.DisplayName + ": " + Provider.ProbeText);
                }
            }
            const FString Summary = Str::Join(Lines, "\n");
            {
                std::lock_guard<std::mutex> Lock(SummaryMutex);
                // The summary is stored before the game-thread task is queued, so
                // LocalBackendsSummary called from Completion already sees the new text.
                GSummary = Summary;
            }
            AsyncTask(ENamedThreads::GameThread, [Completion, Summary] { Completion(Summary); });
        });
    }

    FString LocalBackendsSummary()
    {
        std::lock_guard<std::mutex> Lock(SummaryMutex);
        return GSummary;
    }
}
