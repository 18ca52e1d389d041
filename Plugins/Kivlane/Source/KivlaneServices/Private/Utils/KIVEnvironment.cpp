/*
 * Gathers the environment manifest. BuildObject fills one JSON object with project and engine
 * identity, path entries for engine tools and the plug-in build script, and host and process
 * facts. It then adds the compiler probe, the enabled plug-ins and the last recorded build. Each
 * path entry pairs an absolute path with whether a file or folder exists there. The last-build
 * entry reads the record under the project's Saved/KIV folder and marks it stale when a build
 * input is newer than that file. Every value is read afresh from disk, the environment or engine
 * state on each call.
 */
#include "Utils/KIVEnvironment.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Misc/App.h"
#include "Core/Modules/PluginDescriptor.h"
#include "Core/Modules/PluginManager.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Editor/MCP/ToolsetRegistry.h"
#include "Utils/KIVPaths.h"

#include <algorithm>

namespace
{
    // Each text goes into a "diagnostic" field. NotRun is used when no record loads or parses,
    // Stale when a succeeded record is older than an input, and Compiler when the environment
    // variable is unset.
    const char* const NotRunDiagnostic = "No KIV build-script result has been recorded in this project.";
    const char* const StaleDiagnostic = "Build inputs changed after the last successful build.";
    const char* const CompilerDiagnostic =
        "VCToolsInstallDir is not present in the editor environment; UBT remains the authoritative toolchain probe.";
    // Matched against a lower-cased extension, so "Foo.CPP" counts; a file with no extension never
    // matches.
    const char* const BuildInputExtensions[] = {"cpp", "h", "cs", "uplugin", "uproject"};

    // The engine-root-relative tools the manifest reports, in the order it writes them.
    struct FToolPath
    {
        const char* Key;
        const char* RelativePath;
    };
    // BuildObject joins each RelativePath to the absolute engine root and writes it under Key as a
    // path entry, in this order.
    constexpr FToolPath EngineToolPaths[] = {
        {"engineSource", "Engine/Source"},
        {"editorExecutable", "Engine/Binaries/Linux/DazadiRazeva"},
        {"ubt", "Engine/Binaries/DotNET/UnrealBuildTool/UnrealBuildTool.dll"},
        {"uat", "Engine/Build/BatchFiles/RunUAT.bat"},
        {"engineBuildScript", "Engine/Build/BatchFiles/Build.bat"},
    };

    FString Full(const FString& Path) { return FPaths::ConvertRelativePathToFull(Path); }

    TSharedPtr<FJsonObject> PathEntry(const FString& Path)
    {
        const FString Absolute = Full(Path);
        auto Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("path", Absolute);
        // Either kind of existence counts, since engineSource is a folder and the other tools are
        // files.
        Entry->SetBoolField("available", FPaths::FileExists(Absolute) || FPaths::DirectoryExists(Absolute));
        return Entry;
    }

    FString EngineAssociation()
    {
        FString Text;
        // An unreadable project file, text that is not a JSON object, or a missing or non-string
        // field all give an empty association.
        if (!FFileHelper::LoadFileToString(Text, FPaths::GetProjectFilePath()))
        {
            return FString();
        }
        const TSharedPtr<FJsonObject> Project = Json::ParseObject(Text);
        const TSharedPtr<FJsonValue> Field = Project ? Project->TryGetField("EngineAssociation") : nullptr;
        return Field && Field->Type == EJson::String ? Field->AsString() : FString();
    }

    TSharedPtr<FJsonObject> CompilerEntry()
    {
        const FString Path = FPlatformMisc::GetEnvironmentVariable("VCToolsInstallDir");
        auto Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("kind", "msvc");
        Entry->SetStringField("path", Path);
        // An unset variable and one naming a missing folder both give available false. Only the
        // unset case adds the diagnostic; a set path is shown as it is.
        Entry->SetBoolField("available", !Path.empty() && FPaths::DirectoryExists(Path));
        if (Path.empty())
        {
            Entry->SetStringField("diagnostic", CompilerDiagnostic);
        }
        return Entry;
    }

    FJsonArray EnabledPlugins()
    {
        TArray<TSharedRef<IPlugin>> Plugins = IPluginManager::Get().GetEnabledPlugins();
        // The comparison ignores case, so "alpha" sorts before "Beta". The stable sort keeps names
        // that differ only in case in the order the plug-in manager returned them.
        std::stable_sort(Plugins.begin(), Plugins.end(), [](const TSharedRef<IPlugin>& A, const TSharedRef<IPlugin>& B) {
            return Str::CompareIgnoreCase(A->GetName(), B->GetName()) < 0;
        });
        FJsonArray Entries;
        for (const TSharedRef<IPlugin>& Plugin : Plugins)
        {
            auto Entry = MakeShared<FJsonObject>();
            Entry->SetStringField("name", Plugin->GetName());
            // The version is the descriptor's VersionName text, written as it stands.
            Entry->SetStringField("version", Plugin->GetDescriptor().VersionName);
            Entries.push_back(MakeShared<FJsonValueObject>(Entry));
        }
        return Entries;
    }

    bool IsBuildInput(const FString& Path)
    {
        const FString Extension = Str::ToLower(FPaths::GetExtension(Path));
        return std::any_of(std::begin(BuildInputExtensions), std::end(BuildInputExtensions),
                           [&](const char* Known) { return Extension == Known; });
    }

