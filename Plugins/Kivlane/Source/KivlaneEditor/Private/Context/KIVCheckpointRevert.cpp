// Putting one changed file back from its checkpoint copy, and showing it.
#include "Bridge/KIVPaths.h"
#include "Context/KIVCheckpointChange.h"
#include "Context/KIVCheckpointInventory.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Text/Str.h"
#include "Core/Text/Text.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Subsystems/AssetEditorSubsystem.h"
#include "Editor/World/World.h"
#include "KIVLog.h"
#include "Objects/AssetRegistry/AssetData.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/ObjectTools.h"
#include "Objects/Packages/PackageTools.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Placeholders/KIVRunnerPlaceholders.h"
#include "Process/ShellLaunch.h"
#include "Runner/KIVRunnerTexts.h"
#include "UI/Framework/Dialogs/MessageDialog.h"

#include <algorithm>

namespace
{
    namespace Msg
    {
        constexpr FKIVUiText OnlyThreeFolders = {
            "Only files in Content, Config and Source are put back one by one. For this file use Settings > Project > "
            "Restore last checkpoint.",
            "Solo i file in Content, Config e Source si ripristinano uno per uno. Per questo file usa Impostazioni > "
            "Progetto > Ripristina l'ultimo checkpoint."};
        constexpr FKIVUiText Level = {
            "Levels and World Partition actors cannot be reloaded safely from here. Use Settings > Project > Restore "
            "last checkpoint (Unreal restarts).",
            "Livelli e attori World Partition non si possono ricaricare in sicurezza da qui. Usa Impostazioni > "
            "Progetto > Ripristina l'ultimo checkpoint (Unreal si riavvia)."};
        constexpr FKIVUiText StopPie = {"Stop Play In Editor first.", "Prima ferma il Play In Editor."};
        constexpr FKIVUiText CopyMissing = {"The checkpoint copy of this file is missing.",
                                        "Manca la copia del checkpoint di questo file."};
        constexpr FKIVUiText HoldsLevel = {"This package holds a level: use the whole checkpoint restore.",
                                       "Questo pacchetto contiene un livello: usa il ripristino dell'intero checkpoint."};
        constexpr FKIVUiText AskDelete = {"Delete the file the AI created?\n\n", "Eliminare il file creato dall'AI?\n\n"};
        constexpr FKIVUiText AskPutBack = {"Put this file back as it was before the AI?\n\n",
                                       "Riportare questo file com'era prima dell'AI?\n\n"};
        constexpr FKIVUiText UnsavedLine = {"\n\nIts unsaved changes in the Editor are discarded.",
                                        "\n\nLe sue modifiche non salvate nell'Editor vengono scartate."};
        constexpr FKIVUiText ChangedAgainLine = {
            "\n\nThe file changed again after the AI's task: those changes are lost too.",
            "\n\nIl file è cambiato di nuovo dopo il task dell'AI: anche quelle modifiche vanno perse."};
        constexpr FKIVUiText ChangedAgainKept = {
            "Not put back, the file changed again after the AI's task (undo it on its own row to confirm): ",
            "Non ripristinato, il file è cambiato di nuovo dopo il task dell'AI (annullalo dalla sua riga per "
            "confermare): "};
        constexpr FKIVUiText NotDeleted = {"Not deleted (cancelled, or other assets still use it): ",
                                       "Non eliminato (annullato, oppure altri asset lo usano ancora): "};
        constexpr FKIVUiText DeletedAsset = {"Deleted the new asset ", "Eliminato il nuovo asset "};
        constexpr FKIVUiText NoAssetToDelete = {"The package is loaded but has no asset to delete: ",
                                            "Il pacchetto è caricato ma non ha asset da eliminare: "};
        constexpr FKIVUiText DeleteFailed = {"Could not delete ", "Impossibile eliminare "};
        constexpr FKIVUiText Deleted = {"Deleted ", "Eliminato "};
        constexpr FKIVUiText CopyBackFailed = {"Could not copy the checkpoint back: ", "Impossibile ricopiare il checkpoint: "};
        constexpr FKIVUiText PutBack = {"Put back as before the AI: ", "Ripristinato com'era prima dell'AI: "};
        constexpr FKIVUiText ConfigSuffix = {" (restart Unreal to apply it)", " (riavvia Unreal per applicarlo)"};
        constexpr FKIVUiText SourceSuffix = {" (compile the project to apply it)", " (compila il progetto per applicarlo)"};
    }

    // Narrower than the checkpoint folders: files under Plugins and the project file are
    // checkpointed but cannot be put back one by one.
    constexpr std::string_view RevertibleFolders[] = {"Content/", "Config/", "Source/"};

