// Images in a transcript: the thumbnails of a request and of a finished tool call. This build shows
// each image by its file name; the scaled picture is not drawn. A click opens only real pictures.
#include "Core/Files/Paths.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVTranscriptActions.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWrapBox.h"

TSharedRef<SWidget> SKIVPanel::MakeImageGallery(const FString& Path, float Width) const
{
    const FString Name = FPaths::GetCleanFilename(Path);
    return SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Flat"))
        .ContentPadding(FMargin(0.f))
        .ToolTipText(FText::FromString(Name + KIVEditor::UiText("\nClick to open it full size", "\nClic per aprirla a grandezza intera")))
        .OnClicked_Lambda([Path] {
            KIVEditor::OpenTranscriptPicture(Path);
            return FReply::Handled();
        })
        [
            SNew(SBox)
            .WidthOverride(Width)
            .HeightOverride(Width * 0.6f)
            .HAlign(HAlign_Center)
            .VAlign(VAlign_Center)
            [
                SNew(SVerticalBox)
                + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)[KIVEditor::MakeIcon("Icons.File", KIVEditor::ThemeColor(KIVEditor::MutedHex), 20.f)]
                + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.f, 4.f, 0.f, 0.f)[MakeSecondaryText(Name, 8)]
            ]
        ];
}

void SKIVPanel::AppendRunImages(const TArray<FString>& Paths)
{
    if (Paths.empty() || !Task.RunTimeline)
    {
        return;
    }
    ClearRunHandles();
    const TSharedRef<SWrapBox> Strip = SNew(SWrapBox).InnerSlotPadding(FVector2D(8.0, 8.0)).UseAllottedSize(true);
    for (const FString& Path : Paths)
    {
        Strip->AddSlot()[MakeImageGallery(Path, 200.f)];
    }
    Task.RunTimeline->AddSlot().AutoHeight().Padding(0.f, 4.f)[Strip];
}
