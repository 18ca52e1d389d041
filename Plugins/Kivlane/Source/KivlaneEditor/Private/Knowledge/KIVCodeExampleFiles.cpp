#include "Knowledge/KIVCodeExampleFiles.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Misc/App.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"

#include <algorithm>
#include <mutex>

namespace
{
    // Folders that hold no hand-written engine or game code.
    const char* const SkippedFolders[] = {"Binaries",  "Intermediate",  "Saved",     "Content",
                                          "ThirdParty", "Resources",    "Config",    "Shaders",
                                          "Documentation", "Extras",    "DerivedDataCache", "node_modules",
                                          ".git",      "Programs",      "Tests",     "Test"};
    const char* const SourceExtensions[] = {".cpp", ".h", ".inl", ".hpp"};
    const char* const EngineFolders[] = {"Source/Runtime", "Source/Editor", "Source/Developer"};
    const char* const EnginePrefix = "Engine/";

    struct FEngineList
    {
        std::mutex Lock;
        // The engine folder the list was begun for: an editor never changes engine, a test process does.
        FString BegunFor;
        TArray<FKIVCodeExampleFile> Files;
    };

    FEngineList& EngineList()
    {
        static FEngineList List;
        return List;
    }

    TArray<std::pair<FString, FString>>& TestRoots()
    {
        static TArray<std::pair<FString, FString>> Roots;
        return Roots;
    }

    FString WithSlash(FString Folder)
    {
        return Folder.ends_with('/') ? Folder : Folder + "/";
    }

    bool IsSourceFile(const FString& Name)
    {
        return std::any_of(std::begin(SourceExtensions), std::end(SourceExtensions),
                           [&Name](const char* Extension) { return Str::EndsWith(Name, Extension); });
    }

    FString EngineFolder()
    {
        return WithSlash(FPaths::ConvertRelativePathToFull(FPaths::EngineDir()));
    }

    FString CacheFilePath()
    {
        return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), "Kivlane/engine-source-files.txt"));
    }

    FString Signature(const FString& Engine)
    {
        const FDateTime Built = IFileManager::Get().GetTimeStamp(Engine + "Build/Build.version");
        return Engine + "|" + FEngineVersion::Current().ToString() + "|" + Built.ToIso8601();
    }

    bool ReadCache(const FString& Engine, const FString& Signature, TArray<FKIVCodeExampleFile>& Out)
    {
        TArray<FString> Lines;
        if (!FFileHelper::LoadFileToStringArray(Lines, CacheFilePath()) || Lines.size() < 2 ||
            !Str::EqualsIgnoreCase(Lines[0], Signature))
        {
            return false;
        }
        for (size_t I = 1; I < Lines.size(); ++I)
        {
            FString Origin;
            FString File;
            if (!Str::Split(Lines[I], "|", &Origin, &File))
            {
                continue;
            }
            const FString Relative = Str::StartsWith(File, EnginePrefix) ? Str::RightChop(File, Str::Len(EnginePrefix)) : File;
            Out.push_back({Engine + Relative, Origin, File});
        }
        return true;
    }

    void WriteCache(const FString& Signature, const TArray<FKIVCodeExampleFile>& Files)
    {
        TArray<FString> Lines = {Signature};
        for (const FKIVCodeExampleFile& Entry : Files)
        {
            Lines.push_back(Entry.Origin + "|" + Entry.File);
        }
        IFileManager::Get().MakeDirectory(FPaths::GetPath(CacheFilePath()), true);
        FFileHelper::SaveStringArrayToFile(Lines, CacheFilePath());
    }
}

namespace KIVEditor
{
    bool IsSkippedSourceFolder(const FString& FolderName)
    {
        if (Str::StartsWith(FolderName, "."))
        {
            return true;
        }
        return std::any_of(std::begin(SkippedFolders), std::end(SkippedFolders),
                           [&FolderName](const char* Skipped) { return Str::EqualsIgnoreCase(FolderName, Skipped); });
    }

