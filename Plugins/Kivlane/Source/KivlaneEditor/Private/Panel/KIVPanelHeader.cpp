// The header bar: title, navigation buttons and the status row.
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVModuleServices.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SNullWidget.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // The project block needs this much room.
    constexpr double WideHeaderWidth = 520.0;
}

// Returns "Settings" while the settings page is open, whatever tab is active; otherwise the active
// tab's conversation title, or "New Chat" when there is no active tab. The title block binds this
// as an attribute, so it is evaluated again at each paint and follows tab switches without a
// rebuild.
FText SKIVPanel::HeaderTitleText() const
{
    if (bSettingsOpen)
    {
        return FText::FromString(KIVEditor::UiText("Settings", "Impostazioni"));
    }
    return FText::FromString(ActiveTab ? KIVEditor::ConversationTitle(*ActiveTab) : KIVEditor::UiText("New Chat", "Nuova chat"));
}

// Builds the header as two rows. The top row holds the icon, the title, the action buttons and the
// project block. The bottom row holds the connection dot and text, the index status control and
// the context card. Click handlers and menu builders capture a weak pointer and do nothing once
// the panel is gone. The display attributes capture this directly.
TSharedRef<SWidget> SKIVPanel::BuildHeaderBar()
{
    // SharedThis needs the panel to be owned by a shared pointer already, so this must not run
    // from the constructor.
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    // A width of zero or less means the header has not been laid out yet, so the project block
    // stays visible on the first frame. After layout it shows only from 520 up: a width of 400
    // collapses it, and 0 or 600 keeps it visible.
    const auto IsWide = [this] {
        const double Width = GetCachedGeometry().GetLocalSize().X;
        return Width <= 0.0 || Width >= WideHeaderWidth ? EVisibility::Visible : EVisibility::Collapsed;
    };
    // Read once when the bar is built: the project file's base name in upper case, so a project
    // file PanelDev.uproject shows as PANELDEV.
    const FString ProjectName = Str::ToUpper(FPaths::GetBaseFilename(FPaths::GetProjectFilePath()));
    // Created with empty text; the real text comes from the attribute bound just below.
    const TSharedRef<STextBlock> Title = MakeText(FString(), 10, true);
    Title->SetText(TAttribute<FText>::CreateLambda([this] { return HeaderTitleText(); }));
    // One line, cut with an ellipsis: a long conversation title must not wrap into a tall, narrow column.
    Title->SetAutoWrapText(false);
    Title->SetOverflowPolicy(ETextOverflowPolicy::Ellipsis);
    // Text and tooltip are both bound, so the connection state and its detail are read again at
    // each paint.
    const TSharedRef<STextBlock> Connection = SNew(STextBlock)
        .Text(TAttribute<FText>::CreateLambda([this] { return ConnectionStatusText(); }))
        .ToolTipText(TAttribute<FText>::CreateLambda([this] { return FText::FromString(ConnectionStatusDetail()); }))
        .Font(KIVEditor::UiFont(9, false))
        .ColorAndOpacity(KIVEditor::ThemeColor("9C9C9C"));
    // Collapses when ContextCard is empty, so the bottom row then holds only the dot, the
    // connection text and the index control. Long cards are cut with an ellipsis, and the full
    // summary sits in the tooltip.
    const TSharedRef<STextBlock> Context = SNew(STextBlock)
        .Text(TAttribute<FText>::CreateLambda([this] { return FText::FromString(ContextCard); }))
        .ToolTipText(TAttribute<FText>::CreateLambda([this] { return FText::FromString(ContextSummary); }))
        .Font(KIVEditor::UiFont(8, false))
        .ColorAndOpacity(KIVEditor::ThemeColor("7A7A7A"))
        .OverflowPolicy(ETextOverflowPolicy::Ellipsis)
        .Visibility(TAttribute<EVisibility>::CreateLambda([this] {
            return ContextCard.empty() ? EVisibility::Collapsed : EVisibility::Visible;
        }));
    // New chat uses the guarded button, which only checks the minimum version. The Autopilot box
    // also turns off while bBusy is set. Both ignore the version check when the panel is headless.
    return SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight()
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 8.f, 0.f)
            [
                SNew(SImage).Image(KIVEditor::SpaceBrush("KIV.Icon")).DesiredSizeOverride(FVector2D(18.0, 18.0))
            ]
            + SHorizontalBox::Slot().FillWidth(1.f).HAlign(HAlign_Left).VAlign(VAlign_Center)
            [
                SNew(SBorder).BorderImage(KIVEditor::SpaceBrush("Header")).Padding(FMargin(10.f, 4.f))[Title]
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(8.f, 0.f, 0.f, 0.f)
            [
                MakeGuardedIconButton("Icons.Plus", KIVEditor::UiText("New chat", "Nuova chat"), FOnClicked::CreateLambda([WeakPanel] {
                    // Closing settings first matters: while bSettingsOpen is set, the title reads
                    // Settings and the new chat would stay hidden behind the settings page.
                    if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                    {
                        Panel->bSettingsOpen = false;
                        Panel->NewChat();
                    }
                    return FReply::Handled();
                }))
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                SNew(SBox)
                .IsEnabled_Lambda([this] { return !bBusy && (bHeadless || !KIVEditor::IsBelowMinimumVersion()); })
                [
                    MakeIconComboButton(AutopilotCombo, "KIV.Autopilot", "Autopilot", FOnGetContent::CreateLambda([WeakPanel] {
                                            // Called when the Autopilot menu opens; if the panel
                                            // is already gone, an empty widget is shown instead of
                                            // a menu.
                                            const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
                                            return Panel ? Panel->MakeAutopilotMenu() : SNullWidget::NullWidget;
                                        }))
                ]
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                MakeIconComboButton(HistoryCombo, "Icons.Recent", KIVEditor::UiText("History", "Cronologia"),
                                    FOnGetContent::CreateLambda([WeakPanel] {
                                        // The history menu is built anew at each opening, so it
                                        // reflects the conversations stored at that moment.
                                        const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
                                        return Panel ? Panel->BuildHistoryMenu() : SNullWidget::NullWidget;
                                    }))
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                MakeIconComboButton(PinnedCombo, "Icons.Pinned", KIVEditor::UiText("Pinned conversations", "Chat fissate"),
                                    FOnGetContent::CreateLambda([WeakPanel] {
                                        // Built anew at each opening, like the history menu, so a
                                        // pin toggled since the last opening shows at once.
                                        const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
                                        return Panel ? Panel->BuildPinnedMenu() : SNullWidget::NullWidget;
                                    }))
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                SNew(SButton)
                .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
                .ToolTipText(FText::FromString(KIVEditor::UiText("Settings", "Impostazioni")))
                .OnClicked(FOnClicked::CreateLambda([WeakPanel] {
                    if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                    {
                        // ToggleSettings opens or closes the settings page; the header title and
                        // the icon colour follow bSettingsOpen.
                        Panel->ToggleSettings();
                    }
                    return FReply::Handled();
                }))
                [
                    SNew(SImage)
                    .Image(KIVEditor::IconBrush("Icons.Settings"))
                    .DesiredSizeOverride(FVector2D(16.0, 16.0))
                    .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([this] {
                        // The gear turns orange while the settings page is open and grey
                        // otherwise, read at each paint.
                        return FSlateColor(KIVEditor::ThemeColor(bSettingsOpen ? "E8873A" : "C8C8C8"));
                    }))
                ]
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(10.f, 0.f, 0.f, 0.f)
            [
                SNew(SHorizontalBox)
                .Visibility(TAttribute<EVisibility>::CreateLambda(IsWide))
                .ToolTipText(TAttribute<FText>::CreateLambda([this] {
                    // The project block's tooltip prefers the context summary and falls back to
                    // the short card when the summary is empty.
                    return FText::FromString(ContextSummary.empty() ? ContextCard : ContextSummary);
                }))
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 5.f, 0.f)
                [
                    KIVEditor::MakeIcon("Icons.FolderOpen", KIVEditor::ThemeColor("9C9C9C"), 13.f)
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                [
                    SNew(SBox)
                    .MaxDesiredWidth(150.f)
                    [
                        SNew(STextBlock)
                        .Text(FText::FromString(ProjectName))
                        .Font(KIVEditor::UiFont(8, true))
                        .ColorAndOpacity(KIVEditor::ThemeColor("9C9C9C"))
                        .OverflowPolicy(ETextOverflowPolicy::Ellipsis)
                    ]
                ]
            ]
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(2.f, 5.f, 0.f, 0.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                MakeStatusDot([this] { return ConnectionColor(); }, [this] { return bBusy; }, 10.f)
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(4.f, 0.f, 10.f, 0.f)
            [
                Connection
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 10.f, 0.f)
            [
                MakeIndexStatusButton()
            ]
            + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
            [
                Context
            ]
        ];
}
