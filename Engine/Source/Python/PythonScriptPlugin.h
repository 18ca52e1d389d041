#pragma once
// The module "PythonScriptPlugin": starts the embedded interpreter when loaded, puts the Content/Python
// folders of the engine, the enabled plug-ins and the project on sys.path, and runs the init_unreal.py
// found in them once the engine has initialised.
#include "Core/Delegates/Delegate.h"
#include "Python/IPythonScriptPlugin.h"

class FPythonScriptPlugin : public IPythonScriptPlugin
{
public:
    void StartupModule() override;
    void ShutdownModule() override;

    bool IsPythonAvailable() const override;
    bool IsPythonInitialized() const override;
    void ForceEnablePythonAtRuntime() override;
    FString GetInterpreterExecutablePath() const override;
    bool ExecPythonCommand(const char* PythonCommand) override;
    bool ExecPythonCommandEx(FPythonCommandEx& InOutPythonCommand) override;
    void InterruptCommand() override;

private:
    void RunStartupScripts();

    FDelegateHandle PostEngineInitHandle;
};
