/*
 * Lists the checkpointed project files with a stamp each, reads and writes such lists as JSON, and
 * turns stamps back into sizes. BuildCheckpointInventory walks Content, Config, Source and Plugins
 * in that order, then the project file. It skips folders, entries it cannot stat and plug-in build
 * output, and sums the sizes of what it keeps. StampOf also gives FileStampOf its format, so a
 * stamp in an inventory can be compared as text with a file's current stamp.
 */
#include "Context/KIVCheckpointInventory.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"

#include <charconv>

namespace
{
    // Plug-ins the project carries are part of what an agent may edit, so they are covered too.
    constexpr std::string_view Folders[] = {"Content", "Config", "Source", "Plugins"};
    constexpr std::string_view PluginsPrefix = "Plugins/";
    constexpr std::string_view BuildOutputFolders[] = {"Binaries", "Intermediate"};

    // Example: a 1024-byte file gives "1024:" followed by its modification ticks.
    FString StampOf(const FFileStatData& Stat)
    {
        return Str::Printf("%lld:%lld", static_cast<long long>(Stat.FileSize),
                           static_cast<long long>(Stat.ModificationTime.GetTicks()));
    }

    void AddFile(FKIVCheckpointInventory& Inventory, int64& Total, const FString& Absolute, const FString& Relative)
    {
        const FFileStatData Stat = IFileManager::Get().GetStatData(Absolute);
        // A skipped file adds neither an entry nor its size, so Total covers exactly the files a
        // checkpoint copies.
        if (!Stat.bIsValid || Stat.bIsDirectory || KIVEditor::IsCheckpointBuildOutput(Relative))
        {
            return;
        }
        Inventory.Add(Relative, StampOf(Stat));
        Total += Stat.FileSize;
    }
}

namespace KIVEditor
{
    std::span<const std::string_view> CheckpointFolders()
    {
        return Folders;
    }

    bool IsCheckpointBuildOutput(std::string_view RelativePath)
    {
        if (!Str::StartsWith(RelativePath, PluginsPrefix))
        {
            return false;
        }
        // Every segment is checked with case ignored, so "Plugins/Foo/Binaries/Win64/Foo.dll" and
        // "Plugins/Foo/Source/Intermediate/x.h" both count. Paths outside Plugins/ never count.
        for (const FString& Segment : Str::ParseIntoArray(RelativePath, "/"))
        {
            for (std::string_view Output : BuildOutputFolders)
            {
                if (Str::EqualsIgnoreCase(Segment, Output))
                {
                    return true;
                }
            }
        }
        return false;
    }

    FString FileStampOf(const FString& AbsolutePath)
    {
        const FFileStatData Stat = IFileManager::Get().GetStatData(AbsolutePath);
        if (!Stat.bIsValid || Stat.bIsDirectory)
        {
            return FString();
        }
        return StampOf(Stat);
    }

    FString CurrentFileStamp(const FString& RelativePath)
    {
        return FileStampOf(ProjectDirFull() + "/" + RelativePath);
    }

    int64 StampedFileSize(const FString& Stamp)
    {
        const size_t Colon = Stamp.find(':');
        if (Colon == FString::npos)
        {
            return -1;
        }
        int64 Size = -1;
        // Only the part before the first colon is parsed, and all of it must be a number: "1024:7"
        // gives 1024, while "abc:7", "12x:7" and "-3:7" give -1.
        const auto [End, Error] = std::from_chars(Stamp.data(), Stamp.data() + Colon, Size);
        return Error == std::errc() && End == Stamp.data() + Colon && Size >= 0 ? Size : -1;
    }

    FKIVCheckpointInventory BuildCheckpointInventory(int64* OutTotalBytes)
    {
        const FString Project = ProjectDirFull();
        FKIVCheckpointInventory Inventory;
        int64 Total = 0;
        for (std::string_view Folder : Folders)
        {
            TArray<FString> Files;
            IFileManager::Get().FindFilesRecursive(Files, Project + "/" + FString(Folder), "*", true, false);
            for (const FString& File : Files)
            {
                // The found paths start with the project folder. Dropping that folder and the
                // separator after it, then turning backslashes into '/', gives the key, for
                // example "Content/Maps/A.umap".
                AddFile(Inventory, Total, File, Str::Replace(File.substr(Project.size() + 1), "\\", "/"));
            }
        }
        const FString ProjectFile = FPaths::ConvertRelativePathToFull(FPaths::GetProjectFilePath());
        // The project file is keyed by its bare file name, as it sits at the project root.
        AddFile(Inventory, Total, ProjectFile, FPaths::GetCleanFilename(ProjectFile));
        if (OutTotalBytes)
        {
            *OutTotalBytes = Total;
        }
        return Inventory;
    }

    bool WriteCheckpointInventory(const FString& Path, const FKIVCheckpointInventory& Inventory)
    {
        TSharedPtr<FJsonObject> Files = MakeShared<FJsonObject>();
        for (const FKIVCheckpointInventory::FEntry& Entry : Inventory.Entries())
        {
            Files->SetStringField(Entry.Key, Entry.Value);
        }
        TSharedPtr<FJsonObject> Root = MakeShared<FJsonObject>();
        Root->SetObjectField("files", Files);
        // The file holds one "files" object that maps each relative path to its stamp.
        return SaveJsonFile(Path, Root);
    }

    FKIVCheckpointInventory ReadCheckpointInventory(const FString& Path)
    {
        FKIVCheckpointInventory Inventory;
        const TSharedPtr<FJsonObject> Root = LoadJsonFile(Path);
        // A missing file, unparsable JSON or a missing "files" object all yield an empty
        // inventory.
        const TSharedPtr<FJsonObject> Files = Root ? Root->GetObjectField("files") : nullptr;
        for (const FJsonMember& Member : Files ? Files->Values : TArray<FJsonMember>())
        {
            if (Member.Value && Member.Value->Type == EJson::String)
            {
                Inventory.Add(Member.Key, Member.Value->AsString());
            }
        }
        return Inventory;
    }
}
