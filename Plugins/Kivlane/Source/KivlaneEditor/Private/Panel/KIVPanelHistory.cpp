// The History and Pinned menus of the header, built anew from the stored conversations at each opening.
#include "Core/Time/Clock.h"
#include "Core/Time/DateTime.h"
#include "Core/Text/Str.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVProviderLabel.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Cap on listed rows: conversations after the sixtieth in the order LoadConversations returns
    // are left out of the menu.
    constexpr int32 MaxHistoryRows = 60;
    constexpr float MenuWidth = 320.f;
    constexpr float HistoryMaxHeight = 440.f;

    // Parses a stored ISO 8601 time, shifts it by the clock's local offset and formats it as
    // day/month hour:minute. Text that does not parse gives an empty string, so the subtitle's
    // middle field is then blank rather than wrong.
    FString UpdatedLocalText(const FString& Updated)
    {
        FDateTime Time;
        if (!FDateTime::ParseIso8601(Updated, Time))
        {
            return FString();
        }
        return (Time + FClock::Get().LocalOffset()).ToString("%d/%m %H:%M");
    }

    // Adds the grey explanatory line that stands in for an empty list.
    void AddEmptyLine(const TSharedRef<SVerticalBox>& Box, const TSharedRef<SWidget>& Text)
    {
        Box->AddSlot().AutoHeight().Padding(10.f, 4.f, 10.f, 8.f)[Text];
    }
}

// Reads every stored conversation again at each call. It lists at most MaxHistoryRows of them
// below a heading, inside a scroll box capped at 440 units of height. Each row is bound to
// HistoryCombo as its menu.
TSharedRef<SWidget> SKIVPanel::BuildHistoryMenu()
{
    const TArray<FKIVConversation> Conversations = KIVEditor::LoadConversations();
    TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    Box->AddSlot().AutoHeight()[KIVEditor::MakeMenuHeading(KIVEditor::UiText("HISTORY", "CRONOLOGIA"))];
    // With no conversations only the message is added; the loop below then runs zero times.
    if (Conversations.empty())
    {
        AddEmptyLine(Box, MakeSecondaryText(KIVEditor::UiText("No conversations yet in this project.",
                                                              "Ancora nessuna conversazione in questo progetto."), 9));
    }
    // Stops at whichever comes first, the end of the list or the row cap.
    for (int32 Index = 0; Index < int32(Conversations.size()) && Index < MaxHistoryRows; ++Index)
    {
        Box->AddSlot().AutoHeight().Padding(2.f, 1.f)[MakeHistoryRow(Conversations[Index], HistoryCombo)];
    }
    return KIVEditor::MakeMenuFrame(SNew(SBox).MaxDesiredHeight(HistoryMaxHeight)[SNew(SScrollBox) + SScrollBox::Slot()[Box]],
                                    MenuWidth);
}

// The top option pins or unpins the active conversation. Below it, every stored pinned
// conversation is listed with no cap and no scroll box. The option is enabled only when the active
// tab has at least one turn; otherwise its subtitle asks for a request first.
TSharedRef<SWidget> SKIVPanel::BuildPinnedMenu()
{
    // Same guard that TogglePinnedActive applies, so a disabled option and an ignored toggle
    // always agree.
    const bool bHasRequest = ActiveTab && !ActiveTab->Conversation.turns.empty();
    const bool bPinned = ActiveTab && ActiveTab->Conversation.pinned;
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    Box->AddSlot().AutoHeight().Padding(2.f)
    [
        MakeMenuOption(bPinned ? KIVEditor::UiText("Unpin this conversation", "Togli questa chat dalle fissate")
                               : KIVEditor::UiText("Pin this conversation", "Fissa questa chat"),
                       bHasRequest ? FString() : KIVEditor::UiText("Send a request first", "Prima invia una richiesta"),
                       false,
                       [WeakPanel] {
                           if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                           {
                               Panel->TogglePinnedActive();
                           }
                       },
                       TWeakPtr<SMenuAnchor>(PinnedCombo), bPinned ? "Icons.Unpinned" : "Icons.Pinned",
                       bHasRequest)
    ];
    Box->AddSlot().AutoHeight()[KIVEditor::MakeMenuHeading(KIVEditor::UiText("PINNED", "FISSATE"))];
    bool bAnyPinned = false;
    // Pinned state is read from storage, not from the open tabs, so the list matches what the
    // history holds.
    for (const FKIVConversation& Conversation : KIVEditor::LoadConversations())
    {
        if (Conversation.pinned)
        {
            bAnyPinned = true;
            Box->AddSlot().AutoHeight().Padding(2.f, 1.f)[MakeHistoryRow(Conversation, PinnedCombo)];
        }
    }
    // The hint is added only when the loop found no pinned conversation.
    if (!bAnyPinned)
    {
        AddEmptyLine(Box, MakeSecondaryText(KIVEditor::UiText("Pinned conversations stay at the top of the history.",
                                                              "Le chat fissate restano in cima alla cronologia."), 9));
    }
    return KIVEditor::MakeMenuFrame(Box, MenuWidth);
}

