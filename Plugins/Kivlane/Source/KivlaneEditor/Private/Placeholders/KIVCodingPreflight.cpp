/*
 * Answers the coding preflight and the outcome record without running anything. Both check session
 * health first and return the EDITOR_RESTART_REQUIRED error when a restart is required; otherwise
 * they report success with every argument ignored.
 */
#include "KIVCoding.h"

#include "Core/Json/JsonObject.h"
#include "KIVSessionHealth.h"

namespace
{
    // bWithVerdict adds "executed" and "stage", so the preflight error has the same fields as its
    // success verdict. The outcome record's error carries only success, code and message.
    TSharedPtr<FJsonObject> RestartRequired(bool bWithVerdict)
    {
        TSharedPtr<FJsonObject> Answer = MakeShared<FJsonObject>();
        Answer->SetBoolField("success", false);
        if (bWithVerdict)
        {
            Answer->SetBoolField("executed", false);
            Answer->SetStringField("stage", "preflight");
        }
        Answer->SetStringField("error_code", "EDITOR_RESTART_REQUIRED");
        Answer->SetStringField("error_message", KIVSessionHealth::RestartMessage());
        return Answer;
    }
}

namespace KIVCoding
{
    TSharedPtr<FJsonObject> Preflight(const FString&, const TArray<FString>&, bool)
    {
        if (KIVSessionHealth::RequiresRestart())
        {
            return RestartRequired(true);
        }
        // The verdict says preflight passed but "executed" stays false: nothing was run.
        TSharedPtr<FJsonObject> Verdict = MakeShared<FJsonObject>();
        Verdict->SetBoolField("success", true);
        Verdict->SetBoolField("executed", false);
        Verdict->SetStringField("stage", "preflight");
        return Verdict;
    }

    TSharedPtr<FJsonObject> RecordOutcome(const FString&, bool, const FString&)
    {
        if (KIVSessionHealth::RequiresRestart())
        {
            return RestartRequired(false);
        }
        TSharedPtr<FJsonObject> Answer = MakeShared<FJsonObject>();
        Answer->SetBoolField("success", true);
        return Answer;
    }
}
