#pragma once
// The tool families and editor services the bridge routes to, for the subsystems not built yet. Their
// name tests are the real ones, so routing, the read-only set and the Play In Editor guard already
// behave as they will; every handler answers that its tool is not available in this build, and every
// tool list contribution is empty. Each moves to its subsystem's folder when that subsystem is built.
#include "Bridge/KIVToolCompletion.h"

namespace KIVEditor
{
    // The one answer of a tool whose family is not in this build.
    FKIVToolResult UnavailableToolResult(const FString& ToolName, const char* Family);

    // ---- Blueprint graph tools ----
    double NoteAIToolCallStarted();
    void NoteAIToolCallFinished();
    bool IsBlueprintGraphToolName(const FString& Name);
    FKIVToolResult ExecuteBlueprintGraphTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendBlueprintGraphTools(FJsonArray& Tools);
    bool IsGraphLayoutToolName(const FString& Name);
    FKIVToolResult ExecuteGraphLayoutTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendGraphLayoutTools(FJsonArray& Tools);

    // ---- Blueprint review and text tools ----
    bool IsBlueprintLintToolName(const FString& Name);
    FKIVToolResult ExecuteBlueprintLintTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendBlueprintLintTools(FJsonArray& Tools);
    bool IsBlueprintTextToolName(const FString& Name);
    FKIVToolResult ExecuteBlueprintTextTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendBlueprintTextTools(FJsonArray& Tools);
    bool IsBlueprintAuthoringToolName(const FString& Name);
    FKIVToolResult ExecuteBlueprintAuthoringTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendBlueprintAuthoringTools(FJsonArray& Tools);

    // ---- Data, input and mesh tools ----
    bool IsDataToolName(const FString& Name);
    bool IsDataToolReadOnly(const FString& Name);
    FKIVToolResult ExecuteDataTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendDataTools(FJsonArray& Tools);

    // ---- Play-in-editor control tools ----
    bool IsPieToolName(const FString& Name);
    // Answers through OnAnswer, before returning when the operation finishes at once.
    void ExecutePieToolAsync(const FString& Name, const TSharedPtr<FJsonObject>& Arguments,
                             TFunction<void(const FKIVToolResult&)> OnAnswer);
    bool IsVerifyLevelToolName(const FString& Name);
    FKIVToolResult ExecutePieToolSync(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    FKIVToolResult ExecuteEditorStateTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendEditorStateTools(FJsonArray& Tools);
    void AppendPieTools(FJsonArray& Tools);

    // ---- C++ agent ----
    bool IsCppToolName(const FString& Name);
    bool IsCppToolReadOnly(const FString& Name);
    bool IsDeferredCppTool(const FString& Name);
    void ExecuteCppToolAsync(const FString& Name, const TSharedPtr<FJsonObject>& Arguments,
                             FKIVToolCompletion Completion);
    FKIVToolResult ExecuteCppTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendCppTools(FJsonArray& Tools);

    // ---- Content generation ----
    bool IsGenerationToolName(const FString& Name);
    bool IsGenerationToolReadOnly(const FString& Name);
    bool IsDeferredGenerationTool(const FString& Name);
    void ExecuteGenerationToolAsync(const FString& Name, const TSharedPtr<FJsonObject>& Arguments,
                                    FKIVToolCompletion Completion);
    FKIVToolResult ExecuteGenerationTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendGenerationTools(FJsonArray& Tools);

    // ---- AI 3D creator ----
    bool IsAI3DToolName(const FString& Name);
    void ExecuteAI3DToolAsync(const FString& Name, const TSharedPtr<FJsonObject>& Arguments,
                              FKIVToolCompletion Completion);
    void AppendAI3DTools(FJsonArray& Tools);

    // ---- AI player and net test ----
    bool IsAIPlayerToolName(const FString& Name);
    void ExecuteAIPlayerToolAsync(const TSharedPtr<FJsonObject>& Arguments, FKIVToolCompletion Completion);
    FKIVToolResult ExecuteAIPlayerTool(const TSharedPtr<FJsonObject>& Arguments);
    void AppendAIPlayerTools(FJsonArray& Tools);
    bool IsNetTestToolName(const FString& Name);
    void ExecuteNetTestToolAsync(const TSharedPtr<FJsonObject>& Arguments, FKIVToolCompletion Completion);
    FKIVToolResult ExecuteNetTestTool(const TSharedPtr<FJsonObject>& Arguments);
    void AppendNetTestTools(FJsonArray& Tools);

    // ---- Plans and profiling tools ----
    bool IsProductionToolName(const FString& Name);
    bool IsProductionToolReadOnly(const FString& Name);
    bool IsProductionAsyncTool(const FString& Name);
    bool IsPieSafeProductionTool(const FString& Name);
    void ExecuteProductionToolAsync(const FString& Name, const TSharedPtr<FJsonObject>& Arguments,
                                    FKIVToolCompletion Completion);
    FKIVToolResult ExecuteProductionTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendProductionTools(FJsonArray& Tools);

    // ---- Editor process tools ----
    bool IsTestToolName(const FString& Name);
    void ExecuteTestToolAsync(const TSharedPtr<FJsonObject>& Arguments, FKIVToolCompletion Completion);
    FKIVToolResult ExecuteTestTool(const TSharedPtr<FJsonObject>& Arguments);
    void AppendTestTools(FJsonArray& Tools);

    // ---- Knowledge panels ----
    bool IsProjectMapToolName(const FString& Name);
    FKIVToolResult ExecuteProjectMapTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendProjectMapTools(FJsonArray& Tools);

    // ---- Sub-agents ----
    void AppendSubAgentTools(FJsonArray& Tools);
}

namespace KIVSubAgents
{
    // Empty: no sub-agent runs in this build.
    FString FindRunByToken(const FString& Token);
    bool GateToolCall(const FString& RunId, const FString& ToolName, const TSharedPtr<FJsonObject>& Arguments,
                      FString& OutError, bool& bOutAnswered, FKIVToolResult& OutResult);
    void RecordToolOutcome(const FString& RunId, const FString& ToolName, const TSharedPtr<FJsonObject>& Arguments,
                           const FKIVToolResult& Result);
    void ExecuteAgentTool(const TSharedPtr<FJsonObject>& Arguments, FKIVToolCompletion Completion);
    FJsonArray BuildToolList(const FString& RunId);
    FString EndpointInstructions(const FString& RunId);
}
