#pragma once
// The plug-in's coding package (kiv_coding) in a test program's editor Python, as the editor has it when
// the plug-in is enabled, and scripted Python answers that let the package's checks through. Game thread.
#include "Core/Hooks/Hooks.h"
#include "Core/Text/Str.h"
#include "Python/IPythonScriptPlugin.h"
#include "Python/NativeFaultGuard.h"
#include "Python/PythonHooks.h"
#include "Support/TestSourceTree.h"

namespace KivTest
{
    // kiv_coding importable, with an empty failure history so no test sees another test's failures.
    // Call after the Python plug-in module is loaded.
    inline bool UseCodingPackage()
    {
        IPythonScriptPlugin* Python = IPythonScriptPlugin::Get();
        const std::string Folder = (SourceRoot() / "Plugins/Kivlane/Content/Python").string();
        const std::string Statement = "import sys\nif r'" + Folder + "' not in sys.path: sys.path.append(r'" + Folder +
                                      "')\nimport kiv_coding\nkiv_coding.reset()";
        return Python && Python->ExecPythonCommand(Statement.c_str());
    }

    // Python commands answered by Answer, except the coding package's checks, which every script passes.
    inline void ScriptPython(TFunction<bool(FPythonCommandEx&)> Answer)
    {
        StandIn::Hooks::Get<FPythonHooks>().ScriptedCommand = [Answer](FPythonCommandEx& Command) {
            if (Str::Contains(Command.Command, "kiv_coding.dispatch", ESearchCase::CaseSensitive))
            {
                Command.LogOutput.push_back({EPythonLogOutputType::Info, "KIVCODING_RESULT:{\"success\":true}"});
                return true;
            }
            return Answer(Command);
        };
    }

    // The next script (not a coding check) ends in a native fault with Code.
    inline void FaultOnNextScript(uint32 Code)
    {
        ScriptPython([Code](FPythonCommandEx&) {
            FNativeFaultGuard::RaiseFault(Code);
            return false;
        });
    }
}
