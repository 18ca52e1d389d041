// The "What changed" card of a run's change report (titles, sections, coloured lines, pictures, other
// agents' assets) and what a click on a transcript picture may launch: only real pictures of the
// project open, other files are shown in their folder, missing ones do nothing.
#include "PanelTestFixture.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileHelper.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Text/Str.h"
#include "Panel/KIVTranscriptActions.h"
#include "Process/ShellLaunch.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"

namespace
{
    // Each test gets a fresh fixture, so Launches starts empty; SetUp adds a recorder on the shell
    // launch hooks that stores every launch request and answers true.
    class FWhatChangedCardTest : public FKIVPanelTest
    {
    protected:
        void SetUp() override
        {
            FKIVPanelTest::SetUp();
            StandIn::Hooks::Get<FShellLaunchHooks>().Recorder = [this](const FShellLaunchRecord& Launch) {
                Launches.push_back(Launch);
                return true;
            };
        }

        // A panel whose active tab runs a turn, its request bubble and timeline made.
        TSharedRef<SKIVPanel> Running()
        {
            // The pushed turn makes TurnIndex 0 valid for the task, and MakeUserBubble creates the
            // RunTimeline that Report counts children of, so Report must only be used on panels
            // built here.
            TSharedRef<SKIVPanel> Panel = MakePanel();
            Panel->ActiveTab->Conversation.turns.push_back(FKIVConversationTurn());
            Panel->bBusy = true;
            Panel->Task.Tab = Panel->ActiveTab;
            Panel->Task.TurnIndex = 0;
            Panel->MakeUserBubble("Make a door", {});
            return Panel;
        }

        // Feeds the report as a run event line and returns the card it appended, or null.
        static TSharedPtr<SWidget> Report(SKIVPanel& Panel, const FString& Json)
        {
            // Counting children before the event is the only way to tell whether HandleRunEvent
            // appended a card; if the count did not grow, null is returned even when the event
            // changed something else.
            const int32 Before = Panel.Task.RunTimeline->GetChildren()->Num();
            Panel.HandleRunEvent(Json);
            FChildren* Items = Panel.Task.RunTimeline->GetChildren();
            return Items->Num() > Before ? TSharedPtr<SWidget>(Items->GetChildAt(Items->Num() - 1)) : nullptr;
        }

        // Depth search for the first STextBlock whose text matches exactly; a partial match does
        // not count, and null is returned when there is none.
        static TSharedPtr<STextBlock> TextBlock(const TSharedPtr<SWidget>& Root, const FString& Text)
        {
            for (const TSharedRef<SWidget>& Widget : FindWidgets(Root, "STextBlock"))
            {
                const TSharedRef<STextBlock> Block = StaticCastSharedRef<STextBlock>(Widget);
                if (Block->GetText().ToString() == Text)
                {
                    return Block;
                }
            }
            return nullptr;
        }

        // A file under the project (or anywhere when Relative is absolute) with these bytes.
        FString Put(const FString& Relative, const TArray<uint8>& Bytes) const
        {
            // A leading "/" marks an absolute path used as given; any other path is placed under
            // ProjectDir, and missing parent folders are created before the bytes are written.
            const FString Path = Str::StartsWith(Relative, "/") ? Relative : ProjectDir + "/" + Relative;
            std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
            EXPECT_TRUE(FFileHelper::SaveArrayToFile(Bytes, Path));
            return Path;
        }

        static TArray<uint8> Png()
        {
            TArray<uint8> Bytes;
            // Encodes a real 2x2 PNG from four identical pixels, so checks that read file contents
            // see a valid image.
            FImageUtils::PNGCompressImageArray(2, 2, TArray<FColor>(4, FColor(200, 40, 40, 255)), Bytes);
            return Bytes;
        }

        // Every byte of the literal, embedded zeros included.
        template <size_t N>
        static TArray<uint8> Bytes(const char (&Text)[N])
        {
            // N - 1 drops the literal's terminating zero, and building from a pointer pair keeps
            // embedded zero bytes that a C-string read would stop at.
            return TArray<uint8>(Text, Text + N - 1);
        }

        TArray<FShellLaunchRecord> Launches;
    };
}

