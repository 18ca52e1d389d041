#include "UI/StandIn/SMainFrame.h"

#include "Core/Console/ConsoleManager.h"
#include "Core/Logging/OutputDeviceRedirector.h"

#include "UI/Framework/Docking/TabManager.h"
#include "UI/Framework/Notifications/NotificationManager.h"
#include "UI/Framework/ToolMenus/ToolMenus.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Styling/StandInPalette.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/SEditableTextBox.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SOverlay.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWidgetSwitcher.h"

const FName SMainFrame::ToolsMenuName("LevelEditor.MainMenu.Tools");
const FName SMainFrame::PlayToolBarName("LevelEditor.LevelEditorToolBar.PlayToolBar");

namespace
{
    TArray<const FToolMenuEntry*> EntriesOf(const FName& MenuName)
    {
        TArray<const FToolMenuEntry*> Entries;
        if (UToolMenu* Menu = UToolMenus::Get()->FindMenu(MenuName))
        {
            for (const FToolMenuSection& Section : Menu->Sections)
            {
                for (const FToolMenuEntry& Entry : Section.Blocks)
                {
                    if (Entry.Type != EMultiBlockType::Separator)
                    {
                        Entries.push_back(&Entry);
                    }
                }
            }
        }
        return Entries;
    }

    TSharedRef<SWidget> EntryButton(const FToolMenuEntry& Entry, const FButtonStyle* Style)
    {
        const FUIAction Action = Entry.Action;
        const FSlateIcon Icon = Entry.Icon.Get();
        return SNew(SButton)
            .ButtonStyle(Style)
            .ToolTipText(Entry.ToolTip)
            .IsEnabled_Lambda([Action] { return Action.CanExecute(); })
            .OnClicked_Lambda([Action] {
                Action.Execute();
                return FReply::Handled();
            })
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 4.f, 0.f)
                [
                    SNew(SImage)
                    .Image(Icon.GetIcon())
                    .DesiredSizeOverride(FVector2D(16.0, 16.0))
                    .Visibility(Icon.GetIcon() ? EVisibility::Visible : EVisibility::Collapsed)
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                [
                    SNew(STextBlock).Text(Entry.Label)
                ]
            ];
    }
}

SMainFrame::~SMainFrame()
{
    FGlobalTabmanager::Get()->OnTabsChanged().Remove(TabsChangedHandle);
    FSlateNotificationManager::Get().OnNotificationsChanged().Remove(NotificationsChangedHandle);
}

void SMainFrame::Construct(const FArguments& InArgs)
{
    ChildSlot
    [
        SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight()
        [
            SNew(SBorder)
            .BorderImage(FAppStyle::GetBrush("Brushes.Header"))
            .Padding(FMargin(10.f, 4.f))
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 16.f, 0.f)
                [
                    SNew(STextBlock).Text(FText::FromString(InArgs._Title)).Font(FSlateFontInfo("Bold", 11.f))
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 12.f, 0.f)
                [
                    SNew(SComboButton)
                    .ComboButtonStyle(&FAppStyle::GetWidgetStyle<FComboButtonStyle>("SimpleComboButton"))
                    .ButtonContent()[SNew(STextBlock).Text(FText::FromString("Tools"))]
                    .OnGetMenuContent(this, &SMainFrame::BuildToolsMenu)
                ]
                + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                [
                    SAssignNew(ToolBar, SHorizontalBox)
                ]
            ]
        ]
        + SVerticalBox::Slot().AutoHeight()
        [
            SNew(SBorder)
            .BorderImage(FAppStyle::GetBrush("Brushes.Recessed"))
            .Padding(FMargin(6.f, 4.f, 6.f, 0.f))
            [
                SAssignNew(TabWell, SHorizontalBox)
            ]
        ]
        + SVerticalBox::Slot().FillHeight(1.f)
        [
            SNew(SOverlay)
            + SOverlay::Slot()
            [
                SAssignNew(TabBodies, SWidgetSwitcher)
            ]
            + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Bottom).Padding(16.f)
            [
                SAssignNew(NotificationList, SVerticalBox)
            ]
        ]
        + SVerticalBox::Slot().AutoHeight()
        [
            SNew(SBorder)
            .BorderImage(FAppStyle::GetBrush("Brushes.Header"))
            .Padding(FMargin(6.f, 3.f))
            [
                SAssignNew(ConsoleLine, SEditableTextBox)
                .HintText(FText::FromString("Enter console command"))
                .OnTextCommitted(this, &SMainFrame::OnConsoleCommitted)
            ]
        ]
    ];
    TabsChangedHandle = FGlobalTabmanager::Get()->OnTabsChanged().AddLambda([this] { RebuildTabs(); });
    NotificationsChangedHandle = FSlateNotificationManager::Get().OnNotificationsChanged().AddLambda([this] { RebuildNotifications(); });
    RebuildTabs();
    RebuildToolBar();
    RebuildNotifications();
}

