// The content generation and skills actions of the settings page, on a throw-away project.
#include "PanelTestFixture.h"

#include "Core/Crypto/SecureStorage.h"
#include "Core/Files/FileHooks.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Text/Str.h"
#include "Generation/KIVGenerationProviders.h"
#include "Generation/KIVGenerationSettings.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Platform/DesktopPlatform.h"
#include "UI/Widgets/SBoxPanel.h"

namespace
{
    // True when Text is exactly one of the texts in Widget's tree.
    bool HasText(const TSharedPtr<SVerticalBox>& Widget, const FString& Text)
    {
        TArray<FString> Texts;
        KIVEditor::CollectTexts(Widget, Texts);
        return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
    }

    // Creates the parent folders first, so a nested test file can be written in one call.
    void WriteFile(const FString& Path, const FString& Text)
    {
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        std::ofstream(Path) << Text;
    }

    // Reads the whole file into a string; a file that cannot be opened gives an empty string.
    FString ReadFile(const FString& Path)
    {
        std::ifstream In(Path);
        return FString(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

    // Queues one answer for the next folder dialog: confirmed, with Folder selected.
    void ChooseFolderInDialog(const FString& Folder)
    {
        StandIn::Hooks::Get<FDesktopPlatformHooks>().ScriptedAnswers.push_back({true, {Folder}});
    }
}

// Fixture with the settings page open on a scratch project, test mode off, and keys stored under
// Root.
class FKIVSettingsActionsTest : public FKIVPanelTest
{
public:
    void SetUp() override
    {
        FKIVPanelTest::SetUp();
        // The secure storage hook keeps the keys under the scratch Root.
        StandIn::Hooks::Get<FSecureStorageHooks>().KeyDir = Root + "/Keys";
        KIVEditor::SetPanelTestMode(false);
        Panel = MakePanel();
        Panel->ToggleSettings();
        // The project's skills path; no folder is created here.
        Skills = ProjectDir + "/.claude/skills";
    }

    // The panel saves its tabs when it goes: while the scratch project is still the open one.
    void TearDown() override
    {
        Panel.reset();
        FKIVPanelTest::TearDown();
    }

    // A shared pointer, so TearDown can release the panel before the base fixture goes.
    TSharedPtr<SKIVPanel> Panel;
    FString Skills;
};

TEST_F(FKIVSettingsActionsTest, TheComfyAddressMustBeOnThisComputer)
{
    // Surrounding spaces and trailing slashes are removed before the address is saved.
    Panel->SaveComfyAddress("  http://127.0.0.1:8188//  ");
    EXPECT_EQ(Panel->SettingsMessage, "Saved. Press Check local backends.");
    EXPECT_EQ(KIVEditor::LoadGenerationSettings().ComfyUrl, "http://127.0.0.1:8188");

    for (const char* Refused : {"http://127.0.0.1:1@other.host:8188", "http://other.host:8188", "http://localhost"})
    {
        Panel->SaveComfyAddress(Refused);
        EXPECT_EQ(Panel->SettingsMessage, "Only a ComfyUI on this computer (http://127.0.0.1:port) counts as local.") << Refused;
        // A refused address keeps the one saved before it.
        EXPECT_EQ(KIVEditor::LoadGenerationSettings().ComfyUrl, "http://127.0.0.1:8188") << Refused;
    }
    // An empty address is accepted and clears the setting.
    Panel->SaveComfyAddress("");
    EXPECT_EQ(Panel->SettingsMessage, "Saved. Press Check local backends.");
    EXPECT_EQ(KIVEditor::LoadGenerationSettings().ComfyUrl, "");
}

TEST_F(FKIVSettingsActionsTest, GenerationSwitchesSaveOrSayWhyNot)
{
    Panel->SettingsMessage = "old";
    Panel->SetGenerationTimeout(45);
    // A successful save empties SettingsMessage.
    EXPECT_EQ(Panel->SettingsMessage, "") << "a successful save clears the message";
    Panel->SetAllowCloud(true);
    Panel->SetGenerationProvider("image", "comfy");
    const FKIVGenerationSettings Saved = KIVEditor::LoadGenerationSettings();
    EXPECT_EQ(Saved.TimeoutMinutes, 45);
    EXPECT_TRUE(Saved.bAllowCloud);
    EXPECT_EQ(Saved.ProviderFor("image"), "comfy");

    // Every file move now fails, so the settings file cannot be replaced.
    StandIn::Hooks::Get<FFileHooks>().FailMove = [](const FString&, const FString&) { return true; };
    Panel->SetAllowExternal(true);
    EXPECT_TRUE(Str::StartsWith(Panel->SettingsMessage, "Cannot replace")) << Panel->SettingsMessage;
    // The old file stays in place, so the flag reads back as false.
    EXPECT_FALSE(KIVEditor::LoadGenerationSettings().bAllowExternal);
    // The failure message is also shown on the settings page.
    EXPECT_TRUE(HasText(Panel->SettingsPageBox, Panel->SettingsMessage));
}

TEST_F(FKIVSettingsActionsTest, AProviderKeyIsSavedMaskedAndRemoved)
{
    EXPECT_TRUE(HasText(Panel->SettingsPageBox,
                        "No external provider is available in this version yet: generation uses the local backends."));
    const size_t FieldsWithoutKeys = FindWidgets(Panel->SettingsPageBox, "SEditableTextBox").size();
    // Adds a test image provider "acme". After the page is rebuilt, it is listed with "no key" and
    // gets one more text box for its key.
    StandIn::Hooks::Get<FKIVGenerationHooks>().TestProviders.push_back(
        {"acme", "Acme Images", "Pictures from Acme.", {"image"}, true, false, FString()});
    Panel->BuildSettingsPage();
    EXPECT_TRUE(HasText(Panel->SettingsPageBox, "no key"));
    EXPECT_EQ(FindWidgets(Panel->SettingsPageBox, "SEditableTextBox").size(), FieldsWithoutKeys + 1) << "a box for the key";

    // A key with spaces is refused with a message.
    Panel->SaveGenerationKey("acme", "Acme Images", "bad key with spaces");
    EXPECT_EQ(Panel->SettingsMessage, "An API key has no spaces or special characters.");
    Panel->SaveGenerationKey("acme", "Acme Images", "acme-0123456789abcdef");
    EXPECT_EQ(Panel->SettingsMessage, "Acme Images: key saved, encrypted for this Windows user.");
    EXPECT_TRUE(HasText(Panel->SettingsPageBox, "key saved (encrypted)"));
    // The plain key does not appear in the stored keys file.
    EXPECT_EQ(ReadFile(Root + "/UserData/generation-keys.json").find("0123456789abcdef"), FString::npos);

    // After removal, the key no longer counts as present.
    Panel->RemoveGenerationKey("acme", "Acme Images");
    EXPECT_EQ(Panel->SettingsMessage, "Acme Images: key removed. Revoke it on the service's website too if you no longer use it.");
    EXPECT_FALSE(KIVEditor::HasGenerationApiKey("acme"));
}

TEST_F(FKIVSettingsActionsTest, ASkillIsSwitchedByRenamingItsFile)
{
    WriteFile(Skills + "/beta/SKILL.md", "beta");
    WriteFile(Skills + "/Alpha/SKILL.disabled.md", "alpha");
    // A folder with no SKILL file is not listed, while the disabled "Alpha" is listed.
    WriteFile(Skills + "/notes/readme.txt", "not a skill");
    Panel->BuildSettingsPage();
    EXPECT_TRUE(HasText(Panel->SettingsPageBox, "Alpha"));
    EXPECT_FALSE(HasText(Panel->SettingsPageBox, "notes"));

    // Enabling renames SKILL.disabled.md to SKILL.md, and disabling does the reverse, keeping the
    // content.
    Panel->SetSkillEnabled(Skills, "Alpha", true);
    EXPECT_TRUE(std::filesystem::exists(Skills + "/Alpha/SKILL.md"));
    EXPECT_FALSE(std::filesystem::exists(Skills + "/Alpha/SKILL.disabled.md"));
    Panel->SetSkillEnabled(Skills, "beta", false);
    EXPECT_EQ(ReadFile(Skills + "/beta/SKILL.disabled.md"), "beta");
    EXPECT_EQ(Panel->SettingsMessage, "");

    // Naming a skill folder that does not exist gives "Could not change missing".
    Panel->SetSkillEnabled(Skills, "missing", true);
    EXPECT_EQ(Panel->SettingsMessage, "Could not change missing");
}

TEST_F(FKIVSettingsActionsTest, ImportingASkillCopiesItWholeOrNotAtAll)
{
    const FString Source = Root + "/Downloads/painter";
    WriteFile(Source + "/SKILL.md", "new skill");
    WriteFile(Source + "/scripts/run.py", "print(1)");
    WriteFile(Skills + "/painter/SKILL.md", "old skill");
    WriteFile(Skills + "/painter/local.md", "kept");
    WriteFile(Skills + "/other/SKILL.md", "other");

    // A trailing slash on the chosen folder still gives the skill name "painter".
    ChooseFolderInDialog(Source + "/");
    Panel->ImportSkill(Skills);
    EXPECT_EQ(Panel->SettingsMessage, "Skill imported: painter");
    EXPECT_EQ(ReadFile(Skills + "/painter/SKILL.md"), "new skill");
    EXPECT_EQ(ReadFile(Skills + "/painter/scripts/run.py"), "print(1)");
    // Importing over an existing skill replaces its files from the source but keeps files that
    // only the old skill had. Other skills are untouched.
    EXPECT_EQ(ReadFile(Skills + "/painter/local.md"), "kept");
    EXPECT_EQ(ReadFile(Skills + "/other/SKILL.md"), "other");

    const FString Nested = Root + "/Downloads/nested";
    WriteFile(Nested + "/inner/SKILL.md", "deep");
    ChooseFolderInDialog(Nested);
    // SKILL.md must be at the top of the chosen folder; one level deeper does not count, and
    // nothing is copied.
    Panel->ImportSkill(Skills);
    EXPECT_EQ(Panel->SettingsMessage, "That folder has no SKILL.md.");
    EXPECT_FALSE(std::filesystem::exists(Skills + "/nested"));

    const FString Broken = Root + "/Downloads/broken";
    WriteFile(Broken + "/SKILL.md", "broken");
    WriteFile(Broken + "/data/big.bin", "unreadable");
    // Reading big.bin fails, so the copy stops partway.
    StandIn::Hooks::Get<FFileHooks>().FailRead = [](const FString& Path) { return Str::EndsWith(Path, "big.bin"); };
    ChooseFolderInDialog(Broken);
    Panel->ImportSkill(Skills);
    EXPECT_EQ(Panel->SettingsMessage, "Could not import the skill broken: a file could not be copied. Nothing was changed.");
    // After the failed import, neither the skill folder nor its folder under .kivlane/skill-import
    // remains.
    EXPECT_FALSE(std::filesystem::exists(Skills + "/broken")) << "no partial skill is left";
    EXPECT_FALSE(std::filesystem::exists(ProjectDir + "/.kivlane/skill-import/broken"));
}
