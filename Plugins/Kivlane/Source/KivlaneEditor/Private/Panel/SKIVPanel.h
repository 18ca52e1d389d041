#pragma once
// The assistant panel: the one widget that fills the Kivlane tab. It keeps the panel's style set
// alive, caches the user settings, and owns the builders every view of the panel makes its widgets
// with, so texts, buttons, menus and settings rows look the same everywhere and follow a language
// or appearance switch.
#include "Bridge/KIVSettings.h"
#include "UI/Types/SlateEnums.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SMenuAnchor.h"

class FSlateStyleSet;
class SComboButton;
class SRichTextBlock;
class STextBlock;
class SVerticalBox;
struct FLinearColor;
struct FSlateBrush;

namespace KIVEditor
{
    // Set only by the panel's tests: panels made while it is on are headless (no files, timers or
    // polls).
    void SetPanelTestMode(bool bTestMode);
    bool IsPanelTestMode();
}

class SKIVPanel : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SKIVPanel) {}
    SLATE_END_ARGS()

    SKIVPanel() = default;
    ~SKIVPanel() override;
    void Construct(const FArguments& InArgs);

    // (Re)builds the whole body from the current state, language and appearance.
    void BuildBody();

    // Language ("en", "it") and theme ("light", "dark"); an empty one keeps its setting. Saves the
    // choice, restyles the set in place and rebuilds the body.
    void ApplyAppearance(const FString& Language, const FString& Theme);
    // The panel's one read-modify-write of settings.json; the cached Settings follow either way.
    // False when the file could not be saved.
    bool EditSettings(const TFunction<void(FKIVSettings&)>& Change);

    // ---- Texts and buttons ----
    TSharedRef<STextBlock> MakeText(const FString& Text, int32 Size, bool bBold) const;
    TSharedRef<STextBlock> MakeSecondaryText(const FString& Text, int32 Size) const;
    // Styled from KivlaneSpaceStyle (runs "<KIV.Bold>...</>") and restyled by appearance switches.
    TSharedRef<SRichTextBlock> MakeRichText(const FString& Text, const FName& TextStyleName) const;
    TSharedRef<SButton> MakeTextButton(const FString& Text, const FOnClicked& OnClicked, const FName& ButtonStyleName) const;
    // A dot in the provider's colour that pulses while IsActive holds; both are read at every paint.
    TSharedRef<SWidget> MakeStatusDot(const TFunction<FLinearColor()>& Color, const TFunction<bool()>& IsActive, float Size) const;

    // ---- Icon buttons ----
    TSharedRef<SButton> MakeIconButton(const FString& IconName, const FString& ToolTip, const FOnClicked& OnClicked) const;
    // Greyed out while the plug-in is below its minimum version (never on a headless panel).
    TSharedRef<SButton> MakeGuardedIconButton(const FString& IconName, const FString& ToolTip, const FOnClicked& OnClicked) const;
    // Also stored into OutCombo so the caller can close its menu.
    TSharedRef<SComboButton> MakeIconComboButton(TSharedPtr<SComboButton>& OutCombo, const FString& IconName,
                                                 const FString& ToolTip, const FOnGetContent& MenuContent) const;

    // ---- Menus ----
    // One selectable row: icon (empty name: none), bold title with a check mark when selected, muted
    // subtitle (empty: hidden). A click runs the action, then closes the anchor's menu if it still exists.
    TSharedRef<SWidget> MakeMenuOption(const FString& Title, const FString& Subtitle, bool bSelected,
                                       const TFunction<void()>& Action, const TWeakPtr<SMenuAnchor>& MenuAnchor,
                                       const FString& IconName, bool bEnabled) const;
    FReply OnMenuItemClicked(const TFunction<void()>& Action, const TWeakPtr<SMenuAnchor>& MenuAnchor) const;

    // ---- Settings rows ----
    TSharedRef<SWidget> MakeSettingsCard(const FString& Title, const TSharedRef<SWidget>& Content) const;
    TSharedRef<SWidget> MakeSettingsRow(const FString& Label, const FString& Value) const;
    TSharedRef<SWidget> MakeSettingsCheckRow(const FString& Label, bool bInitiallyChecked,
                                             const TFunction<void(bool)>& OnChanged) const;
    // Appends a labelled text field to Box; the committed text reaches OnCommitted trimmed.
    void AddSettingsTextField(const TSharedRef<SVerticalBox>& Box, const FString& Label, const FString& Value,
                              const FString& Hint, const TFunction<void(const FString&, ETextCommit::Type)>& OnCommitted,
                              float TopMargin) const;

    // ---- Appearance controls ----
    TSharedRef<SWidget> BuildAppearanceRow();
    TSharedRef<SWidget> MakeAppearanceButton(const FString& Value, const FString& Label, bool bTheme);
    FReply OnAppearanceClicked(FString Value, bool bTheme);

    // ---- Agent options ----
    // The composer's agents menu, built at each opening.
    TSharedRef<SWidget> BuildAgentsMenu();
    void AddAgentOption(const TSharedRef<SVerticalBox>& Box, const FString& Label, bool bInitiallyChecked,
                        const TFunction<void(FKIVSettings&, bool)>& Change);
    // Whether the agent count applies to the next request.
    bool SupportsSubAgents() const;
    // The agent-count rows of the agents menu.
    void AddAgentsOptions(const TSharedRef<SVerticalBox>& Box);
    // Recomputes the changes list of the active conversation.
    void RefreshChanges();

    // The headless flag, taken from the test mode at construction.
    bool bHeadless = false;
    // Cached copy of settings.json.
    FKIVSettings Settings;
    // Keeps KivlaneSpaceStyle, which every widget of the panel points into, alive while the panel exists.
    TSharedPtr<FSlateStyleSet> StyleSet;

private:
    // A brush of the panel's own set, looked up at paint time; the engine default without it.
    const FSlateBrush* PanelBrush(const FName& Name) const;
    TSharedRef<SWidget> BuildUnavailableViews() const;
};
