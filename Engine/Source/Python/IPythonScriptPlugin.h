#pragma once
// The editor's Python plug-in (module "PythonScriptPlugin"): one embedded CPython 3.11 with the
// `unreal` module, shared by every caller.
#include "Core/Modules/ModuleInterface.h"
#include "Python/PythonScriptTypes.h"

class IPythonScriptPlugin : public IModuleInterface
{
public:
    static constexpr const char* ModuleName = "PythonScriptPlugin";

    // The loaded plug-in, or null when the module is not loaded (it is never loaded by this call).
    static IPythonScriptPlugin* Get();

    // Python can run commands now: the interpreter started and is ready.
    virtual bool IsPythonAvailable() const = 0;
    // The interpreter started.
    virtual bool IsPythonInitialized() const = 0;
    // Starts the interpreter when it is not running yet (it starts with the module otherwise).
    virtual void ForceEnablePythonAtRuntime() = 0;
    // The CPython program the embedded interpreter belongs to (for child processes of scripts).
    virtual FString GetInterpreterExecutablePath() const = 0;

    // A script text or a .py file path, run as a file in a private scope; true when it raised nothing.
    virtual bool ExecPythonCommand(const char* PythonCommand) = 0;
    // Runs on the game thread until the command ends; false on an uncaught exception, when Python is
    // not available, off the game thread, or when the run ends in a native fault (reported to the
    // innermost FNativeFaultGuard).
    virtual bool ExecPythonCommandEx(FPythonCommandEx& InOutPythonCommand) = 0;
    // From any thread: ends the command running on the game thread (its script gets a
    // KeyboardInterrupt, a call it waits in returns at once); nothing while no command runs.
    virtual void InterruptCommand() = 0;
};
