// "@" mentions in the composer: the catalogue, the query under the caret, the menu keys, the accepted
// token and the context block that resolves a request's mentions.
#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVMentionMatching.h"
#include "Panel/KIVMentionSources.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Input/Events.h"
#include "UI/Input/Keys.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

#include <algorithm>

namespace
{
    // Typing faster than this reuses the catalogue; new assets and actors show up after it.
    constexpr double CatalogueLifetimeSeconds = 30.0;
}

void SKIVPanel::RefreshMentionCatalogue()
{
    const double Now = FPlatformTime::Seconds();
    // A non-empty catalogue younger than the lifetime is reused; an empty one is collected again
    // on every call.
    if (!MentionCatalogue.empty() && Now - MentionCatalogueTime < CatalogueLifetimeSeconds)
    {
        return;
    }
    // The timestamp is taken before collecting, so the lifetime counts from the start of the
    // collection.
    MentionCatalogueTime = Now;
    MentionCatalogue = KIVEditor::CollectMentionCatalogue();
    // Sorted once per collection, so every MatchMentions call sees the same order.
    KIVEditor::SortMentionCatalogue(MentionCatalogue);
}

// The catalogue is refreshed first, so matching never runs on an expired list.
void SKIVPanel::FilterMentions(const FString& Query)
{
    RefreshMentionCatalogue();
    KIVEditor::MatchMentions(MentionCatalogue, Query, MentionMatches);
}

void SKIVPanel::UpdateMentionQuery()
{
    // Without the composer or the menu anchor nothing changes and the menu stays as it was.
    if (!ComposerBox || !MentionAnchor)
    {
        return;
    }
    const TArray<FString> Lines = KIVEditor::SplitComposerLines(ComposerBox->GetText().ToString());
    const FTextLocation Caret = ComposerBox->GetCursorLocation();
    FKIVMentionQuery Query;
    // The caret's line index is range-checked before Lines is indexed.
    const bool bLineExists = Caret.GetLineIndex() >= 0 && Caret.GetLineIndex() < int32(Lines.size());
    if (bLineExists && KIVEditor::FindMentionQuery(Lines[Caret.GetLineIndex()], Caret.GetOffset(), Query))
    {
        // The line and the "@" and caret columns are kept for AcceptMention, which splices the
        // token between them.
        MentionLine = Caret.GetLineIndex();
        MentionAtColumn = Query.AtColumn;
        MentionCaretColumn = Query.CaretColumn;
        FilterMentions(Query.Text);
        // Any change to the query sends the highlight and the page back to the start.
        MentionSelection = 0;
        MentionPage = 0;
        // A query with no matches falls through to the close below, as does a caret that is not in
        // a mention.
        if (!MentionMatches.empty())
        {
            RefreshMentionMenu();
            if (!MentionAnchor->IsOpen())
            {
                // The second argument false opens the menu without moving focus to it, so typing
                // stays in the composer.
                MentionAnchor->SetIsOpen(true, false);
            }
            return;
        }
    }
    if (MentionAnchor->IsOpen())
    {
        MentionAnchor->SetIsOpen(false);
    }
}

FReply SKIVPanel::OnComposerKeyDown(const FGeometry& /*Geometry*/, const FKeyEvent& KeyEvent)
{
    const FKey& Key = KeyEvent.GetKey();
    if (MentionAnchor && MentionAnchor->IsOpen() && !MentionMatches.empty())
    {
        // Rows is the number of rows on the current page, kept between 1 and a full page: 19
        // matches on page 2 with 8 per page gives 19 - 16 = 3.
        const int32 Rows = std::clamp(int32(MentionMatches.size()) - MentionPage * KIVEditor::MentionRowsPerPage, 1,
                                      KIVEditor::MentionRowsPerPage);
        if (Key == EKeys::Down || Key == EKeys::Up)
        {
            // Up adds Rows - 1 and wraps, which steps back one row: selection 0 with 3 rows
            // becomes 2; Down from 2 wraps to 0.
            MentionSelection = (MentionSelection + (Key == EKeys::Down ? 1 : Rows - 1)) % Rows;
            RefreshMentionMenu();
            return FReply::Handled();
        }
        if (Key == EKeys::Enter || Key == EKeys::Tab)
        {
            // Page and page-relative selection give the absolute index AcceptMention expects.
            AcceptMention(MentionPage * KIVEditor::MentionRowsPerPage + MentionSelection);
            return FReply::Handled();
        }
        if (Key == EKeys::Escape)
        {
            MentionAnchor->SetIsOpen(false);
            return FReply::Handled();
        }
    }
    // While the menu is open with matches, Enter accepts a mention instead; otherwise Enter
    // submits, and Shift+Enter stays unhandled so the text box receives it.
    if (Key == EKeys::Enter && !KeyEvent.IsShiftDown())
    {
        SubmitRequest();
        return FReply::Handled();
    }
    return FReply::Unhandled();
}

