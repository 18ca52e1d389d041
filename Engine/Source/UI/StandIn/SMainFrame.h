#pragma once
// The editor main window's content: a title bar with the Tools menu and the play toolbar (the tool
// menus the plug-ins extend), the tab well of live tabs, the active tab's content, and the
// notifications in the bottom-right corner, and the console line at the bottom.
#include "UI/Types/SlateEnums.h"
#include "UI/Widgets/SCompoundWidget.h"

class SEditableTextBox;
class SHorizontalBox;
class SVerticalBox;
class SWidgetSwitcher;

class SMainFrame : public SCompoundWidget
{
public:
    // The menus the main window shows.
    static const FName ToolsMenuName;
    static const FName PlayToolBarName;

    SLATE_BEGIN_ARGS(SMainFrame) {}
    SLATE_ARGUMENT(FString, Title)
    SLATE_END_ARGS()

    SMainFrame() = default;
    ~SMainFrame() override;
    void Construct(const FArguments& InArgs);

    void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;

private:
    void RebuildTabs();
    void RebuildToolBar();
    void RebuildNotifications();
    FString ToolBarSignature() const;
    TSharedRef<SWidget> BuildToolsMenu() const;
    void OnConsoleCommitted(const FText& Text, ETextCommit::Type Kind);

    TSharedPtr<SHorizontalBox> ToolBar;
    TSharedPtr<SHorizontalBox> TabWell;
    TSharedPtr<SWidgetSwitcher> TabBodies;
    TSharedPtr<SVerticalBox> NotificationList;
    TSharedPtr<SEditableTextBox> ConsoleLine;
    FString ShownToolBar;
    FDelegateHandle TabsChangedHandle;
    FDelegateHandle NotificationsChangedHandle;
};
