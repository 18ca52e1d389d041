#include "Bridge/KIVPaths.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Files/TempFiles.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Modules/PluginManager.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"

#include <filesystem>

namespace
{
    constexpr const char* PluginName = "Kivlane";
    // The version this module was built as; the plug-in descriptor names the same.
    constexpr const char* BuildVersion = "1.25.0";
    constexpr const char* ProjectDataFolder = ".kivlane";
    constexpr const char* UserDataFolder = "Kivlane";
    constexpr const char* Ellipsis = "\u2026";

    FString Normalized(FString Path)
    {
        FPaths::NormalizeDirectoryName(Path);
        return Path;
    }

    FString Append(const FString& Dir, const FString& RelativePath)
    {
        return RelativePath.empty() ? Dir : FPaths::Combine(Dir, RelativePath);
    }

    FString UserDataRoot()
    {
        const FString Override = FPlatformMisc::GetEnvironmentVariable("KIVLANE_DATA");
        if (!Override.empty())
        {
            return Normalized(Override);
        }
        return Normalized(FPaths::Combine(KIVEditor::LocalAppDataDir(), UserDataFolder));
    }

    // Writes the whole text and pushes it to the disk itself: a move of a file still in the cache
    // could leave an empty target after a power cut, which is exactly what the move is there to avoid.
    bool WriteDurably(const FString& Path, std::string_view Text, bool bOwnerOnly)
    {
        TUniquePtr<FArchive> Writer = IFileManager::Get().CreateFileWriter(Path);
        if (!Writer || (bOwnerOnly && !KIVEditor::MakeFileOwnerOnly(Path)))
        {
            return false;
        }
        Writer->Serialize(const_cast<char*>(Text.data()), static_cast<int64>(Text.size()));
        const bool bFlushed = !Writer->IsError() && Writer->Flush(true);
        return Writer->Close() && bFlushed;
    }

    bool ReplaceFile(const FString& Path, std::string_view Text, bool bOwnerOnly, FString* OutError)
    {
        auto Fail = [OutError](const char* Format, const FString& What) {
            if (OutError)
            {
                *OutError = Str::Printf(Format, What.c_str());
            }
            return false;
        };
        IFileManager& FileManager = IFileManager::Get();
        const FString Folder = FPaths::GetPath(Path);
        if (!Folder.empty() && !FileManager.MakeDirectory(Folder, true))
        {
            return Fail("Cannot create %s", Folder);
        }
        // A name of its own per write, so two writers of one target never share a temporary file.
        const FString TempPath = TempFiles::MakeTempFilename(Path);
        if (!WriteDurably(TempPath, Text, bOwnerOnly))
        {
            FileManager.Delete(TempPath, false, true, true);
            return Fail("Cannot write %s", Path);
        }
        if (!FileManager.Move(Path, TempPath, true, true))
        {
            FileManager.Delete(TempPath, false, true, true);
            return Fail("Cannot replace %s", Path);
        }
        return true;
    }
}

namespace KIVEditor
{
    FString ProjectDirFull()
    {
        return Normalized(FPaths::ConvertRelativePathToFull(FPaths::ProjectDir()));
    }

    FString ProjectDataDir(const FString& RelativePath)
    {
        return Append(FPaths::Combine(ProjectDirFull(), ProjectDataFolder), RelativePath);
    }

    FString LocalAppDataDir()
    {
        const FString AppData = FPlatformMisc::GetEnvironmentVariable("LOCALAPPDATA");
        return AppData.empty() ? FPaths::UserDir() : AppData;
    }

    FString UserDataDir(const FString& RelativePath)
    {
        return Append(UserDataRoot(), RelativePath);
    }

    FString PluginBaseDir()
    {
        const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(PluginName);
        return Plugin ? Normalized(FPaths::ConvertRelativePathToFull(Plugin->GetBaseDir())) : FString();
    }

    FString PluginVersionName()
    {
        const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(PluginName);
        return Plugin ? Plugin->GetDescriptor().VersionName : PluginBuildVersion();
    }

    FString PluginBuildVersion()
    {
        return BuildVersion;
    }

    TSharedPtr<FJsonObject> ParseJsonObject(std::string_view Text)
    {
        return Json::ParseObject(Text);
    }

    TSharedPtr<FJsonObject> LoadJsonFile(const FString& Path)
    {
        FString Text;
        return FFileHelper::LoadFileToString(Text, Path) ? ParseJsonObject(Text) : nullptr;
    }

    FString JsonToString(const TSharedPtr<FJsonObject>& Object, bool bPretty)
    {
        return bPretty ? Json::WritePretty(Object) : Json::WriteCondensed(Object);
    }

    bool SaveJsonFile(const FString& Path, const TSharedPtr<FJsonObject>& Object, FString* OutError)
    {
        return WriteFileAtomic(Path, JsonToString(Object, true), OutError);
    }

    bool WriteFileAtomic(const FString& Path, std::string_view Text, FString* OutError)
    {
        return ReplaceFile(Path, Text, false, OutError);
    }

    bool WritePrivateFileAtomic(const FString& Path, std::string_view Text, FString* OutError)
    {
        return ReplaceFile(Path, Text, true, OutError);
    }

    bool SavePrivateJsonFile(const FString& Path, const TSharedPtr<FJsonObject>& Object, FString* OutError)
    {
        return WritePrivateFileAtomic(Path, JsonToString(Object, true), OutError);
    }

    bool MakeFileOwnerOnly(const FString& Path)
    {
        std::error_code Error;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, Error);
        return !Error;
    }
}

namespace KIVEditor
{
    void DeleteStaleTempFiles()
    {
        const FString Project = ProjectDirFull();
        TempFiles::DeleteStaleTempFiles(Project, false);
        TempFiles::DeleteStaleTempFiles(FPaths::Combine(Project, ".gemini"), false);
        TempFiles::DeleteStaleTempFiles(ProjectDataDir(), true);
    }

    FString TruncateWithEllipsis(std::string_view Text, int32 MaxChars)
    {
        FString Trimmed = Str::TrimStartAndEnd(Text);
        if (Str::Len(Trimmed) <= MaxChars)
        {
            return Trimmed;
        }
        return Str::TrimEnd(Str::Left(Trimmed, MaxChars > 0 ? MaxChars : 0)) + Ellipsis;
    }

    FString FirstNonEmptyLine(std::string_view Text)
    {
        for (const FString& Line : Str::ParseIntoArrayLines(Text))
        {
            FString Trimmed = Str::TrimStartAndEnd(Line);
            if (!Trimmed.empty())
            {
                return Trimmed;
            }
        }
        return FString();
    }
}