void SMainFrame::OnConsoleCommitted(const FText& Text, ETextCommit::Type Kind)
{
    // As the editor's status-bar console: Enter runs the line; focus leaving keeps it for later.
    if (Kind != ETextCommit::OnEnter || Text.ToString().empty())
    {
        return;
    }
    const FString Line = Text.ToString();
    ConsoleLine->SetText(FText());
    if (!IConsoleManager::Get().ProcessUserConsoleInput(Line.c_str(), *GLog, nullptr))
    {
        GLog->Log(FString("Command not recognized: ") + Line);
    }
}

void SMainFrame::Tick(const FGeometry&, const double, const float)
{
    // Tool menus announce no changes: the toolbar follows them by comparing what it shows.
    if (ToolBarSignature() != ShownToolBar)
    {
        RebuildToolBar();
    }
}

FString SMainFrame::ToolBarSignature() const
{
    FString Signature;
    for (const FToolMenuEntry* Entry : EntriesOf(PlayToolBarName))
    {
        Signature += Entry->Name.ToString() + '\n';
    }
    return Signature;
}

void SMainFrame::RebuildToolBar()
{
    ShownToolBar = ToolBarSignature();
    ToolBar->ClearChildren();
    for (const FToolMenuEntry* Entry : EntriesOf(PlayToolBarName))
    {
        ToolBar->AddSlot().AutoWidth().Padding(0.f, 0.f, 6.f, 0.f)
        [
            EntryButton(*Entry, &FAppStyle::GetWidgetStyle<FButtonStyle>("Button"))
        ];
    }
}

TSharedRef<SWidget> SMainFrame::BuildToolsMenu() const
{
    TSharedRef<SVerticalBox> Entries = SNew(SVerticalBox);
    for (const FToolMenuEntry* Entry : EntriesOf(ToolsMenuName))
    {
        Entries->AddSlot().AutoHeight()[EntryButton(*Entry, &FAppStyle::GetWidgetStyle<FButtonStyle>("SimpleButton"))];
    }
    if (Entries->NumSlots() == 0)
    {
        Entries->AddSlot().AutoHeight().Padding(8.f, 4.f)
        [
            SNew(STextBlock).Text(FText::FromString("No tools yet")).ColorAndOpacity(FSlateColor::UseSubduedForeground())
        ];
    }
    return SNew(SBorder).BorderImage(FAppStyle::GetBrush("Menu.Background")).Padding(4.f)[Entries];
}

void SMainFrame::RebuildTabs()
{
    const TSharedRef<FGlobalTabmanager>& Tabs = FGlobalTabmanager::Get();
    TabWell->ClearChildren();
    while (TabBodies->GetNumWidgets() > 0)
    {
        TabBodies->RemoveSlot(TabBodies->GetWidget(0));
    }
    int32 ActiveIndex = -1;
    for (const TSharedRef<SDockTab>& Tab : Tabs->GetLiveTabs())
    {
        const bool bActive = Tabs->GetActiveTab() == Tab;
        if (bActive)
        {
            ActiveIndex = TabBodies->GetNumWidgets();
        }
        TabBodies->AddSlot()[Tab];
        const TWeakPtr<SDockTab> WeakTab = Tab;
        TabWell->AddSlot().AutoWidth().Padding(0.f, 0.f, 2.f, 0.f)
        [
            SNew(SBorder)
            .BorderImage(FAppStyle::GetBrush(bActive ? "Brushes.Panel" : "Brushes.Header"))
            .Padding(FMargin(4.f, 2.f))
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth()
                [
                    SNew(SButton)
                    .ButtonStyle(&FAppStyle::GetWidgetStyle<FButtonStyle>("SimpleButton"))
                    .Text_Lambda([WeakTab] {
                        const TSharedPtr<SDockTab> Pinned = WeakTab.lock();
                        return Pinned ? Pinned->GetTabLabel() : FText();
                    })
                    .OnClicked_Lambda([WeakTab] {
                        if (const TSharedPtr<SDockTab> Pinned = WeakTab.lock())
                        {
                            Pinned->ActivateInParent(ETabActivationCause::UserClickedOnTab);
                        }
                        return FReply::Handled();
                    })
                ]
                + SHorizontalBox::Slot().AutoWidth()
                [
                    SNew(SButton)
                    .ButtonStyle(&FAppStyle::GetWidgetStyle<FButtonStyle>("SimpleButton"))
                    .ToolTipText(FText::FromString("Close tab"))
                    .Text(FText::FromString("x"))
                    .OnClicked_Lambda([WeakTab] {
                        if (const TSharedPtr<SDockTab> Pinned = WeakTab.lock())
                        {
                            Pinned->RequestCloseTab();
                        }
                        return FReply::Handled();
                    })
                ]
            ]
        ];
    }
    TabBodies->SetActiveWidgetIndex(ActiveIndex);
}

void SMainFrame::RebuildNotifications()
{
    NotificationList->ClearChildren();
    for (const TSharedRef<SNotificationItem>& Item : FSlateNotificationManager::Get().GetActiveNotifications())
    {
        NotificationList->AddSlot().AutoHeight().Padding(0.f, 6.f, 0.f, 0.f)[Item];
    }
}