TEST_F(FWhatChangedCardTest, TheTitleCountsAssetsAndOtherFilesInBothLanguages)
{
    const struct
    {
        const char* Language;
        const char* Json;
        const char* Title;
    } Cases[] = {
        {"en", R"({"kind":"changes","assets":[{"name":"BP_Door"}]})", "What changed \u00b7 1 asset"},
        {"en", R"({"kind":"changes","assets":[{"name":"A"},{"name":"B"}],"other":["/Game/C"]})", "What changed \u00b7 3 assets"},
        {"en", R"({"kind":"CHANGES","assets":[7,{"name":"B"}]})", "What changed \u00b7 2 assets"},
        {"it", R"({"kind":"changes","assets":[{"name":"A"}],"other":["/Game/C"]})", "Cosa \u00e8 cambiato \u00b7 2 asset"},
        {"it", R"({"kind":"changes","other":["/Game/C"]})", "Cosa \u00e8 cambiato \u00b7 1 asset"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Json);
        KIVEditor::SetUiLanguageOverride(Case.Language);
        TSharedRef<SKIVPanel> Panel = Running();
        const TSharedPtr<SWidget> Card = Report(*Panel, Case.Json);
        ASSERT_TRUE(Card);
        const TSharedPtr<STextBlock> Title = TextBlock(Card, Case.Title);
        // On failure, lists every text on the card, since the expected title may differ only in
        // its count.
        ASSERT_TRUE(Title) << "shown: " << Str::Join(ShownTexts(Card), " | ");
        EXPECT_EQ(Hex(Title->GetColorAndOpacity()), "E8873AFF");
    }
}

TEST_F(FWhatChangedCardTest, AnEmptyReportOrNoTimelineAddsNothingAndKeepsTheGroupOpen)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // A tool event opens a group, so the test can see whether a report closes it.
    Panel->HandleRunEvent(R"({"kind":"tool","name":"kiv_a"})");
    ASSERT_TRUE(Panel->Task.CurrentGroup);
    // An empty report and a non-array "assets" both add no card and leave the group open; the
    // first report that does add a card closes it.
    EXPECT_FALSE(Report(*Panel, R"({"kind":"changes","assets":[],"other":[]})"));
    EXPECT_FALSE(Report(*Panel, R"({"kind":"changes","assets":"none"})"));
    EXPECT_TRUE(Panel->Task.CurrentGroup) << "no card, so the group stays open";

    EXPECT_TRUE(Report(*Panel, R"({"kind":"changes","other":["/Game/X"]})"));
    EXPECT_FALSE(Panel->Task.CurrentGroup) << "a card closes the group";

    // With the timeline gone the call must just return; this part passes by not crashing, and the
    // object has no "kind" because AppendWhatChangedCard is given the report directly.
    Panel->Task.RunTimeline.reset();
    Panel->AppendWhatChangedCard(KIVEditor::ParseJsonObject(R"({"other":["/Game/X"]})"));
}

TEST_F(FWhatChangedCardTest, ASectionTitleNamesClassAgentsAndNewInThatOrder)
{
    const struct
    {
        const char* Language;
        const char* Title;
    } Cases[] = {
        {"en", "BP_Door  \u00b7  Blueprint  \u00b7  by Blueprint agent, Niagara VFX agent  \u00b7  new"},
        {"it", "BP_Door  \u00b7  Blueprint  \u00b7  da Blueprint agent, Niagara VFX agent  \u00b7  nuovo"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Language);
        KIVEditor::SetUiLanguageOverride(Case.Language);
        TSharedRef<SKIVPanel> Panel = Running();
        const TSharedPtr<SWidget> Card = Report(*Panel, R"({"kind":"changes","assets":[{"asset":"/Game/BP_Door","name":"BP_Door",
            "class":"Blueprint","new":true,"agents":["Blueprint agent","Niagara VFX agent"]},{"name":"M_Rock","class":"Material"}]})");
        ASSERT_TRUE(Card);
        const TSharedPtr<STextBlock> Title = TextBlock(Card, Case.Title);
        ASSERT_TRUE(Title) << "shown: " << Str::Join(ShownTexts(Card), " | ");
        // The section title's tooltip carries the asset path, not its short name.
        EXPECT_EQ(Title->GetToolTipText().ToString(), "/Game/BP_Door");
        EXPECT_TRUE(TextBlock(Card, "M_Rock  \u00b7  Material")) << "no agents, not new: name and class only";
        EXPECT_EQ(FindWidgets(Card, "SButton").size(), 2u) << "one Open button per section";
    }
}

