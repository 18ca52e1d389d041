// Theme colours of both appearances and the icon map with its fall-backs.
#include "PanelTestFixture.h"

#include "Panel/KIVIcons.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/SNullWidget.h"

// Dark returns each code unchanged; light maps some codes through a table. Six digits get opaque
// alpha and eight digits keep their own.
TEST_F(FKIVPanelTest, ThemeColoursOfBothAppearances)
{
    struct FCase
    {
        bool bLight;
        const char* Code;
        const char* Expected;
    };
    const FCase Cases[] = {
        {false, "1E1E1E", "1E1E1EFF"},
        {true, "1E1E1E", "F7F7F5FF"},
        {true, "e8873a", "B4561AFF"},     // the table ignores case
        {true, "E5484D", "E5484DFF"},     // not in the table: the same in both
        {true, "00000000", "00000000"},   // fully transparent in both
        {false, "00000000", "00000000"},
        {true, "FFB224", "8F6008FF"},     // six digits are opaque
        {false, "FFFFFF80", "FFFFFF80"},  // eight digits carry alpha
        {true, "9C9C9C", "65655CFF"},
        {true, "3DD68C", "13834BFF"},
    };
    for (const FCase& Case : Cases)
    {
        // bLightPalette is global state read by ThemeColor, so it is reset after the loop to leave
        // later tests in dark mode.
        KIVEditor::bLightPalette = Case.bLight;
        EXPECT_EQ(Hex(KIVEditor::ThemeColor(Case.Code)), Case.Expected) << Case.Code << (Case.bLight ? " light" : " dark");
    }
    KIVEditor::bLightPalette = false;
    // 0x80 is 128/255 ≈ 0.502 in sRGB, which converts to about 0.2158 in linear space.
    EXPECT_NEAR(KIVEditor::ThemeColor("808080").R, 0.2158f, 1e-3f) << "sRGB is converted to linear";
}

namespace
{
    // Pairs an editor or panel brush name with the Lucide icon file expected to stand for it.
    struct FIconRow
    {
        const char* Name;
        const char* Icon;
    };

    // The complete icon map.
    const FIconRow IconRows[] = {
        {"Icons.Edit", "pencil"}, {"Icons.Search", "search"}, {"Icons.Info", "info"},
        {"Icons.Documentation", "file-text"}, {"Icons.ChevronUp", "chevron-up"}, {"Icons.ChevronDown", "chevron-down"},
        {"Icons.ChevronRight", "chevron-right"}, {"Icons.ChevronLeft", "chevron-left"}, {"Icons.Check", "check"},
        {"Icons.X", "x"}, {"Icons.Plus", "plus"}, {"Icons.Package", "package"}, {"Icons.OpenFile", "external-link"},
        {"Icons.Link", "link"}, {"Icons.FolderOpen", "folder-open"}, {"LevelEditor.MainMenu.Tools", "wrench"},
        {"Icons.Tools", "wrench"}, {"Icons.Warning", "triangle-alert"}, {"Icons.Pinned", "bookmark"},
        {"Icons.Unpinned", "bookmark-minus"}, {"Icons.Delete", "trash-2"}, {"Icons.Comment", "message-square"},
        {"Icons.Toolbar.Stop", "square"}, {"Icons.Toolbar.Pause", "pause"}, {"Icons.TextEditor", "file-code"},
        {"Icons.Role", "bot"}, {"Icons.Settings", "settings"}, {"Icons.Refresh", "refresh-cw"},
        {"Icons.Recent", "history"}, {"Icons.Play", "play"}, {"LevelEditor.LevelEditorToolBar.PlayToolBar", "play"},
        {"Icons.PlaceActors", "box"}, {"Icons.Level", "map"}, {"Icons.Layout", "layout-grid"},
        {"Icons.Help", "circle-help"}, {"Icons.Fullscreen", "maximize-2"}, {"Icons.Clipboard", "copy"},
        {"Icons.ArrowUp", "arrow-up"}, {"Icons.Adjust", "sliders-horizontal"}, {"EditorViewport.CamSpeedSetting", "gauge"},
        {"KIV.Map", "network"}, {"KIV.At", "at-sign"}, {"KIV.Attach", "paperclip"}, {"KIV.Think", "brain"},
        {"KIV.Tool", "at-sign"}, {"KIV.Undo", "undo-2"}, {"KIV.Diff", "git-compare"}, {"KIV.Done", "circle-check"},
        {"KIV.Failed", "circle-x"}, {"KIV.Agent", "bot"}, {"KIV.Sparkles", "sparkles"}, {"KIV.Loading", "loader-circle"},
        {"KIV.Autopilot", "gamepad-2"}, {"KIV.AI3D", "package"}, {"KIV.Pause", "pause"}, {"KIV.Play", "play"},
    };
}

