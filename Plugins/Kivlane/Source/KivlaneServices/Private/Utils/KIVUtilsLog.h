#pragma once
// The categories of the services module's utilities.
#include "Core/Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogKIVPaths, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogKIVSignal, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogKIVHealth, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogKIVMcp, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogKIVPythonResult, Log, All);
