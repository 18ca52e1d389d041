// Images in a transcript: the picture tiles of a request, of a change card and of a run's gallery. A click
// opens only real pictures.
#include "Bridge/KIVSettings.h"
#include "Core/Files/Paths.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVImageThumbnail.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVTranscriptActions.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWrapBox.h"

#include <algorithm>

namespace
{
    // Colour shared by the placeholder icon and the file name of a tile that has no picture.
    constexpr const char* FileHex = "9C9C9C";

    // The tile's height for a picture of the thumbnail's proportions, kept between 40 and 1.2 x Width
    // so a very tall or very flat picture does not take over the transcript.
    float TileHeight(const FKIVImageThumbnail& Thumbnail, float Width)
    {
        // Without a brush the tile is 0.6 times its width; at width 200 that is 120.
        if (!Thumbnail.Brush)
        {
            return Width * 0.6f;
        }
        // At width 200, a 1000x500 picture gives 100, and a 100x1000 picture gives 2000, which is
        // cut to 240. A 10000x100 picture gives 2, which is raised to 40. Taking the max with 1
        // keeps a zero width from dividing by zero.
        const float Height = Width * float(Thumbnail.Size.Y) / std::max(1.f, float(Thumbnail.Size.X));
        return std::max(40.f, std::min(Height, Width * 1.2f));
    }
}

// The thumbnail is loaded once, and the lambda's copy of the brush holds it for as long as the
// image widget lives. When there is no brush, the tile shows a file icon and the file name
// instead. Either way, a click passes the path to OpenTranscriptPicture.
TSharedRef<SWidget> SKIVPanel::MakeImageGallery(const FString& Path, float Width) const
{
    const FKIVImageThumbnail Thumbnail = KIVEditor::LoadImageThumbnail(Path);
    const FString Name = FPaths::GetCleanFilename(Path);
    const TSharedRef<SWidget> Picture =
        Thumbnail.Brush ? TSharedRef<SWidget>(SNew(SImage).Image_Lambda([Brush = Thumbnail.Brush] { return Brush.get(); }))
                        : TSharedRef<SWidget>(SNew(SVerticalBox)
                                              + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)
                                              [
                                                  KIVEditor::MakeIcon("Icons.OpenFile", KIVEditor::ThemeColor(FileHex), 20.f)
                                              ]
                                              + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.f, 4.f, 0.f, 0.f)
                                              [
                                                  SNew(STextBlock)
                                                  .Text(FText::FromString(Name))
                                                  .Font(KIVEditor::UiFont(8, false))
                                                  .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(FileHex)); })
                                              ]);
    const TSharedRef<SButton> Tile = SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Flat"))
        .ContentPadding(FMargin(0.f))
        .OnClicked_Lambda([Path] {
            KIVEditor::OpenTranscriptPicture(Path);
            return FReply::Handled();
        })
        [
            SNew(SBorder)
            .BorderImage(KIVEditor::SpaceBrush("Image"))
            .Padding(2.f)
            [
                SNew(SBox)
                .WidthOverride(Width)
                .HeightOverride(TileHeight(Thumbnail, Width))
                .HAlign(HAlign_Center)
                .VAlign(VAlign_Center)
                [
                    Picture
                ]
            ]
        ];
    // The tooltip is the file name followed by a line asking the user to click for full size, in
    // the current UI language.
    Tile->SetToolTipText(FText::FromString(Name + KIVEditor::UiText("\nClick to open it full size", "\nClic per aprirla a grandezza intera")));
    return Tile;
}

// Each call adds one wrapping strip of 200-wide tiles, placed after ClearRunHandles. An empty list
// or a missing timeline adds nothing.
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
