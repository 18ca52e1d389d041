// The "@" mention menu: a heading, one page of at most 8 matches, and a footer to page through them.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVMentionMatching.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

#include <algorithm>

namespace
{
    // Theme colours for the row's name, its class line and its icons, resolved through ThemeColor.
    constexpr const char* LabelHex = "E6E6E6";
    constexpr const char* ClassHex = "7A7A7A";
    constexpr const char* ChevronHex = "9C9C9C";

    // The editor's icon of the asset's class, the package icon for a class it does not know.
    FString MentionIconName(const FKIVMentionTarget& Target)
    {
        // Actors take the place-actors icon whatever their class.
        if (Target.bIsActor)
        {
            return "Icons.PlaceActors";
        }
        // ClassIcon.<ClassName> is used only when FindFirstObject finds a UClass of that name; any
        // other class name falls back to the package icon.
        return FindFirstObject<UClass>(Target.ClassName) ? "ClassIcon." + Target.ClassName : FString("Icons.Package");
    }

    // The colour is bound through a lambda that Slate evaluates on paint, so a theme change shows
    // without rebuilding the row.
    TSharedRef<STextBlock> MakeColoredText(const FString& Text, int32 Size, bool bBold, const char* Hex)
    {
        return SNew(STextBlock)
            .Text(FText::FromString(Text))
            .Font(KIVEditor::UiFont(Size, bBold))
            .ColorAndOpacity_Lambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
    }
}

// Rebuilds the whole list on each call: heading, the current page's rows, then the paging footer
// when there is one.
void SKIVPanel::RefreshMentionMenu()
{
    // Before the list widget exists there is nothing to fill.
    if (!MentionList)
    {
        return;
    }
    MentionList->ClearChildren();
    MentionList->AddSlot().AutoHeight()[KIVEditor::MakeMenuHeading(
        KIVEditor::UiText("CONTEXT \u00b7 ASSETS, LEVELS, ACTORS", "CONTESTO \u00b7 ASSET, LIVELLI, ATTORI"))];
    const int32 Count = int32(MentionMatches.size());
    // First is the absolute index of the page's top row; with MentionRowsPerPage at 8, page 2
    // starts at 16 and shows 16 to 23, fewer if Count ends sooner.
    const int32 First = MentionPage * KIVEditor::MentionRowsPerPage;
    for (int32 Index = First; Index < First + KIVEditor::MentionRowsPerPage && Index < Count; ++Index)
    {
        const FKIVMentionTarget& Target = MentionMatches[Index];
        // Actors get an "actor ·" prefix before their class, other targets show the class alone.
        const FString ClassLine = Target.bIsActor ? KIVEditor::UiText("actor \u00b7 ", "attore \u00b7 ") + Target.ClassName : Target.ClassName;
        MentionList->AddSlot().AutoHeight()
        [
            SNew(SButton)
            .ButtonStyle(&FAppStyle::GetWidgetStyle<FButtonStyle>("SimpleButton"))
            .ContentPadding(FMargin(0.f))
            .OnClicked_Lambda([this, Index] {
                // A click accepts by absolute index into MentionMatches, not by the row's place on
                // the page.
                AcceptMention(Index);
                return FReply::Handled();
            })
            [
                SNew(SBorder)
                .BorderImage(KIVEditor::SpaceBrush(Index - First == MentionSelection ? "Selected" : "Background"))
                .Padding(FMargin(8.f, 4.f))
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 6.f, 0.f)
                    [
                        KIVEditor::MakeIcon(MentionIconName(Target), KIVEditor::ThemeColor(ChevronHex), 14.f)
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 6.f, 0.f)
                    [
                        SNew(SBox).MaxDesiredWidth(150.f)[MakeColoredText(Target.Label, 9, true, LabelHex)]
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                    [
                        MakeColoredText(ClassLine, 8, false, ClassHex)
                    ]
                ]
            ]
        ];
    }
    // An empty footer means no paging row at all, and the menu ends after the last match row.
    const FString Footer = KIVEditor::MentionPageFooter(MentionPage, Count);
    if (Footer.empty())
    {
        return;
    }
    // Paging moves MentionPage by Step, puts the highlight back on the page's first row and
    // rebuilds the menu.
    const auto Turn = [this](int32 Step) {
        MentionPage += Step;
        MentionSelection = 0;
        RefreshMentionMenu();
        return FReply::Handled();
    };
    // The left chevron is enabled only past the first page, the right one only while matches
    // remain beyond this page: First 16 with 8 rows and Count 24 gives 24 < 24, so it is disabled.
    MentionList->AddSlot().AutoHeight().Padding(FMargin(8.f, 4.f))
    [
        SNew(SHorizontalBox)
        + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)[MakeColoredText(Footer, 8, false, ClassHex)]
        + SHorizontalBox::Slot().AutoWidth()
        [
            SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
            .IsEnabled(MentionPage > 0)
            .OnClicked_Lambda([Turn] { return Turn(-1); })
            [KIVEditor::MakeIcon("Icons.ChevronLeft", KIVEditor::ThemeColor(ChevronHex), 12.f)]
        ]
        + SHorizontalBox::Slot().AutoWidth()
        [
            SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
            .IsEnabled(First + KIVEditor::MentionRowsPerPage < Count)
            .OnClicked_Lambda([Turn] { return Turn(1); })
            [KIVEditor::MakeIcon("Icons.ChevronRight", KIVEditor::ThemeColor(ChevronHex), 12.f)]
        ]
    ];
}
