#pragma once
// Project memory: Markdown topics in the project's .kivlane/memory folder that agents list, read (long
// topics page backwards from the newest notes), append to and rewrite. Game thread only.
#include "Bridge/KIVToolResult.h"

namespace KIVEditor
{
    // bReadOnly: the request came on the read-only endpoint, where topics may only be listed and read.
    FKIVToolResult ExecuteMemoryTool(const TSharedPtr<FJsonObject>& Arguments, bool bReadOnly);
}
