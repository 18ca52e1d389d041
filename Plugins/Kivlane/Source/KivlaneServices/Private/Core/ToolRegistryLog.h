#pragma once
// The category the tool registry and the MCP tool bridge share.
#include "Core/Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogToolRegistry, Log, All);
