// The rows of the changes list and what they do: show a file, compare it with its copy from before
// the AI, keep the change (recorded with the file's stamp, so a later edit lists it again) or put it
// back; and the keep-all and undo-all operations of the whole list.
#include "Bridge/KIVSettings.h"
#include "Context/KIVConversations.h"
#include "Core/Text/Str.h"
#include "Panel/KIVChangeRowCache.h"
#include "Panel/KIVChatTab.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Framework/Dialogs/MessageDialog.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // The icon name and the hex tint that a row uses for one change kind.
    struct FKindLook
    {
        const char* IconName;
        const char* IconHex;
    };

    // Added is a green plus, Deleted a red delete icon, and every other kind falls through to the
    // yellow edit icon.
    FKindLook KindLook(EKIVCheckpointChangeKind Kind)
    {
        switch (Kind)
        {
        case EKIVCheckpointChangeKind::Added:
            return {"Icons.Plus", "3DD68C"};
        case EKIVCheckpointChangeKind::Deleted:
            return {"Icons.Delete", "FF6B6B"};
        default:
            return {"Icons.Edit", "F5C542"};
        }
    }

    // For a changed file this shows the asset class when it is known (for example "Blueprint") and
    // the word "changed" otherwise.
    FString KindLabel(const FKIVCheckpointChange& Change)
    {
        switch (Change.Kind)
        {
        case EKIVCheckpointChangeKind::Added:
            return KIVEditor::UiText("new", "nuovo");
        case EKIVCheckpointChangeKind::Deleted:
            return KIVEditor::UiText("deleted", "eliminato");
        default:
            return Change.AssetClass.empty() ? KIVEditor::UiText("changed", "modificato") : Change.AssetClass;
        }
    }

    // The flat, borderless look of a link or a file name.
    const FButtonStyle& BorderlessButtonStyle()
    {
        return FAppStyle::GetWidgetStyle<FButtonStyle>("SimpleButton");
    }
}

// A text-only link button. When it is disabled, the label is drawn in a fixed grey whatever
// ColorHex is, so the requested colour shows only while the link can be clicked.
TSharedRef<SButton> SKIVPanel::MakeLinkButton(const FString& Label, const FString& ToolTip, const FOnClicked& OnClicked,
                                              const FString& ColorHex, bool bEnabled) const
{
    return SNew(SButton)
        .ButtonStyle(&BorderlessButtonStyle())
        .ContentPadding(FMargin(2.f, 0.f))
        .Cursor(EMouseCursor::Hand)
        .IsEnabled(bEnabled)
        .ToolTipText(FText::FromString(ToolTip))
        .OnClicked(OnClicked)
        [
            SNew(STextBlock)
            .Text(FText::FromString(Label))
            .Font(KIVEditor::UiFont(9, false))
            .ColorAndOpacity(KIVEditor::ThemeColor(bEnabled ? ColorHex : FString("7A7A7A")))
        ];
}