void SKIVPanel::AcceptMention(int32 Index)
{
    // An index outside the matches, or a missing composer, leaves the text untouched.
    if (Index < 0 || Index >= int32(MentionMatches.size()) || !ComposerBox)
    {
        return;
    }
    const FKIVMentionTarget Target = MentionMatches[Index];
    const FString Token = KIVEditor::MentionToken(Target.Label);
    // The token maps to the chosen target for BuildMentionContext; accepting the same token again
    // replaces the earlier target.
    MentionTargets[Token] = Target;
    TArray<FString> Lines = KIVEditor::SplitComposerLines(ComposerBox->GetText().ToString());
    if (MentionLine >= 0 && MentionLine < int32(Lines.size()))
    {
        // The splice happens only if the remembered line still exists; the text is rewritten
        // either way.
        KIVEditor::SpliceMention(Lines[MentionLine], MentionAtColumn, MentionCaretColumn, Token);
    }
    ComposerBox->SetText(FText::FromString(Str::Join(Lines, "\n")));
    // The caret goes to the line of the "@", past the spliced token, measured with Utf8::Length.
    ComposerBox->GoTo(FTextLocation(MentionLine, MentionAtColumn + Utf8::Length(Token) + 2));
    if (MentionAnchor)
    {
        MentionAnchor->SetIsOpen(false);
    }
    // Focus returns to the composer so typing continues there after a click or a key accepts the
    // row.
    FSlateApplication::Get().SetKeyboardFocus(ComposerBox, EFocusCause::SetDirectly);
}

void SKIVPanel::StartMention()
{
    if (!ComposerBox)
    {
        return;
    }
    const FString Text = ComposerBox->GetText().ToString();
    // MentionStartFor chooses what is appended to the current text to begin a mention.
    ComposerBox->SetText(FText::FromString(Text + KIVEditor::MentionStartFor(Text)));
    // The caret moves to the end so UpdateMentionQuery finds the query just appended and opens the
    // menu.
    ComposerBox->GoTo(ETextLocation::EndOfDocument);
    FSlateApplication::Get().SetKeyboardFocus(ComposerBox, EFocusCause::SetDirectly);
    UpdateMentionQuery();
}

FString SKIVPanel::BuildMentionContext(const FString& RequestText)
{
    // A word resolves first to a target accepted in this composer, then to the first catalogue
    // entry whose label or token equals it ignoring case; otherwise it stays unresolved.
    return KIVEditor::MentionContextBlock(RequestText, [this](const FString& Word, FKIVMentionTarget& OutTarget) {
        if (const auto Found = MentionTargets.find(Word); Found != MentionTargets.end())
        {
            OutTarget = Found->second;
            return true;
        }
        // This refresh can collect the catalogue again when it is empty or expired.
        RefreshMentionCatalogue();
        for (const FKIVMentionTarget& Entry : MentionCatalogue)
        {
            if (Str::EqualsIgnoreCase(Entry.Label, Word) || Str::EqualsIgnoreCase(KIVEditor::MentionToken(Entry.Label), Word))
            {
                OutTarget = Entry;
                return true;
            }
        }
        return false;
    });
}
