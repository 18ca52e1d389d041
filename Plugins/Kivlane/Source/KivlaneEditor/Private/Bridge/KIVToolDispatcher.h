#pragma once
// The single routing point behind KIV::Call: each tool name goes to the family that owns it, in a fixed
// order, or to one of the small core tools.
#include "Bridge/KIVToolResult.h"

namespace KIVEditor
{
    // The row of the routing order that handles the name: "library", the family rows ("verify_level",
    // "pie_adapter" (the Play In Editor tools answered at once), "editor_state", "asset", ...), the
    // core tools by name ("project_info", "python", "blueprint_edit", ...), or "unknown".
    const char* DispatchRowOf(const FString& ToolName);

    // Game thread, after every guard of the executor. "Unknown tool" for a name no family claims.
    FKIVToolResult DispatchTool(const FString& ToolName, const TSharedPtr<FJsonObject>& Arguments);
}
