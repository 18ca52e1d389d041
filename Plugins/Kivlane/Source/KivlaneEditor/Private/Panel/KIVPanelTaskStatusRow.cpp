// The status row under a turn's answer: a dot that pulses in the working colour while the task runs
// and then shows how it ended, and the task's progress line; both follow the run view live.
#include "Panel/KIVEndStateColor.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/STextBlock.h"

TSharedRef<SWidget> SKIVPanel::MakeTaskStatusRow(const TSharedPtr<FKIVRunView>& View) const
{
    const auto IsRunning = [View] { return View->EndState == KIVRunEnd::None; };
    const auto DotColor = [View, IsRunning] {
        return IsRunning() ? KIVEditor::ThemeColor(KIVEditor::AccentHex) : KIVEditor::EndStateColor(uint8(View->EndState));
    };
    return SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
        [
            MakeStatusDot(DotColor, IsRunning, 12.f)
        ]
        + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center).Padding(4.f, 0.f, 0.f, 0.f)
        [
            SNew(STextBlock)
            .Text_Lambda([this, View] { return FText::FromString(TaskProgressText(View)); })
            .Font(KIVEditor::UiFont(8, false))
            .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::DimHex)); })
        ];
}
