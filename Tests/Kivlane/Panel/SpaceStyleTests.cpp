// The panel's style set: built once, rebuilt in place with the other appearance's colours, and its
// rich text blocks restyled.
#include "PanelTestFixture.h"

#include "UI/Styling/SlateStyleRegistry.h"
#include "UI/Widgets/SRichTextBlock.h"

namespace
{
    // Selects which colour of a style entry a case reads, since entries of different kinds keep
    // their colour in different fields.
    enum class EColorOf : uint8
    {
        BrushFill,
        BrushOutline,
        ButtonHovered,
        TextColour,
        InputForeground,
    };

    struct FColourCase
    {
        const char* Name;
        EColorOf Of;
        const char* Dark;
        const char* Light;
    };

    // Each case gives the colour in the dark and the light appearance. Entries whose two colours
    // match must not change when the appearance switches.
    const FColourCase ColourCases[] = {
        {"Background", EColorOf::BrushFill, "1E1E1EFF", "F7F7F5FF"},
        {"Card", EColorOf::BrushOutline, "3A3A3AFF", "D8D8D0FF"},
        {"Stop", EColorOf::BrushFill, "E5484DFF", "E5484DFF"},
        {"Dot", EColorOf::BrushFill, "FFFFFFFF", "FFFFFFFF"},
        {"Pill.debug", EColorOf::BrushOutline, "8F3B40FF", "8F3B40FF"},
        {"Pill.ask", EColorOf::BrushOutline, "3F6696FF", "3F6696FF"},
        {"Button", EColorOf::ButtonHovered, "3A3A3AFF", "D8D8D0FF"},
        {"Icon", EColorOf::ButtonHovered, "333333FF", "E0E0D8FF"},
        {"KIV.Text", EColorOf::TextColour, "E6E6E6FF", "25251FFF"},
        {"KIV.Code", EColorOf::TextColour, "E58940FF", "A65015FF"},
        {"Input", EColorOf::InputForeground, "EBEBEFFF", "24241EFF"},
    };

    // The address of the entry a case reads and the colour it has now.
    std::pair<const void*, FString> Entry(const FSlateStyleSet& Style, const FColourCase& Case)
    {
        // InputForeground breaks out of the switch to the editable-text-box read below. Any value
        // without its own case also ends up there.
        switch (Case.Of)
        {
        case EColorOf::BrushFill:
        {
            const FSlateBrush* Brush = Style.GetBrush(Case.Name);
            return {Brush, FKIVPanelTest::Hex(Brush->TintColor)};
        }
        case EColorOf::BrushOutline:
        {
            const FSlateBrush* Brush = Style.GetBrush(Case.Name);
            return {Brush, FKIVPanelTest::Hex(Brush->OutlineSettings.Color)};
        }
        case EColorOf::ButtonHovered:
        {
            const FButtonStyle& Button = Style.GetWidgetStyle<FButtonStyle>(Case.Name);
            return {&Button, FKIVPanelTest::Hex(Button.Hovered.TintColor)};
        }
        case EColorOf::TextColour:
        {
            const FTextBlockStyle& Text = Style.GetWidgetStyle<FTextBlockStyle>(Case.Name);
            return {&Text, FKIVPanelTest::Hex(Text.ColorAndOpacity)};
        }
        case EColorOf::InputForeground:
            break;
        }
        const FEditableTextBoxStyle& Input = Style.GetWidgetStyle<FEditableTextBoxStyle>(Case.Name);
        return {&Input, FKIVPanelTest::Hex(Input.ForegroundColor)};
    }
}

