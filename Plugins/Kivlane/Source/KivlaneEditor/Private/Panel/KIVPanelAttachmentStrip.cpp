// The attach menu of the composer and the strip of attached images above the request box.
#include "Bridge/KIVSettings.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVImageThumbnail.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SOverlay.h"
#include "UI/Widgets/SWrapBox.h"

namespace
{
    // Side of the square, in layout units, that every thumbnail is fitted into.
    constexpr float ThumbnailBox = 56.f;
    constexpr const char* FileIconHex = "9C9C9C";
    constexpr const char* RemoveIconHex = "E0E0E0";

    // When the file cannot be loaded as a thumbnail, a file icon is shown instead so the
    // attachment stays visible and removable.
    TSharedRef<SWidget> MakeThumbnailImage(const FString& Path)
    {
        const FKIVImageThumbnail Thumbnail = KIVEditor::LoadImageThumbnail(Path);
        if (!Thumbnail.Brush)
        {
            return KIVEditor::MakeIcon("Icons.OpenFile", KIVEditor::ThemeColor(FileIconHex), 18.f);
        }
        // Scaled down to fit the square; the brush keeps the thumbnail alive while the image shows it.
        const double Scale = std::min(1.0, ThumbnailBox / std::max(Thumbnail.Size.X, Thumbnail.Size.Y));
        // Images are never scaled up. A 40 by 30 image keeps its size because 56/40 is above 1; a
        // 224 by 112 image gets a scale of 0.25 and shows as 56 by 28.
        return SNew(SBox)
            .WidthOverride(float(Thumbnail.Size.X * Scale))
            .HeightOverride(float(Thumbnail.Size.Y * Scale))
            [
                SNew(SImage).Image_Lambda([Brush = Thumbnail.Brush] { return Brush.get(); })
            ];
    }
}

// Builds two options in a menu frame 260 wide: choose image files, or capture the active viewport.
// Picking an option runs the matching panel method.
TSharedRef<SWidget> SKIVPanel::MakeAttachMenu()
{
    const TSharedRef<SVerticalBox> Options = SNew(SVerticalBox);
    Options->AddSlot().AutoHeight()[MakeMenuOption(
        KIVEditor::UiText("Add images\u2026", "Aggiungi immagini\u2026"),
        KIVEditor::UiText("PNG, JPEG or WebP \u00b7 up to 5, 10 MB each", "PNG, JPEG o WebP \u00b7 fino a 5, 10 MB l'una"), false,
        [this] { OpenAttachDialog(); }, AttachCombo, "Icons.OpenFile", true)];
    Options->AddSlot().AutoHeight()[MakeMenuOption(
        KIVEditor::UiText("Capture viewport", "Cattura viewport"),
        KIVEditor::UiText("A picture of the active level viewport", "Un'immagine della viewport del livello attiva"), false,
        [this] { CaptureViewport(); }, AttachCombo, "EditorViewport.CamSpeedSetting", true)];
    return KIVEditor::MakeMenuFrame(Options, 260.f);
}

// Rebuilds the whole strip from ImageAttachments on every call, so adding or removing one image
// reloads every thumbnail. With an empty list the strip holds only an empty wrap box. If the strip
// widget has not been built yet, the call does nothing.
void SKIVPanel::RefreshAttachmentStrip()
{
    if (!AttachmentStrip)
    {
        return;
    }
    AttachmentStrip->ClearChildren();
    // Uses 6-unit gaps both ways. UseAllottedSize makes the thumbnails wrap onto new rows at the
    // panel's width.
    const TSharedRef<SWrapBox> Wrap = SNew(SWrapBox).InnerSlotPadding(FVector2D(6.0, 6.0)).UseAllottedSize(true);
    for (const FString& Path : ImageAttachments)
    {
        // Each remove button holds its own thumbnail's Path by value, so it removes the right
        // image. The overlay places it over the thumbnail's top-right corner.
        const TSharedRef<SButton> Remove = SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
            .ContentPadding(FMargin(2.f))
            .OnClicked_Lambda([this, Path] { return RemoveAttachment(Path); })
            [
                SNew(SBorder)
                .BorderImage(KIVEditor::SpaceBrush("Menu"))
                .Padding(2.f)
                [
                    KIVEditor::MakeIcon("Icons.X", KIVEditor::ThemeColor(RemoveIconHex), 8.f)
                ]
            ];
        Remove->SetToolTipText(FText::FromString(KIVEditor::UiText("Remove", "Rimuovi")));
        Wrap->AddSlot()
        [
            SNew(SOverlay)
            + SOverlay::Slot()
            [
                SNew(SBorder)
                .BorderImage(KIVEditor::SpaceBrush("Image"))
                .Padding(2.f)
                [
                    SNew(SBox).WidthOverride(ThumbnailBox).HeightOverride(ThumbnailBox).HAlign(HAlign_Center).VAlign(VAlign_Center)
                    [
                        MakeThumbnailImage(Path)
                    ]
                ]
            ]
            + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top)
            [
                Remove
            ]
        ];
    }
    // AutoHeight makes the strip only as tall as its rows of thumbnails.
    AttachmentStrip->AddSlot().AutoHeight()[Wrap];
}