    // FindPackage looks only among packages already in memory. A package that was never loaded
    // gives null, and is then treated as having nothing to close or reload.
    UPackage* LoadedPackage(const FString& PackageName)
    {
        return PackageName.empty() ? nullptr : FindPackage(nullptr, PackageName);
    }

    bool HoldsWorld(const UPackage& Package)
    {
        TArray<UObject*> Objects;
        GetObjectsWithPackage(&Package, Objects);
        // A package counts as holding a world when its map flag is set or any of its objects is a
        // UWorld.
        return Package.ContainsMap() ||
               std::any_of(Objects.begin(), Objects.end(), [](UObject* Object) { return Object && Object->IsA<UWorld>(); });
    }

    // Several registry entries can resolve to the same object, so each object is kept once.
    // GetAsset may load the asset, so this can bring an unloaded package into memory.
    TArray<UObject*> RegisteredAssets(const FString& PackageName)
    {
        TArray<FAssetData> Assets;
        IAssetRegistry::Get().GetAssetsByPackageName(FName(PackageName), Assets);
        TArray<UObject*> Objects;
        for (const FAssetData& Asset : Assets)
        {
            UObject* Object = Asset.GetAsset();
            if (Object && std::find(Objects.begin(), Objects.end(), Object) == Objects.end())
            {
                Objects.push_back(Object);
            }
        }
        return Objects;
    }

    void CloseEditorsOf(const TArray<UObject*>& Objects)
    {
        UAssetEditorSubsystem* Editors = GEditor ? GEditor->GetEditorSubsystem<UAssetEditorSubsystem>() : nullptr;
        // Without an editor subsystem the loop runs over an empty list and closes nothing.
        for (UObject* Object : Editors ? Objects : TArray<UObject*>())
        {
            Editors->CloseAllEditorsForAsset(Object);
        }
    }

    bool AskYes(const FString& Question)
    {
        // Only an explicit Yes counts; any other answer is a no.
        return FMessageDialog::Open(EAppMsgType::YesNo, FText::FromString(Question)) == EAppReturnType::Yes;
    }
}

bool FKIVCheckpointChange::CanRevert(FString& OutReason) const
{
    OutReason.clear();
    // For example, "Content/../Foo.ini" is refused even though it starts with Content/.
    const bool bOutsideProject = Str::Contains(Path, "..") || Str::Contains(Path, ":") || Str::StartsWith(Path, "/");
    const bool bInRevertibleFolder =
        std::any_of(std::begin(RevertibleFolders), std::end(RevertibleFolders),
                    [this](std::string_view Folder) { return Str::StartsWith(Path, Folder); });
    // The checks run in a fixed order, and only the first failing one sets the reason: folder,
    // level, Play In Editor, missing copy, then a loaded package holding a world. An Added file
    // needs no checkpoint copy.
    if (bOutsideProject || !bInRevertibleFolder)
    {
        OutReason = Msg::OnlyThreeFolders.Get();
    }
    else if (KIVEditor::IsLevelOrExternalActorPath(Path))
    {
        OutReason = Msg::Level.Get();
    }
    else if (KIVEditor::IsPlaySessionActiveOrRequested())
    {
        OutReason = Msg::StopPie.Get();
    }
    else if (Kind != EKIVCheckpointChangeKind::Added && !IFileManager::Get().FileExists(RunDir + "/checkpoint/" + Path))
    {
        OutReason = Msg::CopyMissing.Get();
    }
    else if (const UPackage* Package = LoadedPackage(PackageName); Package && HoldsWorld(*Package))
    {
        OutReason = Msg::HoldsLevel.Get();
    }
    return OutReason.empty();
}

