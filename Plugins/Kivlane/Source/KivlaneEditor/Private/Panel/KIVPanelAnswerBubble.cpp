// The final answer under a task's timeline and its copy row.
#include "Bridge/KIVSettings.h"
#include "Panel/KIVCopyButton.h"
#include "Panel/KIVMessageBlocks.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Fonts/SlateFontInfo.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Colour of the side bar and the label of an answer that did not complete.
    constexpr const char* AmberHex = "FFB224";

    FString CopyAnswerToolTip()
    {
        return KIVEditor::UiText("Copy the answer", "Copia la risposta");
    }
}

// A single copy button at the left that copies the full answer text.
TSharedRef<SWidget> SKIVPanel::BuildAnswerCopyRow(const FString& Answer)
{
    return SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[KIVEditor::MakeCopyButton(Answer, CopyAnswerToolTip())];
}

TSharedRef<SWidget> SKIVPanel::BuildAnswerBubble(const FString& Text, bool bOk) const
{
    // A successful answer is the message blocks followed by the copy row.
    if (bOk)
    {
        return SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()[KIVEditor::BuildMessageBlocks(Text)]
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 2.f, 0.f, 0.f)[BuildAnswerCopyRow(Text)];
    }
    // A failed answer gets an amber side bar and a "did not complete" label with the copy button
    // on its right. The same message blocks appear below. Only this label is computed through a
    // lambda on each read; the other texts are fixed when built.
    const FLinearColor Amber = KIVEditor::ThemeColor(AmberHex);
    return SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth().Padding(0.f, 2.f, 10.f, 2.f)
        [
            SNew(SBox).WidthOverride(3.f)[SNew(SImage).Image(KIVEditor::SpaceBrush("Bar")).ColorAndOpacity(Amber)]
        ]
        + SHorizontalBox::Slot().FillWidth(1.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                [
                    SNew(STextBlock)
                    .Text_Lambda([] { return FText::FromString(KIVEditor::UiText("DID NOT COMPLETE", "NON COMPLETATO")); })
                    .Font(KIVEditor::UiFont(8, true))
                    .ColorAndOpacity(Amber)
                ]
                + SHorizontalBox::Slot().AutoWidth()[KIVEditor::MakeCopyButton(Text, CopyAnswerToolTip())]
            ]
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 4.f, 0.f, 0.f)[KIVEditor::BuildMessageBlocks(Text)]
        ];
}
