// Assets and actors dropped on the composer become "@" mentions, as if chosen from the mention menu,
// and are noted as recently dropped for the editor context.
#include "Context/KIVRecentAssets.h"
#include "Core/Text/Str.h"
#include "Panel/KIVMentionMatching.h"
#include "Panel/KIVMentionSources.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Input/DragAndDrop.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

namespace
{
    // The line the editor context lists for a dropped item.
    FString RecentAssetLine(const FKIVMentionTarget& Target)
    {
        return Target.bIsActor ? Str::Printf("%s (%s) actor %s", Target.Label.c_str(), Target.ClassName.c_str(), Target.Path.c_str())
                               : Str::Printf("%s (%s)", Target.Path.c_str(), Target.ClassName.c_str());
    }

    // The toolkit does not update hover while something is dragged, so the pointer is also tested
    // against the composer's last geometry.
    bool IsOverComposer(const SWidget& Composer, const FDragDropEvent& DragDropEvent)
    {
        return Composer.IsHovered() || Composer.GetCachedGeometry().IsUnderLocation(DragDropEvent.GetScreenSpacePosition());
    }
}


FReply SKIVPanel::OnDragOver(const FGeometry& /*MyGeometry*/, const FDragDropEvent& DragDropEvent)
{
    const bool bAccepts = ComposerBox && IsOverComposer(*ComposerBox, DragDropEvent) &&
                          !KIVEditor::MentionTargetsFromDrag(DragDropEvent).empty();
    return bAccepts ? FReply::Handled() : FReply::Unhandled();
}

FReply SKIVPanel::OnDrop(const FGeometry& /*MyGeometry*/, const FDragDropEvent& DragDropEvent)
{
    const TArray<FKIVMentionTarget> Targets = KIVEditor::MentionTargetsFromDrag(DragDropEvent);
    if (Targets.empty() || !ComposerBox || !IsOverComposer(*ComposerBox, DragDropEvent))
    {
        return FReply::Unhandled();
    }
    FString Text = ComposerBox->GetText().ToString();
    TArray<FString> RecentLines;
    for (const FKIVMentionTarget& Target : Targets)
    {
        const FString Token = KIVEditor::MentionToken(Target.Label);
        MentionTargets[Token] = Target;
        Text += KIVEditor::MentionStartFor(Text) + Token + " ";
        RecentLines.push_back(RecentAssetLine(Target));
    }
    ComposerBox->SetText(FText::FromString(Text));
    ComposerBox->GoTo(ETextLocation::EndOfDocument);
    FSlateApplication::Get().SetKeyboardFocus(ComposerBox, EFocusCause::SetDirectly);
    KIVEditor::NoteRecentAssets(RecentLines);
    return FReply::Handled();
}
