/*
 * Checks each service class's Python binding against what the class's docstring advertises. The
 * C++ side collects the class names, splices them into a fixed Python script and runs it once
 * through the Python plugin. The script gathers every problem into a set and raises one
 * AssertionError listing them sorted. That uncaught exception is what makes the run report
 * failure, with the script's error output appended to OutError.
 */
#include "PythonAPI/ServiceDocstringAudit.h"

#include "Core/KIVServiceToolsets.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Text/Str.h"
#include "Objects/UObject/Class.h"
#include "Python/IPythonScriptPlugin.h"

#include <algorithm>

namespace
{
    // Claimed methods come from bullet lines only. The text before the first colon is split on
    // slashes, and each piece must be a lowercase identifier ending at "(" or at the piece's end.
    // So "- list_graphs / get_graph_summary: reads" claims both, while "- Use this" claims
    // nothing. Qualified calls are looked up on the class they name, which may differ from the
    // class whose docstring holds them.
    const char* const AuditScript = R"PY(import re
import unreal

services = [__KIV_SERVICES__]
bullet = re.compile(r"^\s*-\s+(.+)$")
claim = re.compile(r"^\s*([a-z_][a-z0-9_]*)\s*(?:\(|$)")
qualified_call = re.compile(r"unreal\.([A-Z][A-Za-z0-9_]*Service)\.([a-z_][a-z0-9_]*)\s*\(")
problems = set()
for name in services:
    cls = getattr(unreal, name, None)
    if cls is None:
        problems.add("%s is not bound in Python" % name)
        continue
    doc = cls.__doc__ or ""
    claimed = set()
    for line in doc.splitlines():
        match = bullet.match(line)
        if not match:
            continue
        for piece in match.group(1).split(":", 1)[0].split("/"):
            method = claim.match(piece)
            if method:
                claimed.add(method.group(1))
    for method in sorted(claimed):
        if not hasattr(cls, method):
            problems.add("%s advertises missing method %s" % (name, method))
    for owner, method in qualified_call.findall(doc):
        target = getattr(unreal, owner, None)
        if target is None:
            problems.add("%s example references missing class %s" % (name, owner))
        elif not hasattr(target, method):
            problems.add("%s example calls missing %s.%s" % (name, owner, method))
if problems:
    raise AssertionError("Service docstring drift:\n" + "\n".join(sorted(problems)))
)PY";
}

namespace KIV
{
    TArray<FString> ServiceDocstringClassNames()
    {
        TArray<FString> Names;
        for (const UClass* Class : ConcreteServiceClasses())
        {
            if (Str::EndsWith(Class->GetName(), "Service"))
            {
                Names.push_back(Class->GetName());
            }
        }
        // Sorting ignoring case keeps the script and its messages the same from run to run,
        // whatever order ConcreteServiceClasses yields.
        std::sort(Names.begin(), Names.end(), [](const FString& A, const FString& B) { return Str::CompareIgnoreCase(A, B) < 0; });
        return Names;
    }

    FString BuildDocstringAuditScript(const TArray<FString>& Names)
    {
        FString List;
        for (const FString& Name : Names)
        {
            // Each name is quoted as is, so [A, B] becomes "A", "B". An empty list gives services
            // = [], and that script raises nothing.
            List += (List.empty() ? "\"" : ", \"") + Name + "\"";
        }
        return Str::Replace(AuditScript, "__KIV_SERVICES__", List);
    }

    bool RunServiceDocstringAudit(const TArray<FString>& Names, FString& OutError)
    {
        IPythonScriptPlugin* Python = FModuleManager::LoadModulePtr<IPythonScriptPlugin>(IPythonScriptPlugin::ModuleName);
        if (!Python)
        {
            OutError = "Expected 'PythonScriptPlugin is loaded' to be not null.";
            return false;
        }
        if (!Python->IsPythonInitialized())
        {
            // Enabling is tried once; the second check decides the outcome.
            Python->ForceEnablePythonAtRuntime();
        }
        if (!Python->IsPythonInitialized())
        {
            OutError = "Python is initialized";
            return false;
        }
        FPythonCommandEx Command;
        // The script runs unattended and as a file so the multi-line script runs whole. It runs in
        // a private scope so names such as services and problems stay out of the shared console
        // namespace.
        Command.Flags = EPythonCommandFlags::Unattended;
        Command.ExecutionMode = EPythonCommandExecutionMode::ExecuteFile;
        Command.FileExecutionScope = EPythonFileExecutionScope::Private;
        Command.Command = BuildDocstringAuditScript(Names);
        if (Python->ExecPythonCommandEx(Command))
        {
            return true;
        }
        OutError = "Python service docstring audit failed: " + Command.CommandResult;
        // Only error-type log lines are appended, each on its own line, so printed output does not
        // enter the message.
        for (const FPythonLogOutputEntry& Entry : Command.LogOutput)
        {
            if (Entry.Type == EPythonLogOutputType::Error)
            {
                OutError += "\n" + Entry.Output;
            }
        }
        return false;
    }
}
