// The chat tabs: open, activate, persist and draw the strip.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SNullWidget.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWidgetSwitcher.h"

namespace KIVEditor
{
    // Keeps the panel's list of chat tabs, each owning a conversation and its own transcript
    // widgets, and decides which tab the panel shows. NewChat, OpenConversation, RestoreTabs and
    // CloseTab either reuse an empty tab or build one with MakeChatTab. Each of them ends in
    // ActivateTab, which repoints the panel's TranscriptList and TranscriptScroll, replays a
    // loaded conversation once, redraws the strip and writes the open-tab list. The running task
    // is tied to RunningTab, so that tab is neither recycled nor closed while bBusy holds.
    // SaveTabsState writes the list of conversation ids and the active id, and RestoreTabs reads
    // them back.
    FString ConversationTitle(const FKIVChatTab& Tab)
    {
        return Tab.Conversation.title.empty() ? UiText("New Chat", "Nuova chat") : Tab.Conversation.title;
    }

    bool SameConversationId(const FString& A, const FString& B)
    {
        // Ids are compared without regard to case, so the lookups in OpenConversation and
        // RestoreTabs match ids that differ only in letter case.
        return Str::Equals(A, B, ESearchCase::IgnoreCase);
    }

    bool IsEmptyChatTab(const FKIVChatTab& Tab)
    {
        // A tab counts as empty only when its conversation has no turns and its transcript has no
        // rows or was never built. NewChat and IsReusableTab rely on this to recycle blank tabs.
        return Tab.Conversation.turns.empty() && (!Tab.TranscriptList || Tab.TranscriptList->NumSlots() == 0);
    }
}

// Builds a tab whose Body switches between a placeholder and the scrolling transcript. bReplayed
// tells ActivateTab whether it still has to replay the conversation: fresh conversations pass true
// because there is nothing to replay, and loaded ones pass false.
TSharedPtr<FKIVChatTab> SKIVPanel::MakeChatTab(const FKIVConversation& Conversation, bool bReplayed)
{
    const TSharedPtr<FKIVChatTab> Tab = MakeShared<FKIVChatTab>();
    Tab->Conversation = Conversation;
    Tab->bJournalReplayed = bReplayed;
    // The lambdas stored in the tab's widgets hold only weak pointers, so those widgets keep
    // neither the tab nor the panel alive.
    const TWeakPtr<FKIVChatTab> WeakTab = Tab;
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    SAssignNew(Tab->Body, SWidgetSwitcher)
    .WidgetIndex(TAttribute<int32>::CreateLambda([WeakTab] {
        const TSharedPtr<FKIVChatTab> Pinned = WeakTab.lock();
        // Index 0, the null widget, shows while the transcript has no rows. Once the first row is
        // added, the next evaluation flips it to 1, the scroll box.
        return Pinned && Pinned->TranscriptList && Pinned->TranscriptList->NumSlots() > 0 ? 1 : 0;
    }))
    + SWidgetSwitcher::Slot()
    [
        SNullWidget::NullWidget
    ]
    + SWidgetSwitcher::Slot()
    [
        SAssignNew(Tab->TranscriptScroll, SScrollBox)
        .OnUserScrolled(FOnUserScrolled::CreateLambda([WeakPanel, WeakTab](float Offset) {
            if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
            {
                // Scrolls are forwarded together with the tab they came from, and are dropped once
                // the panel is gone.
                Panel->OnTranscriptScrolled(Offset, WeakTab);
            }
        }))
        + SScrollBox::Slot().Padding(14.f, 8.f, 18.f, 18.f)
        [
            SAssignNew(Tab->TranscriptList, SVerticalBox)
        ]
    ];
    return Tab;
}

// Makes Tab the visible tab. Every open and switch ends here, so the strip, the changes card and
// the saved tab state are all refreshed from this one place.
void SKIVPanel::ActivateTab(const TSharedPtr<FKIVChatTab>& Tab)
{
    if (!Tab)
    {
        return;
    }
    ActiveTab = Tab;
    // The panel-level transcript pointers mirror the active tab and are set before the replay
    // below runs.
    TranscriptList = Tab->TranscriptList;
    TranscriptScroll = Tab->TranscriptScroll;
    if (!Tab->bJournalReplayed)
    {
        // The flag is set before ReplayConversation, so each loaded tab replays its conversation
        // only on its first activation.
        Tab->bJournalReplayed = true;
        ReplayConversation(Tab);
    }
    if (ChatBodyBox)
    {
        ChatBodyBox->SetContent(Tab->Body);
    }
    // The running task's tab keeps the provider its task uses.
    const bool bRunningHere = bBusy && RunningTab == Tab;
    // A conversation's provider is adopted only when the conversation has turns. A blank chat
    // leaves the current Provider choice alone.
    if (!bRunningHere && !Tab->Conversation.provider.empty() && !Tab->Conversation.turns.empty())
    {
        Provider = Tab->Conversation.provider;
    }
    RefreshTabStrip();
    RefreshChanges();
    SaveTabsState();
}