TEST_F(FWhatChangedCardTest, LinesAndChecksAreColouredByTheirFirstCharacter)
{
    TSharedRef<SKIVPanel> Panel = Running();
    const TSharedPtr<SWidget> Card = Report(*Panel, R"({"kind":"changes","assets":[{"name":"BP_Door","class":"Blueprint",
        "lines":["+ Event Interact","- Old node","~ Moved node",""],"checks":["\u2713 Compiles","! Unused variable","note"]}]})");
    ASSERT_TRUE(Card);
    const struct
    {
        const char* Line;
        const char* Hex;
    } Cases[] = {
        {"+ Event Interact", "3DD68C"}, {"- Old node", "FF6B6B"},        {"~ Moved node", "F3C57A"},
        {"\u2713 Compiles", "3DD68C"},   {"! Unused variable", "FF6B6B"}, {"note", "F3C57A"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Line);
        const TSharedPtr<STextBlock> Line = TextBlock(Card, Case.Line);
        ASSERT_TRUE(Line);
        EXPECT_EQ(Hex(Line->GetColorAndOpacity()), FString(Case.Hex) + "FF");
    }
    const TArray<FString> Shown = ShownTexts(Card);
    // The trailing empty entry in "lines" must not add a blank row.
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), FString()), 0) << "an empty line adds no row";
    const auto Lines = std::find(Shown.begin(), Shown.end(), "+ Event Interact");
    const auto Checks = std::find(Shown.begin(), Shown.end(), "\u2713 Compiles");
    EXPECT_LT(Lines, Checks) << "checks come after the lines";

    // The light palette is switched on after the card is built, yet the colour matches ThemeColor
    // of the same hex, so colours are resolved when painted rather than stored at build time.
    KIVEditor::bLightPalette = true;
    EXPECT_EQ(Hex(TextBlock(Card, "- Old node")->GetColorAndOpacity()), Hex(KIVEditor::ThemeColor("FF6B6B")))
        << "colours follow the appearance at paint";
}

TEST_F(FWhatChangedCardTest, OnlyExistingPicturesGetThumbnailsInOrderAndTheyOpenSafely)
{
    const FString Graph = Put("Saved/Kivlane/graph.png", Png());
    const FString Preview = Put("Saved/Kivlane/preview.png", Png());
    TSharedRef<SKIVPanel> Panel = Running();

    // A graph whose file is missing still yields a card, just with no picture row.
    const TSharedPtr<SWidget> Missing = Report(*Panel, R"({"kind":"changes","assets":[{"name":"A","graphs":[{"image":")" + ProjectDir +
                                                           R"(/Saved/gone.png"}],"previews":[]}]})");
    ASSERT_TRUE(Missing);
    EXPECT_TRUE(FindWidgets(Missing, "SWrapBox").empty()) << "no picture row";

    // Of the four graph entries only the existing file survives: the missing file, the object
    // without "image" and the bare 5 are skipped, and graphs come before previews whatever order
    // the keys have.
    const TSharedPtr<SWidget> Card = Report(*Panel, R"({"kind":"changes","assets":[{"name":"A","previews":[{"image":")" + Preview +
                                                        R"("}],"graphs":[{"image":")" + Graph + R"("},{"image":")" + ProjectDir +
                                                        R"(/gone.png"},{"no":1},5]}]})");
    ASSERT_TRUE(Card);
    TArray<FString> Tips;
    TArray<TSharedRef<SButton>> Thumbnails;
    for (const TSharedRef<SWidget>& Widget : FindWidgets(Card, "SButton"))
    {
        const FString Tip = Widget->GetToolTipText().ToString();
        if (Str::Contains(Tip, "Click to open it full size"))
        {
            Tips.push_back(Tip);
            Thumbnails.push_back(StaticCastSharedRef<SButton>(Widget));
        }
    }
    EXPECT_EQ(Tips, (TArray<FString>{"graph.png\nClick to open it full size", "preview.png\nClick to open it full size"}))
        << "graphs before previews";
    ASSERT_EQ(Thumbnails.size(), 2u);
    // Clicking the first thumbnail, the graph, must record exactly one File launch.
    EXPECT_TRUE(Thumbnails[0]->SimulateClick().IsEventHandled());
    ASSERT_EQ(Launches.size(), 1u);
    EXPECT_EQ(Launches[0].Kind, EShellLaunchKind::File);
    // Comparing with the canonical form shows the launcher receives the resolved path, not the
    // string the report carried.
    EXPECT_EQ(Launches[0].Target, std::filesystem::canonical(Graph).string());
}

TEST_F(FWhatChangedCardTest, OtherAssetsAreListedByBaseNameWithTheirAgent)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // Folders and the ".M_Rock" object suffix are dropped from the shown names, and agents are
    // looked up by full path, so the "NS_Sparks" key is never used and M_Rock gets no parentheses.
    const TSharedPtr<SWidget> Card = Report(*Panel, R"({"kind":"changes","other":["/Game/FX/NS_Sparks","/Game/Props/M_Rock.M_Rock"],
        "otherAgents":{"/Game/FX/NS_Sparks":"Niagara VFX agent","NS_Sparks":"wrong key"}})");
    ASSERT_TRUE(Card);
    const TSharedPtr<STextBlock> Line = TextBlock(Card, "Other assets changed: NS_Sparks (Niagara VFX agent), M_Rock");
    ASSERT_TRUE(Line) << "shown: " << Str::Join(ShownTexts(Card), " | ");
    EXPECT_EQ(Hex(Line->GetColorAndOpacity()), "9C9C9CFF");
    EXPECT_TRUE(FindWidgets(Card, "SButton").empty()) << "no asset sections";
}