    // A build input below Folder modified after Stamp; the walk stops at the first one.
    bool HasNewerBuildInput(const FString& Folder, const FDateTime& Stamp)
    {
        bool bNewer = false;
        // bNewer is overwritten for every entry visited. The result is therefore correct only
        // because returning false ends the walk at the first newer input.
        IFileManager::Get().IterateDirectoryRecursively(Folder, [&](const FString& Path, bool bIsFolder) {
            // Folders are excluded by bIsFolder itself, whatever their names.
            bNewer = !bIsFolder && IsBuildInput(Path) && IFileManager::Get().GetTimeStamp(Path) > Stamp;
            return !bNewer;
        });
        return bNewer;
    }

    TSharedPtr<FJsonObject> LastBuildEntry()
    {
        const FString Path = FPaths::Combine(FPaths::ProjectSavedDir(), "KIV", "last-build.json");
        FString Text;
        // A missing file and text that is not a JSON object both leave Record null and are
        // reported as not-run.
        const TSharedPtr<FJsonObject> Record = FFileHelper::LoadFileToString(Text, Path) ? Json::ParseObject(Text) : nullptr;
        if (!Record)
        {
            auto NotRun = MakeShared<FJsonObject>();
            NotRun->SetStringField("status", "not-run");
            NotRun->SetBoolField("isStale", false);
            NotRun->SetStringField("diagnostic", NotRunDiagnostic);
            return NotRun;
        }
        FString Status;
        // A record without a string status leaves Status empty, and such a record is never marked
        // stale.
        Record->TryGetStringField("status", Status);
        // The record file's own modification time serves as the build stamp; no time stored inside
        // the record is used.
        const FDateTime Stamp = IFileManager::Get().GetTimeStamp(Path);
        const FString PluginDir = FKIVPaths::GetPluginDir();
        // Only a status of "succeeded" (in any case) is tested. The checks run in order and stop
        // at the first hit: project Source first, then plug-in Source when the plug-in folder is
        // known, then the project file itself. Failed builds are never marked stale.
        const bool bStale = Str::EqualsIgnoreCase(Status, "succeeded") &&
                            (HasNewerBuildInput(FPaths::Combine(FPaths::ProjectDir(), "Source"), Stamp) ||
                             (!PluginDir.empty() && HasNewerBuildInput(FPaths::Combine(PluginDir, "Source"), Stamp)) ||
                             IFileManager::Get().GetTimeStamp(FPaths::GetProjectFilePath()) > Stamp);
        Record->SetBoolField("isStale", bStale);
        if (bStale)
        {
            // previousStatus keeps the recorded text exactly as written, for example "Succeeded",
            // before status is replaced.
            Record->SetStringField("previousStatus", Status);
            Record->SetStringField("status", "stale");
            Record->SetStringField("diagnostic", StaleDiagnostic);
        }
        return Record;
    }
}

TSharedRef<FJsonObject> FKIVEnvironment::BuildObject()
{
    // Made absolute once, so every tool path joined to it below is absolute as well.
    const FString EngineRoot = Full(FPaths::RootDir());
    const FString ProjectName = FApp::GetProjectName();
    auto Manifest = MakeShared<FJsonObject>();
    Manifest->SetStringField("schema", "kiv.environment.v1");
    Manifest->SetStringField("projectFile", Full(FPaths::GetProjectFilePath()));
    Manifest->SetStringField("projectRoot", Full(FPaths::ProjectDir()));
    Manifest->SetStringField("projectName", ProjectName);
    // The editor target is the project name plus "Editor": project "Foo" gives "FooEditor".
    Manifest->SetStringField("editorTarget", ProjectName + "Editor");
    Manifest->SetStringField("configuration", LexToString(FApp::GetBuildConfiguration()));
    Manifest->SetStringField("engineRoot", EngineRoot);
    Manifest->SetStringField("engineVersion", FEngineVersion::Current().ToString(EVersionComponent::Branch));
    Manifest->SetStringField("engineAssociation", EngineAssociation());
    for (const FToolPath& Tool : EngineToolPaths)
    {
        Manifest->SetObjectField(Tool.Key, PathEntry(FPaths::Combine(EngineRoot, Tool.RelativePath)));
    }
    const FString PluginDir = FKIVPaths::GetPluginDir();
    Manifest->SetObjectField("kivBuildScript", PathEntry(FPaths::Combine(PluginDir, "BuildAndLaunchGame.ps1")));
    Manifest->SetStringField("hostPlatform", "LinuxEditor");
    Manifest->SetStringField("architecture", "64-bit");
    // The process id lets readers match this manifest to the per-process signal files.
    Manifest->SetNumberField("editorPid", FPlatformMisc::GetCurrentProcessId());
    Manifest->SetStringField("kivVersion", FKIVPaths::GetPluginVersionName());
    Manifest->SetBoolField("toolsetRegistryAvailable", UToolsetRegistry::IsAvailable());
    Manifest->SetObjectField("compiler", CompilerEntry());
    Manifest->SetArrayField("enabledPlugins", EnabledPlugins());
    // The last-build entry is either the parsed record with isStale added or a small not-run
    // object.
    Manifest->SetObjectField("lastBuild", LastBuildEntry());
    return Manifest;
}

// Pretty-printed JSON text of a freshly gathered BuildObject.
FString FKIVEnvironment::BuildJson() { return Json::WritePretty(BuildObject()); }
