/*
 * Pure functions that size the request box and choose the send button's face from the panel's
 * state.
 */
#include "Panel/KIVComposerLayout.h"

#include "Core/Text/Str.h"
#include "Bridge/KIVSettings.h"

#include <algorithm>

namespace KIVEditor
{
    float ComposerMinHeight(double PanelHeight)
    {
        return PanelHeight < 620.0 ? 32.f : 44.f;
    }

    float ComposerMaxHeight(double PanelHeight)
    {
        // Twelve percent of the panel, held between 64 and 120: 400 px gives 64, 800 px gives 96.
        return float(std::clamp(PanelHeight * 0.12, 64.0, 120.0));
    }

    EKIVSendFace ChooseSendFace(bool bBusy, bool bRunningTabShown, bool bHasText, bool bHasImages)
    {
        if (bBusy)
        {
            // While busy, text queues regardless of images; an empty box offers Stop only on the
            // running tab.
            if (!bHasText)
            {
                return bRunningTabShown ? EKIVSendFace::Stop : EKIVSendFace::Idle;
            }
            return EKIVSendFace::Queue;
        }
        return bHasText || bHasImages ? EKIVSendFace::Send : EKIVSendFace::Idle;
    }

    FString PlanRevisionChipText(int32 PlanVersion)
    {
        return Str::Printf("\u270e %s v%d \u2192 v%d", UiText("Plan", "Piano").c_str(), PlanVersion, PlanVersion + 1);
    }
}