namespace
{
    // Builds one row: kind icon, file name (which reveals the asset), kind and location text, a
    // view-diff link, and keep and undo buttons. Look carries the change together with state
    // worked out beforehand: alternate background, whether undo is allowed, and any refusal
    // reason.
    TSharedRef<SWidget> BuildChangeRow(SKIVPanel& Panel, const FKIVChangeRowLook& Look)
    {
        // One copy per row, shared by its click handlers: the list may be rebuilt before they run.
        const TSharedRef<const FKIVCheckpointChange> Shared = MakeShared<const FKIVCheckpointChange>(Look.Change);
        // This reference points into the shared copy, so it stays valid while the row is being
        // built.
        const FKIVCheckpointChange& Change = *Shared;
        const bool bAdded = Change.Kind == EKIVCheckpointChangeKind::Added;
        // A deleted file has nothing to reveal or compare, so both the name button and the diff
        // link are disabled for it.
        const bool bPresent = Change.Kind != EKIVCheckpointChangeKind::Deleted;
        // The tooltip gives the guard's refusal reason when there is one; otherwise it says what
        // undo will do: delete the file if it was added, restore it if not.
        const FString UndoTip = !Look.Refusal.empty() ? Look.Refusal
            : bAdded ? KIVEditor::UiText("Undo: delete the new file", "Annulla: elimina il file nuovo")
                     : KIVEditor::UiText("Undo: put it back as before the AI", "Annulla: rimettilo com'era prima dell'AI");
        const FKindLook KindIcon = KindLook(Change.Kind);
        // Shows the package name when the change has one and the file path otherwise; the full
        // path is always in the row's tooltip.
        const FString Location = Change.PackageName.empty() ? Change.Path : Change.PackageName;

        return SNew(SBorder)
            .BorderImage(KIVEditor::SpaceBrush(Look.bAltBackground ? "RowAlt" : "Row"))
            .Padding(FMargin(8.f, 4.f))
            .ToolTipText(FText::FromString(Change.Path))
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 6.f, 0.f)
                [
                    KIVEditor::MakeIcon(KindIcon.IconName, KIVEditor::ThemeColor(KindIcon.IconHex), 13.f)
                ]
                + SHorizontalBox::Slot().FillWidth(1.f)
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                    [
                        SNew(SBox).MaxDesiredWidth(170.f)
                        [
                            SNew(SButton)
                            .ButtonStyle(&BorderlessButtonStyle())
                            .ContentPadding(FMargin(0.f))
                            .Cursor(EMouseCursor::Hand)
                            .IsEnabled(bPresent)
                            .ToolTipText(FText::FromString(KIVEditor::UiText("Show it in the Content Browser",
                                                                             "Mostralo nel Content Browser")))
                            .OnClicked(FOnClicked::CreateLambda([Shared] {
                                Shared->Reveal();
                                return FReply::Handled();
                            }))
                            [
                                SNew(STextBlock)
                                .Text(FText::FromString(Change.Label))
                                .Font(KIVEditor::UiFont(9, true))
                                .ColorAndOpacity(KIVEditor::ThemeColor("6AA8F0"))
                                .OverflowPolicy(ETextOverflowPolicy::Ellipsis)
                            ]
                        ]
                    ]
                    + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                    [
                        SNew(STextBlock)
                        .Text(FText::FromString(" \u00b7 " + KindLabel(Change) + " \u00b7 " + Location))
                        .Font(KIVEditor::UiFont(8, false))
                        .ColorAndOpacity(KIVEditor::ThemeColor("7A7A7A"))
                        .OverflowPolicy(ETextOverflowPolicy::Ellipsis)
                    ]
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(6.f, 0.f, 2.f, 0.f)
                [
                    Panel.MakeLinkButton(KIVEditor::UiText("view diff", "vedi diff"),
                                         bAdded ? KIVEditor::UiText("New file: opens it", "File nuovo: lo apre")
                                                : KIVEditor::UiText("Compare with the copy taken before the AI",
                                                                    "Confronta con la copia fatta prima dell'AI"),
                                         FOnClicked::CreateLambda([Shared] {
                                             // For an added file the link opens the file, since
                                             // there is no earlier copy to compare with.
                                             Shared->OpenDiff();
                                             return FReply::Handled();
                                         }),
                                         "6AA8F0", bPresent)
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                [
                    SNew(SButton)
                    .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
                    .ToolTipText(FText::FromString(KIVEditor::UiText("Keep this change", "Tieni questa modifica")))
                    .OnClicked(FOnClicked::CreateLambda([&Panel, Shared] {
                        // The handler passes the shared copy rather than an element of
                        // ListedChanges, because KeepChange refreshes and rebuilds that list.
                        Panel.KeepChange(*Shared);
                        return FReply::Handled();
                    }))
                    [
                        KIVEditor::MakeIcon("Icons.Check", KIVEditor::ThemeColor("3DD68C"), 13.f)
                    ]
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                [
                    SNew(SButton)
                    .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
                    .IsEnabled(Look.bCanUndo)
                    .ToolTipText(FText::FromString(UndoTip))
                    .OnClicked(FOnClicked::CreateLambda([&Panel, Shared] {
                        // Undo asks for confirmation only when the panel is not headless. The
                        // button itself is disabled while a task runs or when CanRevert refused.
                        Panel.RejectChange(*Shared, !Panel.bHeadless);
                        return FReply::Handled();
                    }))
                    [
                        KIVEditor::MakeIcon("KIV.Undo", KIVEditor::ThemeColor(Look.Refusal.empty() ? "FF6B6B" : "5E5E5E"), 13.f)
                    ]
                ]
            ];
    }
}

// Recreates the list's rows from ListedChanges through a row cache attached to the list box. Begin
// gets the current style, palette and language; FindOrBuild calls BuildChangeRow only when no
// cached row fits the look; End closes the pass. Begin comes before every FindOrBuild and End
// after them all.
void SKIVPanel::RebuildChangeRows()
{
    // Does nothing until BuildChangesView has created the list box.
    if (!ChangesListBox)
    {
        return;
    }
    ChangesListBox->ClearChildren();
    FKIVChangeRowCache& Rows = FKIVChangeRowCache::Of(ChangesListBox);
    Rows.Begin(FKIVChangeRowSetting{KIVEditor::GetSpaceStyle(), KIVEditor::bLightPalette, KIVEditor::IsItalianUi()});
    for (size_t Index = 0; Index < ListedChanges.size(); ++Index)
    {
        FKIVChangeRowLook Look;
        Look.Change = ListedChanges[Index];
        // Odd indexes get the alternate background: rows 0, 2 and 4 use Row, rows 1, 3 and 5 use
        // RowAlt.
        Look.bAltBackground = Index % 2 == 1;
        // CanRevert also fills Refusal, which the row shows as the undo tooltip.
        Look.bCanUndo = Look.Change.CanRevert(Look.Refusal) && !bBusy;
        // The builder captures Look by reference, which is valid only during this FindOrBuild
        // call, inside this iteration.
        ChangesListBox->AddSlot().AutoHeight()
        [
            Rows.FindOrBuild(Look, [this, &Look] { return BuildChangeRow(*this, Look); })
        ];
    }
    Rows.End();
}

