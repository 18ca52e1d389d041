/*
 * Decides what a click on a transcript picture or asset link may launch. Picture paths are first
 * resolved to real files. Only a picture inside the resolved project folder goes to the desktop's
 * default program; any other existing file is only revealed in its folder. Asset paths are cut to
 * a package name, loaded, and handed to the editor's asset-editor subsystem.
 */
#include "Panel/KIVTranscriptActions.h"

#include "Context/KIVCheckpointChange.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Subsystems/AssetEditorSubsystem.h"
#include "Process/ShellLaunch.h"
#include "Runner/KIVProviderExecutables.h"

#include <algorithm>
#include <filesystem>

namespace
{
    namespace fs = std::filesystem;

    // Links and ".." resolved, so a path cannot leave a folder by its spelling.
    fs::path ResolvedFolder(const FString& Folder)
    {
        std::error_code Error;
        // weakly_canonical resolves the part that exists and normalises the rest. A folder that
        // does not exist yet still yields a comparable path.
        fs::path Resolved = fs::weakly_canonical(fs::path(Folder), Error);
        if (Error || Folder.empty())
        {
            return fs::path();
        }
        // A path ending in a separator has an empty filename. Its parent path drops that trailing
        // element, so the folder's components end at its last real name.
        return Resolved.has_filename() ? Resolved : Resolved.parent_path();
    }

    bool IsInside(const fs::path& File, const fs::path& Folder)
    {
        if (Folder.empty())
        {
            return false;
        }
        // std::mismatch walks whole path components, not characters. With Folder "/p/Game", the
        // file "/p/Game/Saved/a.png" matches every folder component and is inside, while
        // "/p/GameX/a.png" differs at "GameX" and is not.
        const auto [FolderEnd, Unused] = std::mismatch(Folder.begin(), Folder.end(), File.begin(), File.end());
        return FolderEnd == Folder.end();
    }
}

namespace KIVEditor
{
    EKIVPictureLaunch OpenTranscriptPicture(const FString& Path)
    {
        std::error_code Error;
        // canonical fails on a missing file, so any path that does not exist ends up Refused.
        // Links and ".." are resolved before the folder test.
        const fs::path File = fs::canonical(fs::path(Path), Error);
        if (Path.empty() || Error || !fs::is_regular_file(File, Error))
        {
            return EKIVPictureLaunch::Refused;
        }
        // The Saved folder, where tools put their captures, lies inside the project folder.
        if (IsInside(File, ResolvedFolder(FPaths::ProjectDir())) && !ImageMimeType(File.string()).empty())
        {
            FShellLaunch::LaunchFileInDefaultExternalApplication(File.string());
            return EKIVPictureLaunch::Opened;
        }
        // Reached by an existing regular file that is outside the project or has no image MIME
        // type.
        FShellLaunch::ExploreFolder(File.string());
        return EKIVPictureLaunch::Revealed;
    }

    bool OpenAssetEditor(const FString& AssetPath)
    {
        // Starts as the whole path. Split may replace it with the part before the dot, so
        // "/Game/BP_Door.BP_Door" loads the package "/Game/BP_Door".
        FString PackageName = AssetPath;
        Str::Split(AssetPath, ".", &PackageName, nullptr);
        UObject* Asset = PackageName.empty() ? nullptr : LoadPackageAsset(PackageName);
        // Without GEditor there is no subsystem, and the call returns false even when the asset
        // loaded.
        UAssetEditorSubsystem* Editors = GEditor ? GEditor->GetEditorSubsystem<UAssetEditorSubsystem>() : nullptr;
        if (!Asset || !Editors)
        {
            return false;
        }
        Editors->OpenEditorForAsset(Asset);
        return true;
    }
}
