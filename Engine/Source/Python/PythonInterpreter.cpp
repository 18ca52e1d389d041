#include "Python/PythonInterpreter.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Python/PythonInterrupt.h"
#include "Python/PythonOutputCapture.h"
#include "Python/PythonOutputStream.h"
#include "Python/PythonValues.h"

#include <pybind11/embed.h>

namespace py = pybind11;

namespace
{
    struct FInterpreterState
    {
        bool bTried = false;
        bool bStarted = false;
        FString StartError;
        // Owned by Python; held for the life of the process.
        py::handle StdOut;
        py::handle StdErr;
    };

    FInterpreterState& State()
    {
        static FInterpreterState InterpreterState;
        return InterpreterState;
    }

    FPythonOutputStream& StreamOf(py::handle Stream) { return Stream.cast<FPythonOutputStream&>(); }

    // A script may have replaced sys.stdout; every command writes to ours again.
    void InstallStreams()
    {
        py::module_ Sys = py::module_::import("sys");
        Sys.attr("stdout") = State().StdOut;
        Sys.attr("stderr") = State().StdErr;
    }

    void FlushStreams()
    {
        StreamOf(State().StdOut).FlushOpenLine();
        StreamOf(State().StdErr).FlushOpenLine();
    }

    // Under AddressSanitizer Python allocates with malloc, so that the leak checker sees the objects
    // that hold Python's own allocations (arenas of the small-object allocator are not scanned).
    bool PreInitialize(FString& OutError)
    {
#if defined(__SANITIZE_ADDRESS__)
        PyPreConfig PreConfig;
        PyPreConfig_InitIsolatedConfig(&PreConfig);
        PreConfig.allocator = PYMEM_ALLOCATOR_MALLOC;
        const PyStatus Status = Py_PreInitialize(&PreConfig);
        if (PyStatus_Exception(Status))
        {
            OutError = Status.err_msg ? Status.err_msg : "cannot pre-initialise Python";
            return false;
        }
#endif
        (void)OutError;
        return true;
    }

    bool StartCPython(FString& OutError)
    {
        if (!PreInitialize(OutError))
        {
            return false;
        }
        PyConfig Config;
        PyConfig_InitIsolatedConfig(&Config);
        Config.site_import = 0;
        Config.install_signal_handlers = 0;
        // Content folders are source trees: no __pycache__ beside them.
        Config.write_bytecode = 0;
        const PyStatus Status = PyConfig_SetBytesString(&Config, &Config.program_name, PythonInterpreter::GetExecutablePath().c_str());
        if (PyStatus_Exception(Status))
        {
            OutError = Status.err_msg ? Status.err_msg : "cannot set the program name";
            PyConfig_Clear(&Config);
            return false;
        }
        try
        {
            py::initialize_interpreter(&Config, 0, nullptr, false);
            py::module_::import("unreal");
            State().StdOut = py::cast(FPythonOutputStream(EPythonLogOutputType::Info)).release();
            State().StdErr = py::cast(FPythonOutputStream(EPythonLogOutputType::Error)).release();
            InstallStreams();
            PythonInterrupt::Install();
        }
        catch (const std::exception& Error)
        {
            OutError = Error.what();
            return false;
        }
        // Commands take the lock when they run; between them Python threads may run.
        PyEval_SaveThread();
        return true;
    }

    bool IsScriptFile(const FString& Command, FString& OutPath)
    {
        FString Text = Str::TrimStartAndEnd(Command);
        if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"')
        {
            Text = Text.substr(1, Text.size() - 2);
        }
        if (Text.find('\n') != FString::npos || !Str::EndsWith(Text, ".py"))
        {
            return false;
        }
        OutPath = FPaths::ConvertRelativePathToFull(Text);
        return FPaths::FileExists(OutPath);
    }

    py::dict FreshGlobals()
    {
        py::dict Globals;
        Globals["__name__"] = "__main__";
        Globals["__builtins__"] = py::module_::import("builtins");
        return Globals;
    }

    py::object MainGlobals() { return py::module_::import("__main__").attr("__dict__"); }

    py::object Builtin(const char* Name) { return py::module_::import("builtins").attr(Name); }

    py::object Compile(const FString& Source, const FString& FileName, const char* Mode)
    {
        return Builtin("compile")(Source, FileName, Mode);
    }

    // What a command runs: its own text, or the script file it names.
    struct FSource
    {
        FString Text;
        FString FileName = "<string>";
        bool bFromFile = false;
    };