TEST_F(FWhatChangedCardTest, TheOpenButtonOfAnAssetThatDoesNotLoadDoesNothing)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // An asset path with nothing behind it still gets its Open button.
    const TSharedPtr<SWidget> Card = Report(*Panel, R"({"kind":"changes","assets":[{"asset":"/Game/Nowhere","name":"Nowhere"}]})");
    ASSERT_TRUE(Card);
    const TArray<TSharedRef<SWidget>> Buttons = FindWidgets(Card, "SButton");
    ASSERT_EQ(Buttons.size(), 1u);
    EXPECT_EQ(Buttons[0]->GetToolTipText().ToString(), "Open in its editor");
    // The click is reported handled even though opening fails, and no shell launch is made in its
    // place.
    EXPECT_TRUE(StaticCastSharedRef<SButton>(Buttons[0])->SimulateClick().IsEventHandled());
    EXPECT_FALSE(KIVEditor::OpenAssetEditor("/Game/Nowhere.Nowhere"));
    EXPECT_TRUE(Launches.empty());
}

TEST_F(FWhatChangedCardTest, APictureOpensOnlyWhenItIsARealImageOfTheProject)
{
    const FString Outside = Root + "/Outside";
    const FString OutsidePng = Put(Outside + "/shot.png", Png());
    std::filesystem::create_directories(ProjectDir + "/Saved");
    // A link inside Saved that points outside the project, used to check that links are followed
    // before the inside test.
    std::filesystem::create_symlink(OutsidePng, ProjectDir + "/Saved/linked.png");
    const struct
    {
        const char* Name;
        FString Path;
        EKIVPictureLaunch Expected;
    } Cases[] = {
        {"PNG in Saved", Put("Saved/Kivlane/shot.png", Png()), EKIVPictureLaunch::Opened},
        {"JPEG in the project", Put("Content/photo.jpg", Bytes("\xFF\xD8\xFF\xE0 jpeg body")), EKIVPictureLaunch::Opened},
        {"WebP named .bin", Put("Saved/pic.bin", Bytes("RIFF\x10\0\0\0WEBPVP8 ")), EKIVPictureLaunch::Opened},
        {"batch file", Put("Saved/run.bat", Bytes("@echo off\r\ndel *\r\n")), EKIVPictureLaunch::Revealed},
        {"shortcut", Put("Saved/game.lnk", Bytes("L\0\0\0\x01\x14\x02\0")), EKIVPictureLaunch::Revealed},
        {"text named .png", Put("Saved/fake.png", Bytes("not a picture")), EKIVPictureLaunch::Revealed},
        {"PNG outside the project", OutsidePng, EKIVPictureLaunch::Revealed},
        {"PNG reached by ..", ProjectDir + "/Saved/../../Outside/shot.png", EKIVPictureLaunch::Revealed},
        {"link in Saved to a PNG outside", ProjectDir + "/Saved/linked.png", EKIVPictureLaunch::Revealed},
        {"missing file", ProjectDir + "/Saved/gone.png", EKIVPictureLaunch::Refused},
        {"a folder", ProjectDir + "/Saved", EKIVPictureLaunch::Refused},
        {"empty path", "", EKIVPictureLaunch::Refused},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Cleared for each case so the count reflects only this call.
        Launches.clear();
        EXPECT_EQ(KIVEditor::OpenTranscriptPicture(Case.Path), Case.Expected);
        // Opened must give one File launch, Revealed exactly one Folder launch, and Refused none
        // at all.
        switch (Case.Expected)
        {
        case EKIVPictureLaunch::Opened:
            ASSERT_EQ(Launches.size(), 1u);
            EXPECT_EQ(Launches[0].Kind, EShellLaunchKind::File);
            break;
        case EKIVPictureLaunch::Revealed:
            ASSERT_EQ(Launches.size(), 1u);
            EXPECT_EQ(Launches[0].Kind, EShellLaunchKind::Folder) << "shown in its folder, never launched";
            break;
        case EKIVPictureLaunch::Refused:
            EXPECT_TRUE(Launches.empty());
            break;
        }
    }
}
