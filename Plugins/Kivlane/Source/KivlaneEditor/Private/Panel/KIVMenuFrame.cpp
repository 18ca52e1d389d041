/*
 * Builds the two pieces every drop-down menu of the panel shares: a fixed-width frame with the
 * themed "Menu" background and padding around the content, and a small dim bold section heading.
 */
#include "Panel/KIVMenuFrame.h"

#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/STextBlock.h"

namespace KIVEditor
{
    TSharedRef<SWidget> MakeMenuFrame(const TSharedRef<SWidget>& Content, float Width)
    {
        return SNew(SBox)
            .WidthOverride(Width)
            [
                SNew(SBorder)
                .BorderImage(SpaceBrush("Menu"))
                .Padding(3.f)
                [
                    Content
                ]
            ];
    }

    TSharedRef<SWidget> MakeMenuHeading(const FString& Text)
    {
        // The colour is read through a lambda each time it is queried, so the heading follows a
        // change of the theme's dim colour without being rebuilt.
        return SNew(SBox)
            .Padding(FMargin(10.f, 6.f, 10.f, 2.f))
            [
                SNew(STextBlock)
                .Text(FText::FromString(Text))
                .Font(UiFont(8, true))
                .ColorAndOpacity_Lambda([] { return FSlateColor(ThemeColor(DimHex)); })
            ];
    }
}
