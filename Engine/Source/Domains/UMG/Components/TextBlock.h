#pragma once
// UTextBlock: a line of text in a font of the widget toolkit, drawn by a UI text block.
#include "Core/Text/Text.h"
#include "Domains/UMG/Components/Widget.h"
#include "UI/Fonts/SlateFontInfo.h"

class UTextBlock : public UWidget
{
    DECLARE_UCLASS(UTextBlock, UWidget)
public:
    void SetText(const FText& InText) { Text = InText; }
    const FText& GetText() const { return Text; }
    void SetFont(const FSlateFontInfo& InFont) { Font = InFont; }
    const FSlateFontInfo& GetFont() const { return Font; }

    FText Text;

protected:
    TSharedRef<SWidget> RebuildWidget() override;

private:
    FSlateFontInfo Font{"Regular", 24.f};
};