    void ScanSourceFolder(const FString& Folder, const FString& Origin, const FString& BaseFolder, const FString& Prefix,
                          TArray<FKIVCodeExampleFile>& Out)
    {
        const FString Base = WithSlash(BaseFolder);
        TArray<FString> Files;
        TArray<FString> Folders;
        IFileManager::Get().IterateDirectory(Folder, [&](const FString& Path, bool bIsDirectory)
        {
            const FString Name = FPaths::GetCleanFilename(Path);
            if (bIsDirectory ? !IsSkippedSourceFolder(Name) : IsSourceFile(Name))
            {
                (bIsDirectory ? Folders : Files).push_back(Path);
            }
            return true;
        });
        const auto ByPath = [](const FString& A, const FString& B) { return Str::CompareIgnoreCase(A, B) < 0; };
        std::sort(Files.begin(), Files.end(), ByPath);
        std::sort(Folders.begin(), Folders.end(), ByPath);
        for (const FString& Path : Files)
        {
            FString Relative = Str::StartsWith(Path, Base) ? Str::RightChop(Path, Str::Len(Base)) : Path;
            Out.push_back({Path, Origin, Prefix + Str::Replace(Relative, "\\", "/")});
        }
        for (const FString& Path : Folders)
        {
            ScanSourceFolder(Path, Origin, Base, Prefix, Out);
        }
    }

    const TArray<FKIVCodeExampleFile>& GetEngineSourceFiles()
    {
        FEngineList& List = EngineList();
        std::lock_guard Guard(List.Lock);
        const FString Engine = EngineFolder();
        if (List.BegunFor == Engine)
        {
            return List.Files;
        }
        List.BegunFor = Engine;
        List.Files.clear();
        const FString Stamp = Signature(Engine);
        if (ReadCache(Engine, Stamp, List.Files))
        {
            return List.Files;
        }
        for (const char* Folder : EngineFolders)
        {
            ScanSourceFolder(Engine + Folder, "engine", Engine, EnginePrefix, List.Files);
        }
        ScanSourceFolder(Engine + "Plugins", "engine-plugin", Engine, EnginePrefix, List.Files);
        WriteCache(Stamp, List.Files);
        return List.Files;
    }

    TArray<FKIVCodeExampleFile> CollectCodeExampleFiles(const FString& Scope, const FString& PathFilter)
    {
        TArray<FKIVCodeExampleFile> Files;
        if (!TestRoots().empty())
        {
            for (const auto& [Label, Folder] : TestRoots())
            {
                ScanSourceFolder(Folder, Label, Folder, Label + "/", Files);
            }
        }
        else
        {
            if (!Str::EqualsIgnoreCase(Scope, "engine") && !Str::EqualsIgnoreCase(Scope, "plugins"))
            {
                const FString Project = WithSlash(FPaths::ConvertRelativePathToFull(FPaths::ProjectDir()));
                ScanSourceFolder(Project + "Source", "project", Project, "Project/", Files);
                ScanSourceFolder(Project + "Plugins", "project", Project, "Project/", Files);
            }
            if (!Str::EqualsIgnoreCase(Scope, "project"))
            {
                const bool bPluginsOnly = Str::EqualsIgnoreCase(Scope, "plugins");
                for (const FKIVCodeExampleFile& Entry : GetEngineSourceFiles())
                {
                    if (!bPluginsOnly || Entry.Origin == "engine-plugin")
                    {
                        Files.push_back(Entry);
                    }
                }
            }
        }
        const FString Filter = Str::Replace(PathFilter, "\\", "/");
        if (!Filter.empty())
        {
            std::erase_if(Files, [&Filter](const FKIVCodeExampleFile& Entry) { return !Str::Contains(Entry.File, Filter); });
        }
        return Files;
    }

    void SetCodeExampleRootsForTest(const TArray<std::pair<FString, FString>>& Roots)
    {
        TestRoots() = Roots;
    }
}
