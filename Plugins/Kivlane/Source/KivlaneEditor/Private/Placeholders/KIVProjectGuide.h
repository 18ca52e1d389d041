#pragma once
// The project guide job: the project scan, the agent's writer prompt and the writer that lays the guide
// out and prints it. This build has none of them: the scan and the writer say so, unless a test supplies
// them through FKIVProjectGuideHooks.
#include "Core/CoreTypes.h"

// One guide job, held by the panel while the agent writes and the guide prints.
struct FKIVProjectGuide
{
    FString Provider;
    FString ProjectName;
};

namespace KIVGuide
{
    // Success flag, output path (empty when nothing was written) and the message for the user.
    using FOnGuideWritten = TFunction<void(bool bSuccess, const FString& Path, const FString& Message)>;
}

// StandIn::Hooks::Get<FKIVProjectGuideHooks>(): a scan and a writer a test hands to the panel.
struct FKIVProjectGuideHooks
{
    TFunction<bool(FKIVProjectGuide& Job, FString& OutError)> Scan;
    TFunction<void(const FKIVProjectGuide& Job, const FString& GuideText, const KIVGuide::FOnGuideWritten& Done)> Write;
};

namespace KIVGuide
{
    // False with the reason for the user when the project cannot be documented; true after it filled
    // the job's project name.
    bool ScanProject(FKIVProjectGuide& Job, const FString& Provider, FString& OutError);
    // The agent's documentation prompt for the job.
    FString BuildWriterPrompt(const FKIVProjectGuide& Job);
    // Writes the guide (an empty text: the guide from the scan) and calls Done once.
    void Write(const FKIVProjectGuide& Job, const FString& GuideText, const FOnGuideWritten& Done);
}
