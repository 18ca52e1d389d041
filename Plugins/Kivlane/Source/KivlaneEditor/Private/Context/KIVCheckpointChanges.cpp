// Working out the changes from the inventories of one or more runs.
#include "Bridge/KIVPaths.h"
#include "Context/KIVCheckpointChange.h"
#include "Context/KIVCheckpointInventory.h"
#include "Context/KIVRunTouchedFiles.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Objects/AssetRegistry/AssetData.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"

#include <optional>

namespace
{
    // Files above this size are never read for a byte comparison: SameBytes answers false for
    // them, so such a file with a new stamp is always listed as Changed.
    constexpr int64 MaxComparedBytes = 268'435'456;

    struct FTouchedFile
    {
        FString Path;
        FString RunDir;
        bool bHadBefore = false;
        FString BeforeStamp;
        FString AfterStamp;
    };

    class FTouchedFiles
    {
    public:
        void AddRun(const FString& RunDir, const TArray<FKIVRunTouch>& Touched)
        {
            for (const FKIVRunTouch& Touch : Touched)
            {
                Visit(RunDir, Touch);
            }
        }

        const TKIVOrderedNameMap<FTouchedFile>& InOrder() const { return Files; }

    private:
        // The first run that touched a file keeps its state before the AI; the last one its state after.
        void Visit(const FString& RunDir, const FKIVRunTouch& Touch)
        {
            // Example: run A takes a file from stamp s0 to s1, and run B takes it from s1 to s2.
            // The entry keeps run A, s0 and A's bHadBefore, and its AfterStamp becomes s2. The
            // result therefore depends on RunDirs coming oldest first.
            if (FTouchedFile* Earlier = Files.FindMutable(Touch.Path))
            {
                Earlier->AfterStamp = Touch.AfterStamp;
                return;
            }
            Files.Add(Touch.Path, FTouchedFile{Touch.Path, RunDir, Touch.bHadBefore, Touch.BeforeStamp, Touch.AfterStamp});
        }

        TKIVOrderedNameMap<FTouchedFile> Files;
    };

    // SizeA is the size of A as just read, -1 when it is unknown.
    bool SameBytes(const FString& A, int64 SizeA, const FString& B)
    {
        const int64 SizeB = IFileManager::Get().FileSize(B);
        // A size that is unknown, differs from B's, or exceeds MaxComparedBytes answers false
        // without reading either file. A failed read also answers false.
        if (SizeA < 0 || SizeA != SizeB || SizeA > MaxComparedBytes)
        {
            return false;
        }
        TArray<uint8> BytesA;
        TArray<uint8> BytesB;
        return FFileHelper::LoadFileToArray(BytesA, A) && FFileHelper::LoadFileToArray(BytesB, B) && BytesA == BytesB;
    }

    // Changed, Added or Deleted; nothing when the file is as it was before the AI. The file is looked at
    // once: its stamp also gives the size the byte comparison starts from.
    std::optional<EKIVCheckpointChangeKind> KindNow(const FString& ProjectDir, const FTouchedFile& File)
    {
        const FString Absolute = ProjectDir + "/" + File.Path;
        const FString Current = KIVEditor::FileStampOf(Absolute);
        // A file that did not exist before the AI is Added while it exists, and drops out once it
        // is gone again.
        if (!File.bHadBefore)
        {
            return Current.empty() ? std::nullopt : std::optional(EKIVCheckpointChangeKind::Added);
        }
        if (Str::EqualsIgnoreCase(Current, File.BeforeStamp))
        {
            return std::nullopt;
        }
        if (Current.empty())
        {
            return EKIVCheckpointChangeKind::Deleted;
        }
        // The stamps differ, but the file may still hold the same bytes with only a new time. It
        // is compared with the checkpoint copy of the first run that touched it, and equal bytes
        // mean no change.
        const bool bSame = SameBytes(Absolute, KIVEditor::StampedFileSize(Current), File.RunDir + "/checkpoint/" + File.Path);
        return bSame ? std::nullopt : std::optional(EKIVCheckpointChangeKind::Changed);
    }

    void FillNames(const FString& ProjectDir, FKIVCheckpointChange& Change)
    {
        FString PackageName;
        // Only Content asset files whose path converts to a package name get a PackageName and
        // AssetClass. Any other file keeps an empty PackageName and is labelled by its file name.
        if (KIVEditor::IsContentAssetPath(Change.Path) &&
            FPackageName::TryConvertFilenameToLongPackageName(ProjectDir + "/" + Change.Path,
                                                              PackageName))
        {
            Change.PackageName = PackageName;
            Change.Label = FPackageName::GetShortName(PackageName);
            TArray<FAssetData> Assets;
            IAssetRegistry::Get().GetAssetsByPackageName(FName(PackageName), Assets);
            // The class of the first asset the registry lists for the package; empty when it lists
            // none.
            Change.AssetClass = Assets.empty() ? FString() : Assets.front().AssetClassPath.GetAssetName().ToString();
            return;
        }
        Change.Label = FPaths::GetCleanFilename(Change.Path);
    }
}

namespace KIVEditor
{
    bool IsContentAssetPath(std::string_view RelativePath)
    {
        return Str::StartsWith(RelativePath, "Content/") &&
               (Str::EndsWith(RelativePath, ".uasset") || Str::EndsWith(RelativePath, ".umap"));
    }

    bool IsLevelOrExternalActorPath(std::string_view RelativePath)
    {
        // Looks anywhere in the path, not only under Content, so any .umap file or any file inside
        // an __ExternalActors__ or __ExternalObjects__ folder counts.
        return Str::EndsWith(RelativePath, ".umap") || Str::Contains(RelativePath, "__ExternalActors__") ||
               Str::Contains(RelativePath, "__ExternalObjects__");
    }

    TArray<FKIVCheckpointChange> CollectCheckpointChanges(const TArray<FString>& RunDirs)
    {
        FTouchedFiles Touched;
        for (const FString& RunDir : RunDirs)
        {
            TArray<FKIVRunTouch> RunTouched;
            // A run whose touched-file list cannot be read adds nothing, while the other runs
            // still merge.
            if (KIVEditor::ReadRunTouchedFiles(RunDir, RunTouched))
            {
                Touched.AddRun(RunDir, RunTouched);
            }
        }
        const FString ProjectDir = KIVEditor::ProjectDirFull();
        TArray<FKIVCheckpointChange> Changes;
        // Changes come out in the order the files were first touched. Each kind is judged against
        // the disk at this moment, so a file already put back by hand drops out.
        for (const auto& [Path, File] : Touched.InOrder().Entries())
        {
            const std::optional<EKIVCheckpointChangeKind> Kind = KindNow(ProjectDir, File);
            if (!Kind)
            {
                continue;
            }
            FKIVCheckpointChange Change;
            Change.Path = File.Path;
            Change.Kind = *Kind;
            Change.RunDir = File.RunDir;
            Change.AfterStamp = File.AfterStamp;
            FillNames(ProjectDir, Change);
            Changes.push_back(std::move(Change));
        }
        return Changes;
    }
}