    bool ReadSource(const FPythonCommandEx& Command, FSource& OutSource, FString& OutError)
    {
        OutSource.Text = Command.Command;
        FString Path;
        if (Command.ExecutionMode != EPythonCommandExecutionMode::ExecuteFile || !IsScriptFile(Command.Command, Path))
        {
            return true;
        }
        if (!FFileHelper::LoadFileToString(OutSource.Text, Path))
        {
            OutError = "Could not read the script file " + Path;
            return false;
        }
        OutSource.FileName = Path;
        OutSource.bFromFile = true;
        return true;
    }

    void ExecuteFile(const FSource& Source, EPythonFileExecutionScope Scope)
    {
        py::object Globals = Scope == EPythonFileExecutionScope::Public ? MainGlobals() : py::object(FreshGlobals());
        if (Source.bFromFile)
        {
            Globals["__file__"] = Source.FileName;
        }
        Builtin("exec")(Compile(Source.Text, Source.FileName, "exec"), Globals);
    }

    void Execute(FPythonCommandEx& Command, const FSource& Source)
    {
        switch (Command.ExecutionMode)
        {
        case EPythonCommandExecutionMode::ExecuteFile:
            ExecuteFile(Source, Command.FileExecutionScope);
            break;
        case EPythonCommandExecutionMode::ExecuteStatement:
            // As at the interactive prompt, a compound statement ends with a line end.
            Builtin("exec")(Compile(Source.Text + "\n", Source.FileName, "single"), MainGlobals());
            break;
        case EPythonCommandExecutionMode::EvaluateStatement:
            Command.CommandResult =
                PythonValues::ToUtf8(py::repr(Builtin("eval")(Compile(Source.Text, Source.FileName, "eval"), MainGlobals())));
            break;
        }
    }

    FString FormatTraceback(py::error_already_set& Error)
    {
        FString Text;
        try
        {
            // A syntax error has no traceback object.
            const py::object Trace = Error.trace() ? Error.trace() : py::none();
            const py::list Lines = py::module_::import("traceback").attr("format_exception")(Error.type(), Error.value(), Trace);
            for (py::handle Line : Lines)
            {
                Text += PythonValues::ToUtf8(Line);
            }
        }
        catch (const std::exception&)
        {
            Text = Error.what();
        }
        while (!Text.empty() && Text.back() == '\n')
        {
            Text.pop_back();
        }
        return Text;
    }

    void ReportFailure(FPythonCommandEx& Command, const FString& Text)
    {
        FlushStreams();
        Command.CommandResult = Text;
        for (const FString& Line : Str::ParseIntoArrayLines(Text, false))
        {
            PythonOutput::Emit(EPythonLogOutputType::Error, Line);
        }
    }
}

namespace PythonInterpreter
{
    bool Start(FString& OutError)
    {
        FInterpreterState& Interpreter = State();
        if (!Interpreter.bTried)
        {
            Interpreter.bTried = true;
            Interpreter.bStarted = StartCPython(Interpreter.StartError);
        }
        OutError = Interpreter.StartError;
        return Interpreter.bStarted;
    }

    bool IsStarted() { return State().bStarted; }

    void AddSysPaths(const TArray<FString>& Folders)
    {
        if (!IsStarted())
        {
            return;
        }
        py::gil_scoped_acquire Gil;
        py::list SysPath = py::module_::import("sys").attr("path");
        for (const FString& Folder : Folders)
        {
            if (!SysPath.contains(Folder))
            {
                SysPath.append(Folder);
            }
        }
    }

    bool Run(FPythonCommandEx& Command)
    {
        Command.CommandResult.clear();
        Command.LogOutput.clear();
        py::gil_scoped_acquire Gil;
        // Declared after the lock, so the command ends (and the editor's handlers come back) while the
        // lock is still held.
        struct FCommandScope
        {
            FCommandScope() { PythonInterrupt::BeginCommand(); }
            ~FCommandScope() { PythonInterrupt::EndCommand(); }
        } Scope;
        FPythonOutputCapture Capture;
        FSource Source;
        FString ReadError;
        if (!ReadSource(Command, Source, ReadError))
        {
            ReportFailure(Command, ReadError);
            Command.LogOutput = Capture.TakeEntries();
            return false;
        }
        bool bSucceeded = true;
        try
        {
            InstallStreams();
            Execute(Command, Source);
            FlushStreams();
        }
        catch (py::error_already_set& Error)
        {
            bSucceeded = false;
            ReportFailure(Command, FormatTraceback(Error));
        }
        catch (const std::exception& Error)
        {
            bSucceeded = false;
            ReportFailure(Command, Error.what());
        }
        Command.LogOutput = Capture.TakeEntries();
        return bSucceeded;
    }

    FString GetExecutablePath() { return Str::Printf("/usr/bin/python%d.%d", PY_MAJOR_VERSION, PY_MINOR_VERSION); }
}