FReply SKIVPanel::OnTabClicked(TWeakPtr<FKIVChatTab> WeakTab)
{
    if (const TSharedPtr<FKIVChatTab> Tab = WeakTab.lock())
    {
        ActivateTab(Tab);
    }
    return FReply::Handled();
}

// Switches to an existing empty tab rather than adding another blank one. Only when no tab is
// empty is a fresh conversation created and appended.
void SKIVPanel::NewChat()
{
    for (const TSharedPtr<FKIVChatTab>& Tab : Tabs)
    {
        if (KIVEditor::IsEmptyChatTab(*Tab))
        {
            ActivateTab(Tab);
            return;
        }
    }
    FKIVConversation Fresh;
    KIVEditor::NewConversation(Fresh);
    const TSharedPtr<FKIVChatTab> Tab = MakeChatTab(Fresh, true);
    Tabs.push_back(Tab);
    ActivateTab(Tab);
}

bool SKIVPanel::IsReusableTab(const TSharedPtr<FKIVChatTab>& Tab) const
{
    // A tab may be replaced by an opened conversation only if it exists, is not the running task's
    // tab, and is empty.
    return Tab && Tab != RunningTab && KIVEditor::IsEmptyChatTab(*Tab);
}

// Activates an already open tab with the same id. Otherwise it loads the conversation and puts it
// in place of the first reusable tab, or appends it. A failed load changes nothing.
void SKIVPanel::OpenConversation(const FString& Id)
{
    for (const TSharedPtr<FKIVChatTab>& Tab : Tabs)
    {
        if (KIVEditor::SameConversationId(Tab->Conversation.id, Id))
        {
            ActivateTab(Tab);
            return;
        }
    }
    FKIVConversation Loaded;
    if (!KIVEditor::LoadConversation(Id, Loaded))
    {
        return;
    }
    const TSharedPtr<FKIVChatTab> Tab = MakeChatTab(Loaded, false);
    const auto Reusable = std::find_if(Tabs.begin(), Tabs.end(),
                                       [this](const TSharedPtr<FKIVChatTab>& Each) { return IsReusableTab(Each); });
    if (Reusable != Tabs.end())
    {
        *Reusable = Tab;
    }
    else
    {
        Tabs.push_back(Tab);
    }
    ActivateTab(Tab);
}

void SKIVPanel::RestoreTabs()
{
    TArray<FString> OpenIds;
    FString ActiveId;
    // Headless panels read no saved state, so they restore no ids.
    if (!bHeadless)
    {
        KIVEditor::ReadTabsState(OpenIds, ActiveId);
    }
    for (const FString& Id : OpenIds)
    {
        FKIVConversation Loaded;
        // Ids whose conversation fails to load are skipped without notice.
        if (KIVEditor::LoadConversation(Id, Loaded))
        {
            Tabs.push_back(MakeChatTab(Loaded, false));
        }
    }
    if (Tabs.empty())
    {
        FKIVConversation Fresh;
        KIVEditor::NewConversation(Fresh);
        Tabs.push_back(MakeChatTab(Fresh, true));
    }
    // Falls back to the first tab when no active id was saved or when it matches none of the
    // restored tabs. An example is an active blank chat that SaveTabsState left out of the open
    // list.
    TSharedPtr<FKIVChatTab> Shown = Tabs.front();
    for (const TSharedPtr<FKIVChatTab>& Tab : Tabs)
    {
        if (!ActiveId.empty() && KIVEditor::SameConversationId(Tab->Conversation.id, ActiveId))
        {
            Shown = Tab;
            break;
        }
    }
    ActivateTab(Shown);
}

void SKIVPanel::SaveTabsState() const
{
    if (bHeadless)
    {
        return;
    }
    TArray<FString> OpenIds;
    for (const TSharedPtr<FKIVChatTab>& Tab : Tabs)
    {
        // Tabs without turns are left out, so blank chats are not restored. The active id is still
        // written, even when it belongs to such a tab.
        if (!Tab->Conversation.turns.empty())
        {
            OpenIds.push_back(Tab->Conversation.id);
        }
    }
    KIVEditor::WriteTabsState(OpenIds, ActiveTab ? ActiveTab->Conversation.id : FString());
}

void SKIVPanel::TouchConversation(const TSharedPtr<FKIVChatTab>& Tab)
{
    // Skipped during replay, so replaying a conversation neither stamps a new updated time nor
    // saves it again.
    if (!Tab || bHeadless || bReplaying)
    {
        return;
    }
    Tab->Conversation.updated = FDateTime::UtcNow().ToIso8601();
    KIVEditor::SaveConversation(Tab->Conversation);
    SaveTabsState();
}