// Ignored with no active tab or an empty conversation. Otherwise it flips the pin flag and passes
// the tab to TouchConversation.
void SKIVPanel::TogglePinnedActive()
{
    if (!ActiveTab || ActiveTab->Conversation.turns.empty())
    {
        return;
    }
    ActiveTab->Conversation.pinned = !ActiveTab->Conversation.pinned;
    TouchConversation(ActiveTab);
}

// Builds one row: a menu option that opens the conversation by id, and a delete button. Both
// lambdas capture the id by value, so the row does not keep a reference to the passed
// conversation.
TSharedRef<SWidget> SKIVPanel::MakeHistoryRow(const FKIVConversation& Conversation, const TSharedPtr<SComboButton>& Menu)
{
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const TWeakPtr<SComboButton> WeakMenu = Menu;
    const FString Id = Conversation.id;
    // An empty title is shown as Untitled.
    const FString Title = Conversation.title.empty() ? KIVEditor::UiText("Untitled", "Senza titolo") : Conversation.title;
    const int32 Requests = int32(Conversation.turns.size());
    // The singular form is used only for exactly one request; zero uses the plural.
    const FString RequestWord = Requests == 1 ? KIVEditor::UiText("request", "richiesta")
                                              : KIVEditor::UiText("requests", "richieste");
    // Joins provider label, local update time and request count with middle dots, for example
    // "label · 29/09 12:00 · 3 requests".
    const FString Subtitle = Str::Printf("%s \u00b7 %s \u00b7 %d %s",
                                         KIVEditor::ProviderLabel(Conversation.provider).c_str(),
                                         UpdatedLocalText(Conversation.updated).c_str(), Requests, RequestWord.c_str());
    // Marks the row of the conversation that is open in the active tab.
    const bool bSelected = ActiveTab && KIVEditor::SameConversationId(ActiveTab->Conversation.id, Id);
    return SNew(SHorizontalBox)
        + SHorizontalBox::Slot().FillWidth(1.f)
        [
            MakeMenuOption(Title, Subtitle, bSelected,
                           [WeakPanel, Id] {
                               if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                               {
                                   Panel->OpenConversation(Id);
                               }
                           },
                           TWeakPtr<SMenuAnchor>(Menu), Conversation.pinned ? "Icons.Pinned" : "Icons.Comment", true)
        ]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
        [
            SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
            .IsEnabled(TAttribute<bool>::CreateLambda([WeakPanel, Id] {
                // Read at each paint, so the button greys out while the conversation's run is live
                // and turns back on when it ends.
                const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
                return Panel && Panel->CanDeleteConversation(Id);
            }))
            .ToolTipText(FText::FromString(KIVEditor::UiText("Delete from the history (the runs' journals and checkpoints stay)",
                                                             "Elimina dalla cronologia (restano i registri e i checkpoint dei task)")))
            .OnClicked(FOnClicked::CreateLambda([WeakPanel, Id, WeakMenu] {
                if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                {
                    // The weak menu is passed so DeleteConversation can act on the menu the row
                    // sits in.
                    Panel->DeleteConversation(Id, WeakMenu);
                }
                return FReply::Handled();
            }))
            [
                KIVEditor::MakeIcon("Icons.Delete", KIVEditor::ThemeColor("8A8A8A"), 13.f)
            ]
        ];
}

// Refuses only when a request is running and the running tab holds this conversation. A
// conversation open in another, idle tab, or any conversation while nothing runs, can be deleted.
bool SKIVPanel::CanDeleteConversation(const FString& Id) const
{
    return !(bBusy && RunningTab && KIVEditor::SameConversationId(RunningTab->Conversation.id, Id));
}
