/*
 * Reports whether this process can draw pictures at all, and writes a rendered widget target out
 * as a PNG file.
 */
#include "Context/KIVPictureOutput.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Misc/App.h"
#include "Core/Misc/GlobalFlags.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Rendering/WidgetRenderer.h"

namespace KIVEditor
{
    bool CanDrawPictures()
    {
        return FSlateApplication::IsInitialized() && FApp::CanEverRender() && !IsRunningCommandlet() &&
               !IsRunningDedicatedServer();
    }

    bool WritePicturePng(const FWidgetRenderTarget& Target, const FString& PngPath)
    {
        TArray<uint8> Png;
        // The chain stops at the first failure: the folder is made first, then the export, then
        // the atomic save, so a failed export writes no file.
        return IFileManager::Get().MakeDirectory(FPaths::GetPath(PngPath), true) && Target.ExportToPNG(Png) &&
               FFileHelper::SaveArrayToFileAtomic(Png, PngPath);
    }
}
