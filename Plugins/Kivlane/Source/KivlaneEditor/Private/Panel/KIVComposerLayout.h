#pragma once
// The composer's rules that follow the panel's state at every paint: the request box's height range
// and the send button's face.
#include "Core/CoreTypes.h"

// Stop: the running task is shown and the box is empty. Queue: a task runs and the box has text.
// Send: the request can be sent. Idle: nothing to send (disabled).
enum class EKIVSendFace : uint8
{
    Stop,
    Queue,
    Send,
    Idle,
};

namespace KIVEditor
{
    // The request box's height range for a panel PanelHeight px high: a low panel keeps a smaller box.
    float ComposerMinHeight(double PanelHeight);
    float ComposerMaxHeight(double PanelHeight);
    EKIVSendFace ChooseSendFace(bool bBusy, bool bRunningTabShown, bool bHasText, bool bHasImages);
    // "✎ Plan vN → vN+1": the plan a request would revise.
    FString PlanRevisionChipText(int32 PlanVersion);
}
