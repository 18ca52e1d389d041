// The project's own skills (folders under .claude/skills): switching one on or off, importing one, and
// the about card's notices.
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Panel/SKIVPanel.h"
#include "Process/ShellLaunch.h"
#include "UI/Platform/DesktopPlatform.h"

#include <algorithm>

namespace
{
    // The paths of every file under Folder, relative to it.
    TArray<FString> RelativeFiles(const FString& Folder)
    {
        TArray<FString> Files;
        IFileManager::Get().FindFilesRecursive(Files, Folder, "*", true, false);
        for (FString& File : Files)
        {
            File = File.substr(Folder.size() + 1);
        }
        return Files;
    }

    // Copies every file of Source over Dest (same relative paths, other files of Dest kept). A skill
    // half-copied would be listed as if whole, so the files go to Staging first and reach Dest only when
    // all of them arrived; Staging is removed either way.
    bool ImportSkillFolder(const FString& Source, const FString& Dest, const FString& Staging)
    {
        IFileManager& Files = IFileManager::Get();
        Files.DeleteDirectory(Staging, false, true);
        const TArray<FString> Relative = RelativeFiles(Source);
        bool bOk = std::all_of(Relative.begin(), Relative.end(), [&](const FString& File) {
            return Files.Copy(Staging + "/" + File, Source + "/" + File, true) == COPY_OK;
        });
        bOk = bOk && std::all_of(Relative.begin(), Relative.end(), [&](const FString& File) {
            return Files.MakeDirectory(FPaths::GetPath(Dest + "/" + File), true) && Files.Move(Dest + "/" + File, Staging + "/" + File, true);
        });
        Files.DeleteDirectory(Staging, false, true);
        return bOk;
    }
}

void SKIVPanel::SetSkillEnabled(const FString& SkillsRoot, const FString& Name, bool bEnabled)
{
    const FString Folder = SkillsRoot + "/" + Name + "/";
    const FString On = Folder + "SKILL.md";
    const FString Off = Folder + "SKILL.disabled.md";
    if (!IFileManager::Get().Move(bEnabled ? On : Off, bEnabled ? Off : On, true))
    {
        SettingsMessage = KIVEditor::UiText("Could not change ", "Impossibile cambiare ") + Name;
    }
    BuildSettingsPage();
}

void SKIVPanel::ImportSkill(const FString& SkillsRoot)
{
    IDesktopPlatform* Desktop = FDesktopPlatformModule::Get();
    if (!Desktop)
    {
        return;
    }
    FString Chosen;
    if (!Desktop->OpenDirectoryDialog(nullptr,
                                      KIVEditor::UiText("Choose a skill folder (with SKILL.md)", "Scegli una cartella skill (con SKILL.md)"),
                                      FString(), Chosen))
    {
        return;
    }
    while (Chosen.size() > 1 && (Chosen.back() == '/' || Chosen.back() == '\\'))
    {
        Chosen.pop_back();
    }
    if (!IFileManager::Get().FileExists(Chosen + "/SKILL.md"))
    {
        ShowSettingsResult(KIVEditor::UiText("That folder has no SKILL.md.", "Quella cartella non contiene SKILL.md."));
        return;
    }
    const FString Name = FPaths::GetCleanFilename(Chosen);
    if (!ImportSkillFolder(Chosen, SkillsRoot + "/" + Name, KIVEditor::ProjectDataDir("skill-import/" + Name)))
    {
        ShowSettingsResult(KIVEditor::UiText("Could not import the skill ", "Impossibile importare la skill ") + Name +
                           KIVEditor::UiText(": a file could not be copied. Nothing was changed.",
                                             ": un file non \u00e8 stato copiato. Non \u00e8 cambiato nulla."));
        return;
    }
    ShowSettingsResult(KIVEditor::UiText("Skill imported: ", "Skill importata: ") + Name);
}

void SKIVPanel::OpenThirdPartyNotices(const FString& Folder)
{
    FShellLaunch::LaunchFileInDefaultExternalApplication(Folder + "/ThirdPartyNotices.txt");
}