TEST_F(FKIVPanelTest, EveryMappedIconIsAShippedIconFile)
{
    // Registers the style whose brushes are looked up as "Lucide.<icon>".
    KIVEditor::CreateSpaceStyle();
    for (const FIconRow& Row : IconRows)
    {
        const FSlateBrush* Expected = Style().GetOptionalBrush(FString("Lucide.") + Row.Icon);
        ASSERT_NE(Expected, nullptr) << Row.Icon << ".svg is not shipped";
        // The pointer must be the very brush of the style, not an equal copy, so IconBrush hands
        // out the registered brush.
        EXPECT_EQ(KIVEditor::IconBrush(Row.Name), Expected) << Row.Name;
    }
}

// Lookups ignore case. A name with no mapping, or whose mapped file is missing, falls back to the
// editor's brush of that name; a panel-only name without its file ends at the style set's default
// brush.
TEST_F(FKIVPanelTest, IconLookupsAndTheirFallBacks)
{
    struct FCase
    {
        const char* Label;
        bool bHidePlugin;
        const char* Name;
        // Null: the editor's brush of Name.
        const char* Lucide;
    };
    const FCase Cases[] = {
        {"lower case finds the mapped icon", false, "icons.edit", "Lucide.pencil"},
        {"an editor name the map lacks", false, "Icons.Unmapped", nullptr},
        {"a mapped icon without its file", true, "Icons.Edit", nullptr},
        {"a panel name without its file: the editor's default", true, "KIV.Think", nullptr},
    };
    for (const FCase& Case : Cases)
    {
        // The style is released and rebuilt for each case, and the plugin directory is restored
        // before any hiding, so one case's missing files never carry into the next.
        KIVEditor::ReleaseSpaceStyle();
        UsePluginsDir(KIV_PLUGINS_DIR);
        if (Case.bHidePlugin)
        {
            HidePlugin();
        }
        KIVEditor::CreateSpaceStyle();
        // Each case states which brush is expected: the Lucide brush when one is named, otherwise
        // the editor's brush of that name.
        const FSlateBrush* Expected = Case.Lucide ? Style().GetOptionalBrush(Case.Lucide) : FAppStyle::GetBrush(Case.Name);
        ASSERT_NE(Expected, nullptr) << Case.Label;
        EXPECT_EQ(KIVEditor::IconBrush(Case.Name), Expected) << Case.Label;
    }
    // The last case left the plugin hidden, and the editor has no "KIV.Think", so the lookup ends
    // at the style set's default brush.
    EXPECT_EQ(KIVEditor::IconBrush("KIV.Think"), FSlateStyleSet::GetDefaultBrush()) << "the editor has no such name";
}

TEST_F(FKIVPanelTest, IconButtons)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    int32 Clicks = 0;
    const FOnClicked Count = FOnClicked::CreateLambda([&Clicks] {
        ++Clicks;
        return FReply::Handled();
    });
    // The guarded button is enabled on an idle panel, runs its delegate once per click and shows
    // the given label as its tooltip.
    TSharedRef<SButton> Guarded = Panel->MakeGuardedIconButton("Icons.Plus", "New chat", Count);
    EXPECT_TRUE(Guarded->IsEnabled());
    Guarded->SimulateClick();
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Guarded->GetToolTipText().ToString(), "New chat");

    TSharedPtr<SComboButton> Stored;
    TSharedRef<SComboButton> Combo =
        Panel->MakeIconComboButton(Stored, "Icons.Recent", "History", FOnGetContent::CreateLambda([] { return SNullWidget::NullWidget; }));
    // The created combo button is also stored through the out parameter, so the caller can reach
    // it later.
    EXPECT_EQ(Stored, Combo);
}
