/*
 * Runs the project guide's scan and write through test hooks when a test has supplied them.
 * Otherwise it refuses both with the not-available message in the interface language.
 */
#include "Placeholders/KIVProjectGuide.h"

#include "Bridge/KIVSettings.h"
#include "Core/Hooks/Hooks.h"

namespace
{
    FString NotAvailable()
    {
        return KIVEditor::UiText("The project guide is not available in this build of Kivlane.",
                                 "La guida del progetto non \u00e8 disponibile in questa build di Kivlane.");
    }
}

namespace KIVGuide
{
    bool ScanProject(FKIVProjectGuide& Job, const FString& Provider, FString& OutError)
    {
        // The provider is stored before the hook is consulted, so the job keeps it even when the
        // scan is refused.
        Job.Provider = Provider;
        const FKIVProjectGuideHooks& Hooks = StandIn::Hooks::Get<FKIVProjectGuideHooks>();
        if (Hooks.Scan)
        {
            // The hook's result and error pass through unchanged; filling the job's project name
            // is left to the hook.
            return Hooks.Scan(Job, OutError);
        }
        OutError = NotAvailable();
        return false;
    }

    // Never reached in this build: the scan refuses first.
    FString BuildWriterPrompt(const FKIVProjectGuide&)
    {
        return NotAvailable();
    }

    void Write(const FKIVProjectGuide& Job, const FString& GuideText, const FOnGuideWritten& Done)
    {
        const FKIVProjectGuideHooks& Hooks = StandIn::Hooks::Get<FKIVProjectGuideHooks>();
        if (Hooks.Write)
        {
            Hooks.Write(Job, GuideText, Done);
            return;
        }
        // Done is called here once, synchronously, with an empty path, since nothing was written.
        Done(false, FString(), NotAvailable());
    }
}
