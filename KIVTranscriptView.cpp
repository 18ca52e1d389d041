#include "Panel/KIVTranscriptView.h"

#include "Panel/KIVRunView.h"

void FKIVTranscriptView::AddTurn(const FKIVRunView& View)
{
    Cards.insert(Cards.end(), View.Steps.begin(), View.Steps.end());
    StepLists.insert(StepLists.end(), View.Groups.begin(), View.Groups.end());
}

namespace KIVEditor
{
    void CollapseTranscriptItems(const TSharedPtr<FKIVTranscriptView>& View)
    {
        if (!View)
        {
            return;
        }
        for (const TSharedPtr<FKIVRunStep>& Card : View->Cards)
        {
            Card->bExpanded = false;
        }
        for (const TSharedPtr<FKIVActivityGroup>& List : View->StepLists)
        {
            List->bExpanded = false;
        }
    }
}
