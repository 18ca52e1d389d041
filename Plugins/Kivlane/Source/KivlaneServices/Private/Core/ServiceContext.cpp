/*
 * Holds named services and string settings in case-insensitive maps behind one mutex, caches the
 * asset registry on first request, and finds the editor or engine world without locking. Each
 * accessor takes the lock only for its own lookup and returns a copy, so a returned service
 * pointer stays usable after later registrations or Shutdown. Shutdown empties everything and runs
 * again from the destructor, where an already emptied context just swaps empty maps.
 */
#include "Core/ServiceContext.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Modules/ModuleManager.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Engine/Engine.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Tools/ServiceBase.h"

DEFINE_LOG_CATEGORY_STATIC(LogKIV, Log, All);

FServiceContext::~FServiceContext() { Shutdown(); }

void FServiceContext::Shutdown()
{
    // Moved out first: a service released here may release the last other reference to this context.
    TCaseInsensitiveMap<TSharedPtr<FServiceBase>> Released;
    {
        // The inner scope ends before Released is destroyed, so the services' destructors run with
        // the lock released; relocking a std::mutex the thread already holds is undefined
        // behaviour.
        std::lock_guard<std::mutex> Guard(Lock);
        Released.swap(Services);
        Config.clear();
        AssetRegistry = nullptr;
    }
}

void FServiceContext::RegisterService(const FString& Name, TSharedPtr<FServiceBase> Service)
{
    std::lock_guard<std::mutex> Guard(Lock);
    Services.insert_or_assign(Name, std::move(Service));
}

TSharedPtr<FServiceBase> FServiceContext::GetService(const FString& Name) const
{
    std::lock_guard<std::mutex> Guard(Lock);
    const auto Found = Services.find(Name);
    return Found == Services.end() ? nullptr : Found->second;
}

void FServiceContext::SetConfigValue(const FString& Key, const FString& Value)
{
    std::lock_guard<std::mutex> Guard(Lock);
    Config.insert_or_assign(Key, Value);
}

FString FServiceContext::GetConfigValue(const FString& Key, const FString& DefaultValue) const
{
    std::lock_guard<std::mutex> Guard(Lock);
    const auto Found = Config.find(Key);
    return Found == Config.end() ? DefaultValue : Found->second;
}

IAssetRegistry* FServiceContext::GetAssetRegistry() const
{
    std::lock_guard<std::mutex> Guard(Lock);
    if (!AssetRegistry)
    {
        // Runs under the lock, so concurrent first calls load the module once; the mutable pointer
        // lets this const getter keep it.
        AssetRegistry = &FModuleManager::LoadModuleChecked<FAssetRegistryModule>("AssetRegistry").Get();
    }
    return AssetRegistry;
}

UEditorEngine* FServiceContext::GetEditorEngine() const { return GEditor; }

UWorld* FServiceContext::GetWorld() const
{
    if (GEditor)
    {
        // With an editor, the editor context's world is returned as it is, even when null; the
        // engine scan runs only without GEditor.
        return GEditor->GetEditorWorldContext().World();
    }
    if (GEngine)
    {
        for (const TUniquePtr<FWorldContext>& Context : GEngine->GetWorldContexts())
        {
            if (Context && Context->World())
            {
                return Context->World();
            }
        }
    }
    return nullptr;
}

void FServiceContext::LogInfo(const FString& Message, const FString& ServiceName) const
{
    UE_LOG(LogKIV, Log, "[%s] %s", ServiceName.c_str(), Message.c_str());
}

void FServiceContext::LogWarning(const FString& Message, const FString& ServiceName) const
{
    UE_LOG(LogKIV, Warning, "[%s] %s", ServiceName.c_str(), Message.c_str());
}

void FServiceContext::LogError(const FString& Message, const FString& ServiceName) const
{
    UE_LOG(LogKIV, Error, "[%s] %s", ServiceName.c_str(), Message.c_str());
}
