/*
 * Backs the services core's calls into subsystems with empty start, stop and cache-reset bodies.
 * Each of the three registry tools returns one condensed JSON failure built by the shared helper
 * below, and the tools differ only in key names, code and subject.
 */
#include "Placeholders/KIVServicesPlaceholders.h"

#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"

namespace
{
    // {"success": false, <CodeKey>: Code, <MessageKey>: "<What> is not available in this build of Kivlane."}
    FString NotAvailable(const char* CodeKey, const char* Code, const char* MessageKey, const char* What)
    {
        auto Answer = MakeShared<FJsonObject>();
        Answer->SetBoolField("success", false);
        Answer->SetStringField(CodeKey, Code);
        Answer->SetStringField(MessageKey, FString(What) + " is not available in this build of Kivlane.");
        return Json::WriteCondensed(Answer);
    }
}

namespace KIVWorkflow
{
    void InitializeJournal() {}
    void ShutdownJournal() {}
}

namespace KIV
{
    void ResetBehaviorTreeNodeClassCache() {}
    void ResetEnvQueryNodeClassCache() {}

    FString ExecuteCaptureImageTool(const FToolParameterMap&)
    {
        // Key names differ per tool: capture uses error_code and error_message, research uses
        // error and message, and terrain pairs error_code with error.
        return NotAvailable("error_code", "CAPTURE_FAILED", "error_message", "Image capture");
    }

    FString ExecuteDeepResearchTool(const FToolParameterMap&)
    {
        return NotAvailable("error", "NOT_AVAILABLE", "message", "Web research");
    }

    FString ExecuteTerrainDataTool(const FToolParameterMap&)
    {
        return NotAvailable("error_code", "NOT_AVAILABLE", "error", "Real-world terrain data");
    }
}
