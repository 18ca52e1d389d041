#pragma once
// The shared frame of the Python services: services by name, string configuration, the editor, its
// world and the asset registry, and logging under a service's name. The maps and the registry are
// guarded by one lock; results are copies, valid after it is released.
#include "Core/Text/CaseInsensitive.h"

#include <mutex>

class FServiceBase;
class IAssetRegistry;
class UEditorEngine;
class UWorld;

class FServiceContext
{
public:
    FServiceContext() = default;
    ~FServiceContext();
    FServiceContext(const FServiceContext&) = delete;
    FServiceContext& operator=(const FServiceContext&) = delete;

    // Replaces a service already registered under the name (any letter case).
    void RegisterService(const FString& Name, TSharedPtr<FServiceBase> Service);
    TSharedPtr<FServiceBase> GetService(const FString& Name) const;
    void SetConfigValue(const FString& Key, const FString& Value);
    FString GetConfigValue(const FString& Key, const FString& DefaultValue) const;
    // Releases the services and the configuration. Each service holds the context, so without this
    // neither would ever be freed.
    void Shutdown();
    // Loaded on first request, then kept.
    IAssetRegistry* GetAssetRegistry() const;

    UEditorEngine* GetEditorEngine() const;
    // The editor world; outside the editor, the first world context of the engine that has a world.
    UWorld* GetWorld() const;

    // "[<service>] <message>" on LogKIV.
    void LogInfo(const FString& Message, const FString& ServiceName) const;
    void LogWarning(const FString& Message, const FString& ServiceName) const;
    void LogError(const FString& Message, const FString& ServiceName) const;

private:
    TCaseInsensitiveMap<TSharedPtr<FServiceBase>> Services;
    TCaseInsensitiveMap<FString> Config;
    mutable IAssetRegistry* AssetRegistry = nullptr;
    mutable std::mutex Lock;
};
