#include "Panel/KIVComposerLayout.h"

#include <algorithm>

namespace KIVEditor
{
    float ComposerMinHeight(double PanelHeight)
    {
        return PanelHeight < 620.0 ? 32.f : 44.f;
    }

    float ComposerMaxHeight(double PanelHeight)
    {
        return float(std::clamp(PanelHeight * 0.12, 64.0, 120.0));
    }

    EKIVSendFace ChooseSendFace(bool bBusy, bool bRunningTabShown, bool bHasText, bool bHasImages)
    {
        if (bBusy)
        {
            if (!bHasText)
            {
                return bRunningTabShown ? EKIVSendFace::Stop : EKIVSendFace::Idle;
            }
            return EKIVSendFace::Queue;
        }
        return bHasText || bHasImages ? EKIVSendFace::Send : EKIVSendFace::Idle;
    }
}