// A rebuild must reuse the same registered set and the same entry addresses, changing only
// colours. Widgets holding pointers into the set then see the new colours. The loop switches to
// light and then back to dark.
TEST_F(FKIVPanelTest, AnAppearanceSwitchKeepsEveryEntryAndChangesOnlyItsColours)
{
    KIVEditor::CreateSpaceStyle();
    const FSlateStyleSet* Set = KIVEditor::GetSpaceStyle().get();
    ASSERT_NE(Set, nullptr);
    EXPECT_EQ(FSlateStyleRegistry::FindSlateStyle(KIVEditor::SpaceStyleName), Set);
    TArray<const void*> Addresses;
    for (const FColourCase& Case : ColourCases)
    {
        // The addresses from the first build become the reference that every rebuild is compared
        // against.
        const auto [Address, Colour] = Entry(Style(), Case);
        Addresses.push_back(Address);
        EXPECT_EQ(Colour, Case.Dark) << Case.Name;
    }
    const FSlateBrush* Icon = Style().GetOptionalBrush("KIV.Icon");
    ASSERT_NE(Icon, nullptr);
    const FName IconFile = Icon->GetResourceName();

    for (const bool bLight : {true, false})
    {
        KIVEditor::bLightPalette = bLight;
        KIVEditor::CreateSpaceStyle();
        ASSERT_EQ(KIVEditor::GetSpaceStyle().get(), Set) << "a rebuild makes no new set";
        EXPECT_EQ(FSlateStyleRegistry::FindSlateStyle(KIVEditor::SpaceStyleName), Set);
        for (size_t Index = 0; Index < std::size(ColourCases); ++Index)
        {
            const FColourCase& Case = ColourCases[Index];
            const auto [Address, Colour] = Entry(Style(), Case);
            EXPECT_EQ(Address, Addresses[Index]) << Case.Name << " moved";
            EXPECT_EQ(Colour, bLight ? Case.Light : Case.Dark) << Case.Name;
        }
        EXPECT_EQ(Style().GetOptionalBrush("KIV.Icon"), Icon);
        EXPECT_EQ(Icon->GetResourceName(), IconFile) << "pictures stay as they are";
    }
}

// When a theme is saved before the first build, CreateSpaceStyle reads it and sets the palette
// flag before colouring the set.
TEST_F(FKIVPanelTest, TheFirstBuildTakesTheAppearanceFromTheSettings)
{
    FKIVSettings Settings;
    Settings.Theme = "light";
    ASSERT_TRUE(KIVEditor::SaveUserSettings(Settings));
    KIVEditor::CreateSpaceStyle();
    EXPECT_TRUE(KIVEditor::bLightPalette);
    EXPECT_EQ(Hex(Style().GetBrush("Background")->TintColor), "F7F7F5FF");
}

// HidePlugin removes the plugin folder, so every picture brush is absent. The selection skin then
// falls back to a rounded box with its own tint and a corner radius of 5. The set is still
// registered.
TEST_F(FKIVPanelTest, WithoutThePluginFolderTheSetHasNoPicturesAndRoundedSkins)
{
    HidePlugin();
    KIVEditor::CreateSpaceStyle();
    EXPECT_EQ(Style().GetOptionalBrush("KIV.Icon"), nullptr);
    EXPECT_EQ(Style().GetOptionalBrush("Lucide.pencil"), nullptr);
    EXPECT_EQ(Style().GetOptionalBrush("Ind.HeaderBg"), nullptr);
    const FSlateBrush* Selected = Style().GetBrush("Side.Selected");
    EXPECT_EQ(Selected->GetDrawType(), ESlateBrushDrawType::RoundedBox);
    EXPECT_EQ(Hex(Selected->TintColor), "33291FFF");
    EXPECT_EQ(Selected->OutlineSettings.CornerRadius, 5.f);
    EXPECT_EQ(Style().GetWidgetStyle<FButtonStyle>("Side.Item").Hovered.GetDrawType(), ESlateBrushDrawType::RoundedBox);
    EXPECT_EQ(FSlateStyleRegistry::FindSlateStyle(KIVEditor::SpaceStyleName), KIVEditor::GetSpaceStyle().get());
}

// With the folder present, the selection skin is a box drawing NavSelected.png. Every listed
// picture names a file that exists on disk.
TEST_F(FKIVPanelTest, WithThePluginFolderTheSkinsAndPicturesAreItsFiles)
{
    KIVEditor::CreateSpaceStyle();
    const FSlateBrush* Selected = Style().GetBrush("Side.Selected");
    EXPECT_EQ(Selected->GetDrawType(), ESlateBrushDrawType::Box);
    EXPECT_TRUE(Selected->GetResourceName().ToString().ends_with("Resources/UI/Silver/NavSelected.png"));
    for (const char* Picture : {"KIV.Icon", "KIV.Logo", "Ind.HeaderBg", "Ind.WelcomeMark", "ThemeLight", "ThemeDark", "More",
                                "Lucide.pencil"})
    {
        const FSlateBrush* Brush = Style().GetOptionalBrush(Picture);
        ASSERT_NE(Brush, nullptr) << Picture;
        EXPECT_TRUE(std::filesystem::exists(Brush->GetResourceName().ToString())) << Picture << " names a missing file";
    }
    EXPECT_EQ(Style().GetBrush("Lucide.pencil")->GetImageSize(), FVector2D(16.0, 16.0));
    EXPECT_EQ(Style().GetBrush("Ind.Logo")->GetImageSize(), FVector2D(446.0, 142.5));
}