// Records the change's after-stamp under its path in the active conversation's decisions, then
// refreshes the list so the row disappears. It does nothing without an active tab.
void SKIVPanel::KeepChange(const FKIVCheckpointChange& Change)
{
    if (!ActiveTab)
    {
        return;
    }
    // The decisions are keyed by path, so a new decision for a path replaces the older one.
    ActiveTab->Conversation.decisions[Change.Path] = Change.AfterStamp;
    TouchConversation(ActiveTab);
    RefreshChanges();
}

// Records every listed change in one pass, then touches the conversation and refreshes once. With
// nothing listed, it still touches and refreshes.
FReply SKIVPanel::KeepAllChanges()
{
    if (!ActiveTab)
    {
        return FReply::Handled();
    }
    for (const FKIVCheckpointChange& Change : ListedChanges)
    {
        ActiveTab->Conversation.decisions[Change.Path] = Change.AfterStamp;
    }
    TouchConversation(ActiveTab);
    RefreshChanges();
    return FReply::Handled();
}

namespace
{
    // An undo's outcome belongs to the conversation the user is looking at, even while a task of
    // another tab writes its output there: that task keeps its own target afterwards.
    void AppendNoticeToActiveTab(SKIVPanel& Panel, const FString& Text)
    {
        // The task's own target is saved here and restored right after the notice, so its later
        // output still goes to its own tab.
        const TSharedPtr<FKIVChatTab> TaskTab = Panel.Task.Tab;
        Panel.Task.Tab = Panel.ActiveTab;
        Panel.AppendNotice(Text);
        Panel.Task.Tab = TaskTab;
    }
}

// Reverts one change and returns whether the revert succeeded. Any message from Revert is posted
// to the active tab, success or not, and the list is refreshed either way.
bool SKIVPanel::RejectChange(const FKIVCheckpointChange& Change, bool bAsk)
{
    FString Message;
    const bool bReverted = Change.Revert(bAsk, Message);
    if (!Message.empty())
    {
        AppendNoticeToActiveTab(*this, Message);
    }
    RefreshChanges();
    return bReverted;
}

// Undoes every listed change, after an optional yes/no dialog, and returns the number undone. It
// returns 0 when the list is empty or the answer is not Yes.
int32 SKIVPanel::UndoAllChanges(bool bAsk)
{
    const int32 Listed = int32(ListedChanges.size());
    if (Listed == 0)
    {
        return 0;
    }
    if (bAsk)
    {
        const FString Question = Str::Printf(
            KIVEditor::UiText("Undo all %d AI changes of this conversation? The files go back to how they were before the "
                              "tasks; new assets are deleted. Unsaved changes to these assets are lost.",
                              "Annullare tutte le %d modifiche dell'AI in questa chat? I file tornano com'erano prima dei "
                              "task; i nuovi asset vengono eliminati. Le modifiche non salvate di questi asset vanno perse.")
                .c_str(),
            Listed);
        // Any answer other than Yes, closing the dialog included, cancels without touching a file.
        if (FMessageDialog::Open(EAppMsgType::YesNo, FText::FromString(Question)) != EAppReturnType::Yes)
        {
            return 0;
        }
    }
    int32 Undone = 0;
    TArray<FString> Failures;
    // Loops over a copy, so the loop does not depend on ListedChanges staying the same while files
    // are being reverted.
    for (const FKIVCheckpointChange& Change : TArray<FKIVCheckpointChange>(ListedChanges))
    {
        FString Message;
        // Changes the guard refuses are reported with their label and reason. Revert is called
        // without asking, since the user confirmed once for the whole list.
        if (!Change.CanRevert(Message))
        {
            Failures.push_back(Change.Label + ": " + Message);
        }
        else if (Change.Revert(false, Message))
        {
            ++Undone;
        }
        else
        {
            Failures.push_back(Message);
        }
    }
    // Example: with 3 listed, 2 reverted and 1 refused, the notice reads "Undid 2 of 3 changes."
    // followed by one line per failure.
    FString Summary = Str::Printf(KIVEditor::UiText("Undid %d of %d changes.", "Annullate %d modifiche su %d.").c_str(),
                                  Undone, Listed);
    for (const FString& Failure : Failures)
    {
        Summary += "\n" + Failure;
    }
    AppendNoticeToActiveTab(*this, Summary);
    // Refreshes once, after all the reverts.
    RefreshChanges();
    return Undone;
}