void SKIVPanel::CloseTab(const TSharedPtr<FKIVChatTab>& Tab)
{
    // The running task's tab cannot be closed while busy; its close button is also disabled then.
    if (!Tab || (bBusy && Tab == RunningTab))
    {
        return;
    }
    const auto Found = std::find(Tabs.begin(), Tabs.end(), Tab);
    if (Found == Tabs.end())
    {
        return;
    }
    const int32 Index = int32(Found - Tabs.begin());
    Tabs.erase(Found);
    // Closing the last tab leaves a fresh one behind, so Tabs is never empty after this.
    if (Tabs.empty())
    {
        FKIVConversation Fresh;
        KIVEditor::NewConversation(Fresh);
        Tabs.push_back(MakeChatTab(Fresh, true));
    }
    if (Tab == ActiveTab)
    {
        // Picks the tab that moved into the closed one's slot, or the new last tab. Closing index
        // 2 of three tabs leaves two and picks min(2, 1) = 1; closing index 0 picks the former
        // second tab, now at 0.
        ActivateTab(Tabs[std::min<int32>(Index, int32(Tabs.size()) - 1)]);
        return;
    }
    // Closing an inactive tab only redraws the strip and saves, which ActivateTab already does in
    // the other branch.
    RefreshTabStrip();
    SaveTabsState();
}

void SKIVPanel::RefreshTabStrip()
{
    if (!TabStripBox)
    {
        return;
    }
    // Entries are rebuilt from scratch. This is what updates the values each entry fixes when it
    // is built, such as its active look and whether its close button shows.
    TabStripBox->ClearChildren();
    for (const TSharedPtr<FKIVChatTab>& Tab : Tabs)
    {
        const TSharedRef<SWidget> Entry = MakeTabEntry(Tab);
        TabStripBox->AddSlot().AutoWidth().Padding(0.f, 0.f, 4.f, 0.f)[Entry];
        if (Tab == ActiveTab && TabStripScroll)
        {
            // Keeps the active tab in view when the strip overflows its scroll box.
            TabStripScroll->ScrollDescendantIntoView(Entry, false);
        }
    }
}

// bActive and the close button's visibility are fixed when the entry is built. Running state and
// title are read live through lambdas.
TSharedRef<SWidget> SKIVPanel::MakeTabEntry(const TSharedPtr<FKIVChatTab>& Tab)
{
    const bool bActive = Tab == ActiveTab;
    const TWeakPtr<FKIVChatTab> WeakTab = Tab;
    // RunningTab is compared with the pinned weak tab, so a destroyed tab never counts as running.
    const auto IsRunning = [this, WeakTab] { return bBusy && RunningTab && RunningTab == WeakTab.lock(); };
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    return SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Flat"))
        .ContentPadding(0.f)
        .ToolTipText(FText::FromString(KIVEditor::ConversationTitle(*Tab)))
        .OnClicked(FOnClicked::CreateLambda([WeakPanel, WeakTab] {
            const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
            return Panel ? Panel->OnTabClicked(WeakTab) : FReply::Handled();
        }))
        [
            SNew(SBorder)
            .BorderImage(bActive ? KIVEditor::SpaceBrush("Tab") : FAppStyle::GetBrush("NoBorder"))
            .Padding(FMargin(8.f, 4.f, 4.f, 4.f))
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                [
                    SNew(SBox)
                    .Visibility(TAttribute<EVisibility>::CreateLambda([bActive, IsRunning] {
                        // The dot shows on the active tab and on the running tab, and collapses on
                        // every other tab.
                        return bActive || IsRunning() ? EVisibility::Visible : EVisibility::Collapsed;
                    }))
                    [
                        MakeStatusDot([IsRunning] { return KIVEditor::ThemeColor(IsRunning() ? "FF4D5E" : "E58940"); },
                                      IsRunning, 10.f)
                    ]
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                [
                    SNew(SBox)
                    .MaxDesiredWidth(150.f)
                    [
                        SNew(STextBlock)
                        .Text(TAttribute<FText>::CreateLambda([WeakTab] {
                            const TSharedPtr<FKIVChatTab> Pinned = WeakTab.lock();
                            return FText::FromString(Pinned ? KIVEditor::ConversationTitle(*Pinned) : FString());
                        }))
                        .Font(KIVEditor::UiFont(9, false))
                        .ColorAndOpacity(KIVEditor::ThemeColor(bActive ? "EDEDED" : "A8A8A8"))
                        .OverflowPolicy(ETextOverflowPolicy::Ellipsis)
                    ]
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                [
                    SNew(SButton)
                    .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
                    .ContentPadding(2.f)
                    .ToolTipText(FText::FromString(KIVEditor::UiText("Close this tab (it stays in the history)",
                                                                     "Chiudi questa scheda (resta nella cronologia)")))
                    .Visibility(Tabs.size() >= 2 ? EVisibility::Visible : EVisibility::Collapsed)
                    .IsEnabled(TAttribute<bool>::CreateLambda([IsRunning] { return !IsRunning(); }))
                    .OnClicked(FOnClicked::CreateLambda([WeakPanel, WeakTab] {
                        const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
                        // Acts only while both the panel and the tab are still alive.
                        if (const TSharedPtr<FKIVChatTab> Pinned = WeakTab.lock(); Panel && Pinned)
                        {
                            Panel->CloseTab(Pinned);
                        }
                        return FReply::Handled();
                    }))
                    [
                        KIVEditor::MakeIcon("Icons.X", KIVEditor::ThemeColor("8A8A8A"), 9.f)
                    ]
                ]
            ]
        ];
}
