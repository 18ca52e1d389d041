/*
 * Decides whether a file can be attached as an image by checking its content-derived MIME type and
 * its size, and gives the extension it will carry.
 */
#include "Panel/KIVImageAttachments.h"

#include "Core/Files/FileManager.h"
#include "Runner/KIVAgentInput.h"
#include "Runner/KIVProviderExecutables.h"

namespace KIVEditor
{
    FString AttachableImageExtension(const FString& Path)
    {
        const FString Mime = ImageMimeType(Path);
        const int64 Size = IFileManager::Get().FileSize(Path);
        if (Mime.empty() || Size < 1 || Size > MaxImageBytes)
        {
            return FString();
        }
        return Mime == "image/png" ? ".png" : Mime == "image/jpeg" ? ".jpg" : ".webp";
    }
}
