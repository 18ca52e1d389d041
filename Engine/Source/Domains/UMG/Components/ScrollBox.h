#pragma once
// UScrollBox: children one below the other in a scrolling list, clipped to the box.
#include "Domains/UMG/Components/PanelWidget.h"

class UScrollBox : public UPanelWidget
{
    DECLARE_UCLASS(UScrollBox, UPanelWidget)

protected:
    TSharedRef<SWidget> RebuildWidget() override;
};
