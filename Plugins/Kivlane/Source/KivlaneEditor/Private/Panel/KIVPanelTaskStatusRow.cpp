// The status row under a turn's answer: a dot that pulses while the run works and the turn's
// progress text.
#include "Panel/KIVRunView.h"
#include "Panel/KIVTheme.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/STextBlock.h"

TSharedRef<SWidget> SKIVPanel::MakeTaskStatusRow(const TSharedPtr<FKIVRunView>& View) const
{
    const TSharedRef<STextBlock> Text = MakeSecondaryText(FString(), 8);
    Text->SetText(TAttribute<FText>::CreateLambda([this, View] { return FText::FromString(TaskProgressText(View)); }));
    return SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 6.f, 0.f)
        [
            MakeStatusDot([View] { return KIVEditor::ThemeColor(View->EndState == KIVRunEnd::None ? KIVEditor::AccentHex : KIVEditor::DimHex); },
                          [View] { return View->EndState == KIVRunEnd::None; }, 12.f)
        ]
        + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)[Text];
}
