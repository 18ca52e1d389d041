// A picture of the active level viewport, saved as a PNG in the attachments folder and attached.
#include "Bridge/KIVSettings.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Time/DateTime.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Viewport/Viewport.h"
#include "Panel/KIVImageAttachments.h"
#include "Panel/SKIVPanel.h"

#include <string>

namespace
{
    // The capture's file, named by the second it was taken. A second capture within that second gets
    // "-2" and so on: the first file may already belong to a sent request, whose picture must not change.
    FString FreeCapturePath(const FString& Dir)
    {
        const FString Stem = FPaths::Combine(Dir, "viewport-" + FDateTime::Now().ToString("%Y%m%d-%H%M%S"));
        FString Path = Stem + ".png";
        for (int32 Suffix = 2; FPaths::FileExists(Path); ++Suffix)
        {
            Path = Stem + "-" + std::to_string(Suffix) + ".png";
        }
        return Path;
    }
}

bool SKIVPanel::CaptureViewport()
{
    FViewport* Viewport = GEditor ? GEditor->GetActiveViewport() : nullptr;
    if (!Viewport || Viewport->GetSizeXY().X == 0)
    {
        AppendNotice(KIVEditor::UiText("No level viewport to capture.", "Nessuna viewport del livello da catturare."));
        return false;
    }
    Viewport->Draw(GEditor->GetEditorWorldContext().World(), false);
    TArray<FColor> Pixels;
    if (!Viewport->ReadPixels(Pixels) || Pixels.empty())
    {
        AppendNotice(KIVEditor::UiText("The viewport could not be captured.", "Impossibile catturare la viewport."));
        return false;
    }
    for (FColor& Pixel : Pixels)
    {
        Pixel.A = 255;
    }
    const FIntPoint Size = Viewport->GetSizeXY();
    TArray<uint8> Png;
    const FString Path = FreeCapturePath(AttachmentsDir());
    if (!FImageUtils::PNGCompressImageArray(Size.X, Size.Y, Pixels, Png) || !FFileHelper::SaveArrayToFile(Png, Path))
    {
        AppendNotice(KIVEditor::UiText("Could not save the capture.", "Impossibile salvare la cattura."));
        return false;
    }
    if (int32(ImageAttachments.size()) >= KIVEditor::MaxImageAttachments)
    {
        return false;
    }
    ImageAttachments.push_back(Path);
    RefreshAttachmentStrip();
    return true;
}
