// Two tiles under the composer of an empty chat. A click sends nothing: it picks the mode and writes
// the request into the composer, where the user can edit it before sending.
#include "Bridge/KIVSettings.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVStarterTiles.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWrapBox.h"

#include <array>

namespace KIVEditor
{
    namespace
    {
        // One tile's fixed data. Icon is a style name handed to MakeIcon, the three text rows each
        // carry an English and an Italian string, and Mode is stored into the panel's Mode on
        // click.
        struct FStarterTile
        {
            const char* Icon;
            FKIVUiTextRow Title;
            FKIVUiTextRow Caption;
            const char* Mode;
            FKIVUiTextRow Prompt;
        };

        // Index 0 is the ask tile and index 1 is the plan tile; the public accessors and
        // MakeStarterTile both reach them through TileAt.
        const std::array<FStarterTile, 2> StarterTiles = {{
            {"Icons.FolderOpen",
             {"", "Explore the project  \u2192", "Esplora il progetto  \u2192"},
             {"", "Ask mode \u00b7 Blueprints and tools", "Modalit\u00e0 Chiedi \u00b7 Blueprint e strumenti"},
             "ask",
             {"", "Inspect the connected project and summarize its main Blueprints and available tools.",
              "Ispeziona il progetto collegato e riassumi i Blueprint principali e gli strumenti disponibili."}},
            {"Icons.Documentation",
             {"", "Plan a feature  \u2192", "Pianifica una funzione  \u2192"},
             {"", "Plan mode \u00b7 multiplayer", "Modalit\u00e0 Pianifica \u00b7 multiplayer"},
             "plan",
             {"", "Inspect the project and propose a plan for a multiplayer feature. Include compile, save and runtime "
                  "verification. Do not implement yet.",
              "Ispeziona il progetto e proponi un piano per una funzione multiplayer. Includi compilazione, "
              "salvataggio e verifica a runtime. Non implementare ancora."}},
        }};

        // Any index other than 0 maps to tile 1, so for example -1 or 7 give the plan tile and the
        // array is never read out of range.
        const FStarterTile& TileAt(int32 Index)
        {
            return StarterTiles[Index == 0 ? 0 : 1];
        }

        // Chooses the row's English or Italian string by the current UI language.
        FString InUiLanguage(const FKIVUiTextRow& Row)
        {
            return UiText(Row.English, Row.Italian);
        }
    }

    // Looked up on each call, not cached, so the tile's text lambdas follow a language switch.
    FString StarterTileTitle(int32 Index)
    {
        return InUiLanguage(TileAt(Index).Title);
    }

    FString StarterTileCaption(int32 Index)
    {
        return InUiLanguage(TileAt(Index).Caption);
    }

    FString StarterTileMode(int32 Index)
    {
        // Returned as is in both languages, because it selects the mode rather than being shown.
        return TileAt(Index).Mode;
    }

    FString StarterTilePrompt(int32 Index)
    {
        return InUiLanguage(TileAt(Index).Prompt);
    }
}

// UseAllottedSize wraps against the width actually given, so the two 250-wide tiles sit side by
// side when there is room and stack when there is not.
TSharedRef<SWidget> SKIVPanel::BuildStarterTiles()
{
    return SNew(SWrapBox)
        .UseAllottedSize(true)
        .InnerSlotPadding(FVector2D(16.0, 12.0))
        + SWrapBox::Slot()[MakeStarterTile(0)]
        + SWrapBox::Slot()[MakeStarterTile(1)];
}

// The title and caption are lambdas that re-read the UI language, so the tile follows a language
// switch. The tile is disabled while the panel is busy.
TSharedRef<SWidget> SKIVPanel::MakeStarterTile(int32 Index)
{
    // The click handler holds only a weak pointer, so a tile outliving its panel cannot keep the
    // panel alive.
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const auto Color = [](const FString& Hex) {
        return TAttribute<FSlateColor>::CreateLambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
    };
    return SNew(SBox)
        .WidthOverride(250.f)
        [
            SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Tile"))
            .ContentPadding(FMargin(16.f, 14.f))
            .IsEnabled(TAttribute<bool>::CreateLambda([this] { return !bBusy; }))
            .OnClicked(FOnClicked::CreateLambda([WeakPanel, Index] {
                const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
                // Once the panel is gone the click is still reported as handled, but it does
                // nothing.
                return Panel ? Panel->UseStarterPrompt(Index) : FReply::Handled();
            }))
            [
                SNew(SVerticalBox)
                + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)
                [
                    KIVEditor::MakeIcon(KIVEditor::TileAt(Index).Icon, KIVEditor::ThemeColor("E8873A"), 30.f)
                ]
                + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.f, 10.f, 0.f, 0.f)
                [
                    SNew(STextBlock)
                    .Text(TAttribute<FText>::CreateLambda([Index] { return FText::FromString(KIVEditor::StarterTileTitle(Index)); }))
                    .Font(KIVEditor::UiFont(12, true))
                    .ColorAndOpacity(Color("E6E6E6"))
                ]
                + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.f, 4.f, 0.f, 0.f)
                [
                    SNew(STextBlock)
                    .Text(TAttribute<FText>::CreateLambda([Index] { return FText::FromString(KIVEditor::StarterTileCaption(Index)); }))
                    .Font(KIVEditor::UiFont(9, false))
                    .ColorAndOpacity(Color("9C9C9C"))
                    .AutoWrapText(true)
                    .Justification(ETextJustify::Center)
                ]
            ]
        ];
}

// Nothing is sent. The mode is set even without a composer, the composer's text is replaced rather
// than appended to, and focus moves there so the user can edit before sending.
FReply SKIVPanel::UseStarterPrompt(int32 Index)
{
    Mode = KIVEditor::StarterTileMode(Index);
    if (ComposerBox)
    {
        ComposerBox->SetText(FText::FromString(KIVEditor::StarterTilePrompt(Index)));
        // Focus is set directly so the user can type straight into the inserted prompt.
        FSlateApplication::Get().SetKeyboardFocus(ComposerBox, EFocusCause::SetDirectly);
    }
    return FReply::Handled();
}