bool FKIVCheckpointChange::Revert(bool bConfirm, FString& OutMessage) const
{
    // CanRevert clears OutMessage and fills it with the reason when it refuses.
    if (!CanRevert(OutMessage))
    {
        return false;
    }
    const FString Target = KIVEditor::ProjectDirFull() + "/" + Path;
    const FString Copy = RunDir + "/checkpoint/" + Path;
    const bool bAssetFile = KIVEditor::IsContentAssetPath(Path) && !PackageName.empty();
    UPackage* Package = bAssetFile ? LoadedPackage(PackageName) : nullptr;
    // An empty AfterStamp, left when the last run removed the file, never counts as changed again.
    // Example: an AfterStamp of "100:5" with a current stamp of "120:9" means the file was edited
    // after the task, so nothing is done without bConfirm. A file that is now absent gives an
    // empty current stamp, which also differs.
    const bool bChangedAgain = !AfterStamp.empty() && !Str::EqualsIgnoreCase(KIVEditor::CurrentFileStamp(Path), AfterStamp);
    // Nobody confirmed that the user's own later edits may go.
    if (bChangedAgain && !bConfirm)
    {
        OutMessage = Msg::ChangedAgainKept.Get() + Path;
        return false;
    }

    // A new asset goes through the engine's deletion after its editors are closed. The revert
    // counts as done only when every object found was deleted.
    if (Kind == EKIVCheckpointChangeKind::Added && bAssetFile)
    {
        const TArray<UObject*> Objects = RegisteredAssets(PackageName);
        if (!Objects.empty())
        {
            CloseEditorsOf(Objects);
            // The engine's deletion keeps its reference check whether or not it asks first.
            const int32 Deleted = ObjectTools::DeleteObjects(Objects, bConfirm);
            // DeleteObjects returns how many objects it deleted. Fewer than were found, for
            // example 1 of 2, or 0 after a cancel, reports NotDeleted.
            const bool bAll = Deleted >= static_cast<int32>(Objects.size());
            OutMessage = (bAll ? Msg::DeletedAsset : Msg::NotDeleted).Get() + Label;
            return bAll;
        }
        // A loaded package without a registered asset is refused. When the package is not loaded
        // either, the code goes on to delete the file itself.
        if (Package)
        {
            OutMessage = Msg::NoAssetToDelete.Get() + Label;
            return false;
        }
    }

    if (bConfirm)
    {
        // The question names the file, then adds a line for unsaved edits in a loaded package and
        // a line for edits made after the task.
        FString Question = (Kind == EKIVCheckpointChangeKind::Added ? Msg::AskDelete : Msg::AskPutBack).Get() + Path;
        if (Package && Package->IsDirty())
        {
            Question += Msg::UnsavedLine.Get();
        }
        if (bChangedAgain)
        {
            Question += Msg::ChangedAgainLine.Get();
        }
        if (!AskYes(Question))
        {
            // A No clears the message, so the caller has nothing to show.
            OutMessage.clear();
            return false;
        }
    }

    if (Kind == EKIVCheckpointChangeKind::Added)
    {
        if (!IFileManager::Get().Delete(Target, false, true, true))
        {
            OutMessage = Msg::DeleteFailed.Get() + Path;
            return false;
        }
        if (bAssetFile)
        {
            // Tells the asset registry the file is gone, so the asset stops being listed.
            IAssetRegistry::Get().ScanModifiedAssetFiles({Target});
        }
        OutMessage = Msg::Deleted.Get() + Path;
        return true;
    }

    // The editors are closed and the package's loaders are reset before the copy, which detaches
    // the package from its file so the file can be overwritten.
    if (Package)
    {
        TArray<UObject*> Objects;
        GetObjectsWithPackage(Package, Objects, false);
        CloseEditorsOf(Objects);
        ResetLoaders(Package);
    }
    // Creates the parent folders in case the AI's deletion removed them.
    IFileManager::Get().MakeDirectory(FPaths::GetPath(Target), true);
    if (IFileManager::Get().Copy(Target, Copy, true, true) != COPY_OK)
    {
        OutMessage = Msg::CopyBackFailed.Get() + Path;
        return false;
    }
    if (Package)
    {
        FString Error;
        // A failed reload is only logged; the file is already back on disk, so the revert still
        // reports success.
        if (!UPackageTools::ReloadPackages({Package}, Error, EReloadPackagesInteractionMode::AssumePositive))
        {
            UE_LOG(LogKivlane, Warning, "Kivlane revert %s: %s", Path.c_str(), Error.c_str());
        }
        if (UPackage* Reloaded = LoadedPackage(PackageName))
        {
            // The reloaded package matches the file just copied, so it is marked clean.
            Reloaded->SetDirtyFlag(false);
        }
    }
    if (bAssetFile)
    {
        // The rescan is synchronous, so the registry shows the restored file before the message is
        // returned.
        IAssetRegistry::Get().ScanFilesSynchronous({Target}, true);
    }
    OutMessage = Msg::PutBack.Get() + Label;
    // Config and Source changes take effect only after a restart or a compile, which the message
    // adds.
    if (Str::StartsWith(Path, "Config/"))
    {
        OutMessage += Msg::ConfigSuffix.Get();
    }
    else if (Str::StartsWith(Path, "Source/"))
    {
        OutMessage += Msg::SourceSuffix.Get();
    }
    return true;
}

void FKIVCheckpointChange::Reveal() const
{
    // This editor has no Content Browser to select the asset in: the file browser shows the file.
    const FString Target = KIVEditor::ProjectDirFull() + "/" + Path;
    // A Deleted file no longer exists, so its folder is opened instead.
    FShellLaunch::ExploreFolder(IFileManager::Get().FileExists(Target) ? Target : FPaths::GetPath(Target));
}
