#pragma once
// The files one finished agent run touched: those whose stamp differs between the run's before.json
// and after.json. Refreshing the changes list asks for every run of a conversation each time, so the
// answer of a finished run is kept and reused until either inventory changes. Game thread only.
#include "Core/CoreTypes.h"

struct FKIVRunTouch
{
    FString Path;
    bool bHadBefore = false;
    FString BeforeStamp;
    // Empty when the run left the file absent.
    FString AfterStamp;
};

namespace KIVEditor
{
    // False for a run without both inventories (not started, or still running). The touched files come
    // in inventory order: before.json's, then the ones after.json adds.
    bool ReadRunTouchedFiles(const FString& RunDir, TArray<FKIVRunTouch>& OutTouched);
}
