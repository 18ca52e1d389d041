/*
 * Decides whether a file may be imported, by resolving its path and checking that it lies below
 * the project folder or below the import area. Each root is resolved the same way as the file, so
 * links or ".." on either side cannot move a file in or out of a root. A refused path is logged,
 * and the refusal text names both roots.
 */
#include "Assets/KIVAssetImportSource.h"

#include "Bridge/KIVPaths.h"
#include "Core/Text/Str.h"
#include "KIVLog.h"

#include <algorithm>
#include <filesystem>

namespace
{
    const char* const OutsideAllowedRoots =
        "Import source must be inside the project folder (%s) or the Kivlane import folder (%s); copy the file there first";

    // The path with links and ".." resolved as far as it exists; empty when it cannot be resolved.
    std::filesystem::path Resolved(const FString& Path)
    {
        // An error code is passed so that a path that cannot be resolved gives an empty result
        // rather than an exception.
        std::error_code Error;
        std::filesystem::path Canonical = std::filesystem::weakly_canonical(std::filesystem::path(Path), Error);
        return Error ? std::filesystem::path() : Canonical;
    }

    bool IsInside(const std::filesystem::path& File, const FString& Root)
    {
        const std::filesystem::path Folder = Resolved(Root);
        // An unresolvable file or root gives an empty path, and an empty path is never inside, so
        // such a source is refused.
        if (Folder.empty() || File.empty())
        {
            return false;
        }
        // Paths are compared element by element, not as text. Root /p/proj holds /p/proj/a.png,
        // but not /p/projX/a.png, because "projX" differs from "proj". FileAt must still have an
        // element left, so the root folder itself does not count as inside it.
        const auto [FolderEnd, FileAt] = std::mismatch(Folder.begin(), Folder.end(), File.begin(), File.end());
        return FolderEnd == Folder.end() && FileAt != File.end();
    }
}

namespace KIVEditor
{
    FString AssetImportAreaDir()
    {
        return UserDataDir("Imports");
    }

    bool IsAllowedImportSource(const FString& Filename, FString& OutRefusal)
    {
        const std::filesystem::path File = Resolved(Filename);
        if (IsInside(File, ProjectDirFull()) || IsInside(File, AssetImportAreaDir()))
        {
            return true;
        }
        UE_LOG(LogKivlane, Warning, "Kivlane: refused to import %s from outside the project and the import folder",
               Filename.c_str());
        // OutRefusal is written only on refusal; on success it keeps whatever the caller put in
        // it.
        OutRefusal = Str::Printf(OutsideAllowedRoots, ProjectDirFull().c_str(), AssetImportAreaDir().c_str());
        return false;
    }
}
