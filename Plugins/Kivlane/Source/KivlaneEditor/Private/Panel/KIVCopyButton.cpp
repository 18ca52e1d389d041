/*
 * Builds the shared copy-to-clipboard icon button, styled from the plug-in's style set when that
 * set defines an "Icon" button style.
 */
#include "Panel/KIVCopyButton.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "UI/Platform/PlatformApplicationMisc.h"
#include "UI/Styling/SlateStyleSet.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"

namespace
{
    const FButtonStyle& CopyButtonStyle()
    {
        const TSharedPtr<FSlateStyleSet>& Style = KIVEditor::GetSpaceStyle();
        // Falls back to the default button style when the space style is not loaded or lacks
        // "Icon", so the button still draws.
        return Style && Style->HasWidgetStyle<FButtonStyle>("Icon") ? KIVEditor::SpaceButtonStyle("Icon")
                                                                     : FButtonStyle::GetDefault();
    }
}

namespace KIVEditor
{
    TSharedRef<SButton> MakeCopyButton(const FString& TextToCopy, const FString& ToolTip)
    {
        return SNew(SButton)
            .ButtonStyle(&CopyButtonStyle())
            .ToolTipText(FText::FromString(ToolTip))
            .OnClicked(FOnClicked::CreateLambda([TextToCopy] {
                FPlatformApplicationMisc::ClipboardCopy(TextToCopy);
                return FReply::Handled();
            }))
            [
                MakeIcon("Icons.Clipboard", ThemeColor(MutedHex), 14.f)
            ];
    }
}
