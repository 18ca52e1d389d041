/*
 * Answers the settings and update pages for a build without self-update, the C++ agent, the test
 * runner or the Blender bridge installer. Only RestartEditor acts on the editor.
 */
#include "Placeholders/KIVSettingsPageServices.h"

#include "Bridge/KIVSettings.h"
#include "Core/Async/TaskGraph.h"
#include "Core/Json/JsonObject.h"
#include "Editor/Engine/UnrealEdMisc.h"
#include "Generation/KIVBlenderInstalls.h"

namespace KIVEditor
{
    int32 UpdateState()
    {
        // 0 is the "no update running" state of the numbering in the header.
        return 0;
    }

    FString UpdateStatusText()
    {
        return UiText("Updates are not available in this build of Kivlane.",
                      "Gli aggiornamenti non sono disponibili in questa build di Kivlane.");
    }

    FString LatestVersionText()
    {
        return FString();
    }

    FString RequiredMinimumVersion()
    {
        return FString();
    }

    void StartUpdateCheck()
    {
    }

    void RestartEditor()
    {
        // The false argument asks the engine not to warn before restarting.
        FUnrealEdMisc::Get().RestartEditor(false);
    }

    TArray<TSharedPtr<FJsonObject>> ListRecentTestRuns(int32)
    {
        return {};
    }

    TSharedPtr<FJsonObject> GetCppAgentStatus()
    {
        // Callers read a null status the same as modules that cannot be read.
        return nullptr;
    }

    TArray<FString> ListCppChanges(bool)
    {
        return {};
    }

    void OpenCppChangeReview(const FString&)
    {
    }

    void ResetCppFailures(const FString&)
    {
    }

    void InstallBlenderBridge(const FKIVBlenderInstall&, TFunction<void(bool bOk, const FString& Message)> Done)
    {
        const FString Message = UiText("The Blender bridge is not available in this build of Kivlane.",
                                       "Il collegamento con Blender non \u00e8 disponibile in questa build di Kivlane.");
        // The answer is posted to the game thread, so Done runs there whatever thread calls this.
        // Done is moved into the task and the message is copied, so both outlive this call.
        AsyncTask(ENamedThreads::GameThread, [Done = std::move(Done), Message] { Done(false, Message); });
    }
}