// The language override is set again for each case. Upper-case "PLAN" still matches, while an
// empty or unknown mode gets the Ask description.
TEST_F(FKIVPanelTest, ModeDescriptionsIgnoreCaseAndFallBackToAsk)
{
    struct FCase
    {
        const char* Mode;
        const char* Language;
        const char* Expected;
    };
    const FCase Cases[] = {
        {"PLAN", "en", "Create actionable plans"},
        {"", "en", "Understand your Unreal project"},
        {"unknown", "en", "Understand your Unreal project"},
        {"Debug", "it", "Riproduce, trova la causa, corregge e riverifica un bug"},
        {"agent", "it", "Crea e modifica asset"},
    };
    for (const FCase& Case : Cases)
    {
        KIVEditor::SetUiLanguageOverride(Case.Language);
        EXPECT_EQ(KIVEditor::ModeDescription(Case.Mode), Case.Expected) << Case.Mode;
    }
}

// Both blocks are registered with the style. Block's base style and its code run must follow the
// appearance switch, and its decorator set stays the live space style.
TEST_F(FKIVPanelTest, RichTextBuiltBeforeASwitchTakesTheNewStyle)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    TSharedRef<SRichTextBlock> Block = Panel->MakeRichText("<KIV.Code>x</> y", "KIV.Text");
    TSharedPtr<SRichTextBlock> Doomed = Panel->MakeRichText("gone", "KIV.Muted");
    EXPECT_EQ(Hex(Block->GetTextStyle().ColorAndOpacity), "E6E6E6FF");

    Panel->ApplyAppearance("", "light");
    EXPECT_TRUE(KIVEditor::bLightPalette);
    EXPECT_EQ(Hex(Block->GetTextStyle().ColorAndOpacity), "25251FFF");
    EXPECT_EQ(Block->GetDecoratorStyleSet(), KIVEditor::GetSpaceStyle().get());
    const TArray<FStyledLine> Lines = Block->GetStyledLines();
    ASSERT_FALSE(Lines.empty());
    ASSERT_FALSE(Lines[0].Runs.empty());
    EXPECT_EQ(Hex(Lines[0].Runs[0].Color), "A65015FF") << "the code run follows the set";

    // The switch above pruned every dead entry; only Doomed dies before the next one.
    const int32 Before = KIVEditor::RegisteredRichTextCount();
    Doomed.reset();
    Panel->ApplyAppearance("", "dark");
    EXPECT_EQ(Hex(Block->GetTextStyle().ColorAndOpacity), "E6E6E6FF");
    EXPECT_EQ(KIVEditor::RegisteredRichTextCount(), Before - 1) << "the destroyed block's entry is gone";
}

// No appearance switch happens here, yet 5000 dropped blocks add fewer than 200 entries. So dead
// entries are also removed while new blocks are registered.
TEST_F(FKIVPanelTest, TheRichTextRegistryDoesNotGrowWithDestroyedBlocks)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const int32 Start = KIVEditor::RegisteredRichTextCount();
    for (int32 Index = 0; Index < 5000; ++Index)
    {
        Panel->MakeRichText("short-lived", "KIV.Text");
    }
    EXPECT_LT(KIVEditor::RegisteredRichTextCount() - Start, 200);
}

// A style name the set lacks falls back to the default text block style, yet the block is still
// registered, so later switches restyle it.
TEST_F(FKIVPanelTest, ARichTextOfAStyleTheSetLacksUsesTheDefaultAndIsStillRestyled)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const int32 Before = KIVEditor::RegisteredRichTextCount();
    TSharedRef<SRichTextBlock> Block = Panel->MakeRichText("text", "KIV.Unknown");
    EXPECT_EQ(KIVEditor::RegisteredRichTextCount(), Before + 1);
    EXPECT_EQ(Hex(Block->GetTextStyle().ColorAndOpacity), Hex(FTextBlockStyle::GetDefault().ColorAndOpacity));
}
