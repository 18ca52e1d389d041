// Images attached to the next request: files copied into the project data folder, chosen in a file
// dialog, and forgotten again by their thumbnail's remove button.
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"
#include "Panel/KIVImageAttachments.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Platform/DesktopPlatform.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

#include <algorithm>

namespace
{
    // The filter is in the desktop dialog format: a description, then "|", then the patterns
    // separated by semicolons.
    constexpr const char* DialogFilter = "Images (*.png;*.jpg;*.jpeg;*.webp)|*.png;*.jpg;*.jpeg;*.webp";
}

// Uses one folder per conversation, named by the active tab's conversation id. With no active tab
// the folder is "misc".
FString SKIVPanel::AttachmentsDir() const
{
    return KIVEditor::ProjectDataDir("attachments/" + (ActiveTab ? ActiveTab->Conversation.id : FString("misc")));
}

bool SKIVPanel::AddImageAttachment(const FString& SourcePath, FString& OutError)
{
    // The count is checked first, so once the limit is reached a file is refused before its type
    // or size is looked at.
    if (int32(ImageAttachments.size()) >= KIVEditor::MaxImageAttachments)
    {
        OutError = KIVEditor::UiText("At most 5 images per request.", "Al massimo 5 immagini per richiesta.");
        return false;
    }
    // An empty result means the file is not an attachable image. Otherwise the extension is reused
    // in the copy's name.
    const FString Extension = KIVEditor::AttachableImageExtension(SourcePath);
    if (Extension.empty())
    {
        OutError = KIVEditor::UiText("Not a PNG, JPEG or WebP image under 10 MB: ",
                                     "Non \u00e8 un'immagine PNG, JPEG o WebP sotto i 10 MB: ") +
                   FPaths::GetCleanFilename(SourcePath);
        return false;
    }
    // Each copy gets a fresh GUID name in lower-case digits plus the extension. Attaching the same
    // file twice therefore gives two separate copies.
    const FString Destination = FPaths::Combine(AttachmentsDir(), Str::ToLower(FGuid::NewGuid().ToString(EGuidFormats::Digits)) + Extension);
    if (IFileManager::Get().Copy(Destination, SourcePath, true, true) != COPY_OK)
    {
        OutError = KIVEditor::UiText("Could not copy ", "Impossibile copiare ") + SourcePath;
        return false;
    }
    // The copy's path is stored, not the source's, so later changes to the original do not reach
    // the request.
    ImageAttachments.push_back(Destination);
    RefreshAttachmentStrip();
    return true;
}

void SKIVPanel::OpenAttachDialog()
{
    IDesktopPlatform* DesktopPlatform = FDesktopPlatformModule::Get();
    if (!DesktopPlatform)
    {
        return;
    }
    TArray<FString> Files;
    if (!DesktopPlatform->OpenFileDialog(nullptr, KIVEditor::UiText("Attach images", "Allega immagini"), FString(), FString(),
                                         DialogFilter, EFileDialogFlags::Multiple, Files))
    {
        return;
    }
    // Stops at the first file that fails. Files before it stay attached, the rest are not tried,
    // and only that one error is shown.
    for (const FString& File : Files)
    {
        FString Error;
        if (!AddImageAttachment(File, Error))
        {
            AppendNotice(Error);
            return;
        }
    }
}

// Path is taken by value because the strip rebuild destroys the button whose handler holds the
// string. The comparison ignores case and removes every matching entry.
FReply SKIVPanel::RemoveAttachment(FString Path)
{
    std::erase_if(ImageAttachments, [&Path](const FString& Attached) { return Str::EqualsIgnoreCase(Attached, Path); });
    RefreshAttachmentStrip();
    return FReply::Handled();
}

// Replaces both the text and the attachments. Paths are kept as given, not copied; entries whose
// file is missing, or that go past the limit, are dropped silently.
void SKIVPanel::PutRequestInComposer(const FString& Text, const TArray<FString>& ImagePaths)
{
    if (!ComposerBox)
    {
        return;
    }
    ComposerBox->SetText(FText::FromString(Text));
    ImageAttachments.clear();
    for (const FString& Path : ImagePaths)
    {
        if (int32(ImageAttachments.size()) < KIVEditor::MaxImageAttachments && FPaths::FileExists(Path))
        {
            ImageAttachments.push_back(Path);
        }
    }
    RefreshAttachmentStrip();
    // Focus comes first and then the caret moves to the end, so typing continues after the
    // restored text.
    FSlateApplication::Get().SetKeyboardFocus(ComposerBox, EFocusCause::SetDirectly);
    ComposerBox->GoTo(ETextLocation::EndOfDocument);
}
