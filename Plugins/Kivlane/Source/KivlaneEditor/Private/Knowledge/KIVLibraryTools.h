#pragma once
// The kiv_library_* tools: the editor's side of Kivlane Memory. Every call is handed unchanged to the
// library's Python package (kiv_project_library) as one Base64 request, and its one-line JSON answer
// comes back after a marker; only the pack sync and the pack install are the editor's own. Game thread.
#include "Bridge/KIVToolResult.h"
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    bool IsLibraryToolName(const FString& ToolName);
    // The three tools the read-only endpoint admits.
    bool IsReadOnlyLibraryTool(const FString& ToolName);
    void AppendLibraryToolDescriptors(FJsonArray& List);

    FKIVToolResult ExecuteLibraryTool(const FString& ToolName, const TSharedPtr<FJsonObject>& Args);
    // The answer as a JSON object; null when it is not one (OutError then holds the whole text). When the
    // answer says ok is not true, OutError holds its "error".
    TSharedPtr<FJsonObject> CallLibraryTool(const FString& ToolName, const TSharedPtr<FJsonObject>& Args,
                                            FString& OutError);
    // Installs a downloaded pack whose signature, size and SHA-256 were checked; OutError empty on success.
    TSharedPtr<FJsonObject> InstallMemoryPack(const FString& File, const FString& Sha256, FString& OutError);
}
