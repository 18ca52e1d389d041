/*
 * Locates the plug-in folder, first through the plug-in manager and then by probing fixed folders
 * and every Marketplace subfolder for Kivlane.uplugin, and caches the first hit in
 * CachedPluginDir. The content, config, help and instructions folders derive from it and stay
 * empty when it is empty. Screenshot and signal folders sit under the project's Saved/KIV and are
 * empty without a project. GetSignalsPath only names the signals folder, while GetSignalsDir also
 * creates it.
 */
#include "Utils/KIVPaths.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Modules/PluginDescriptor.h"
#include "Core/Modules/PluginManager.h"
#include "Utils/KIVUtilsLog.h"

// Empty means not yet found. A failed lookup leaves it empty, so the search runs again on every
// later call.
FString FKIVPaths::CachedPluginDir;

namespace
{
    const char* const PluginName = "Kivlane";
    const char* const DescriptorName = "Kivlane.uplugin";

    bool HoldsDescriptor(const FString& Folder)
    {
        // A candidate counts only when it is an existing folder and also holds the descriptor.
        return FPaths::DirectoryExists(Folder) && FPaths::FileExists(FPaths::Combine(Folder, DescriptorName));
    }

    // Keeps an empty base empty, so a missing plug-in folder never turns into a bare relative path
    // such as "Content".
    FString Derived(const FString& Base, const char* Child) { return Base.empty() ? FString() : FPaths::Combine(Base, Child); }

    // Empty without a project: a relative path would land in whatever folder the editor was started from.
    FString KivSavedDir(const char* Child)
    {
        const FString Saved = FPaths::ProjectSavedDir();
        return Saved.empty() ? FString() : FPaths::Combine(Saved, "KIV", Child);
    }

    TArray<FString> SearchCandidates()
    {
        // Checked in this order: project plug-ins, Marketplace/Kivlane, the engine plug-ins root,
        // then any Marketplace subfolder appended below that holds the descriptor.
        TArray<FString> Candidates = {
            FPaths::Combine(FPaths::ProjectPluginsDir(), PluginName),
            FPaths::Combine(FPaths::EnginePluginsDir(), "Marketplace", PluginName),
            FPaths::Combine(FPaths::EnginePluginsDir(), PluginName),
        };
        const FString Marketplace = FPaths::Combine(FPaths::EnginePluginsDir(), "Marketplace");
        if (FPaths::DirectoryExists(Marketplace))
        {
            TArray<FString> Folders;
            // Each entry is a name relative to Marketplace; it is joined back onto Marketplace
            // below, and only entries holding the descriptor are added.
            IFileManager::Get().FindFiles(Folders, Marketplace, false, true);
            for (const FString& Folder : Folders)
            {
                const FString Candidate = FPaths::Combine(Marketplace, Folder);
                if (FPaths::FileExists(FPaths::Combine(Candidate, DescriptorName)))
                {
                    Candidates.push_back(Candidate);
                }
            }
        }
        return Candidates;
    }
}

FString FKIVPaths::GetPluginDir()
{
    if (CachedPluginDir.empty())
    {
        CachedPluginDir = FindPluginDir();
    }
    return CachedPluginDir;
}

FString FKIVPaths::FindPluginDir()
{
    if (const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(PluginName))
    {
        UE_LOG(LogKIVPaths, Log, "Found KIV plugin via IPluginManager: %s", Plugin->GetBaseDir().c_str());
        // The manager's base folder is returned as reported, without the descriptor check that the
        // search applies.
        return Plugin->GetBaseDir();
    }
    for (const FString& Candidate : SearchCandidates())
    {
        // Each candidate is made absolute, so the cached and logged path does not depend on the
        // working folder.
        const FString Full = FPaths::ConvertRelativePathToFull(Candidate);
        if (HoldsDescriptor(Full))
        {
            UE_LOG(LogKIVPaths, Log, "Found KIV plugin via search: %s", Full.c_str());
            return Full;
        }
    }
    UE_LOG(LogKIVPaths, Warning, "Could not locate KIV plugin directory");
    return FString();
}

FString FKIVPaths::GetPluginContentDir() { return Derived(GetPluginDir(), "Content"); }
FString FKIVPaths::GetConfigDir() { return Derived(GetPluginDir(), "Config"); }
FString FKIVPaths::GetHelpDir() { return Derived(GetPluginContentDir(), "Help"); }
FString FKIVPaths::GetInstructionsDir() { return Derived(GetPluginContentDir(), "instructions"); }

FString FKIVPaths::GetPluginVersionName()
{
    const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(PluginName);
    const FString Version = Plugin ? Plugin->GetDescriptor().VersionName : FString();
    // An empty version is replaced, so readers always get a non-empty pluginVersion; the payload
    // test relies on this.
    return Version.empty() ? FString("unknown") : Version;
}

FString FKIVPaths::GetScreenshotsDir()
{
    const FString Dir = KivSavedDir("Screenshots");
    if (!Dir.empty())
    {
        // The result of creating the folder is ignored, and the path is returned even if creation
        // failed.
        IFileManager::Get().MakeDirectory(Dir, true);
    }
    return Dir;
}

void FKIVPaths::ClearScreenshotsDir()
{
    const FString Dir = KivSavedDir("Screenshots");
    // An empty Dir (no project) also fails this check, so nothing is deleted or created then.
    if (!FPaths::DirectoryExists(Dir))
    {
        return;
    }
    // Removes the whole folder tree and then recreates it empty, rather than deleting files one by
    // one.
    IFileManager::Get().DeleteDirectory(Dir, false, true);
    IFileManager::Get().MakeDirectory(Dir, true);
    UE_LOG(LogKIVPaths, Log, "Cleared KIV screenshots directory: %s", Dir.c_str());
}

FString FKIVPaths::GetSignalsPath() { return KivSavedDir("Signals"); }

FString FKIVPaths::GetSignalsDir()
{
    const FString Dir = GetSignalsPath();
    if (Dir.empty())
    {
        return Dir;
    }
    // Called on every use, even when the folder exists. A false result becomes an empty path, so
    // callers handle it like having no project.
    if (!IFileManager::Get().MakeDirectory(Dir, true))
    {
        UE_LOG(LogKIVPaths, Error, "Could not create KIV signals directory: %s", Dir.c_str());
        return FString();
    }
    return Dir;
}
