/*
 * Builds a window that lists a diff text line by line, each line in a monospaced text block
 * coloured by its leading characters, inside a vertical scroll box nested in a horizontal one, and
 * hands the window to the Slate application to show without waiting for it to close.
 */
#include "Context/KIVDiffWindow.h"

#include "Context/KIVLineDiff.h"
#include "Core/Math/Color.h"
#include "Core/Text/Str.h"
#include "Core/Text/Text.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    struct FLineColour
    {
        std::string_view Lead;
        const char* Hex;
    };
    // Tested in order; the first lead that matches colours the line.
    constexpr FLineColour LineColours[] = {{"+", "7EE2A8"}, {"-", "FF8A8A"}, {"@@", "8AB4F8"}, {"", "C8C8C8"}};
    constexpr float FontSize = 9.0f;
    constexpr float Padding = 8.0f;
    const FVector2D ClientSize(900.0, 640.0);

    // Header lines such as "---" and "+++" match the "-" and "+" rows. The last row's empty lead
    // matches any line, so every line that starts with no other lead takes that row's colour.
    FLinearColor ColourOf(const FString& Line)
    {
        for (const FLineColour& Row : LineColours)
        {
            if (Line.starts_with(Row.Lead))
            {
                return FLinearColor::FromSRGBColor(FColor::FromHex(Row.Hex));
            }
        }
        return FLinearColor::White;
    }
}

namespace KIVEditor
{
    TSharedPtr<SWindow> ShowDiffWindow(const FString& Title, const FString& DiffText)
    {
        // Returns before any widget is built, so callers must handle null.
        if (!FSlateApplication::IsInitialized())
        {
            return nullptr;
        }
        TSharedRef<SVerticalBox> Lines = SNew(SVerticalBox);
        for (const FString& Line : SplitDiffLines(DiffText))
        {
            // An empty line is shown as a single space so that a blank diff line still takes up a
            // row.
            Lines->AddSlot().AutoHeight()[SNew(STextBlock)
                                              .Text(FText::FromString(Line.empty() ? FString(" ") : Line))
                                              .Font(FCoreStyle::GetDefaultFontStyle("Mono", FontSize))
                                              .ColorAndOpacity(FSlateColor(ColourOf(Line)))];
        }
        // The outer scroll box scrolls sideways for long lines, and the inner one scrolls down
        // through many lines.
        TSharedRef<SWindow> Window =
            SNew(SWindow)
                .Title(FText::FromString(Title))
                .ClientSize(ClientSize)[SNew(SBorder)
                                            .BorderImage(FAppStyle::GetBrush("Brushes.Panel"))
                                            .Padding(FMargin(Padding))[SNew(SScrollBox).Orientation(Orient_Horizontal) +
                                                                       SScrollBox::Slot()[SNew(SScrollBox) +
                                                                                          SScrollBox::Slot()[Lines]]]];
        // The second argument shows the window at once, and the call returns without blocking.
        FSlateApplication::Get().AddWindow(Window, true);
        return Window;
    }
}
