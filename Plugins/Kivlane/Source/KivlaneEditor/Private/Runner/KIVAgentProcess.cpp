#include "Runner/KIVAgentProcess.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Runner/KIVRunnerTexts.h"

#include <thread>

namespace
{
    void CloseEnd(FPipeHandle& End)
    {
        FPipeHandle None;
        FProcessPipes::ClosePipe(End, None);
        End = FPipeHandle();
    }

    void DrainPipe(const FPipeHandle& Pipe, FKIVLineBuffer& Buffer)
    {
        if (!Pipe)
        {
            return;
        }
        for (FString Chunk = FProcessPipes::ReadPipe(Pipe); !Chunk.empty(); Chunk = FProcessPipes::ReadPipe(Pipe))
        {
            Buffer.Pending += Chunk;
        }
    }

    // Its own thread, not a pool task: a large prompt may block against a full pipe until the child
    // reads it, and the game thread must never wait for that. It owns its copy of the payload and the
    // write end, which only it closes, so the child sees the end of its input right after the prompt.
    void HandOverPrompt(FPipeHandle StdinWrite, FString Payload)
    {
        std::thread([Write = std::move(StdinWrite), Text = std::move(Payload)]() mutable {
            // A child that exits before reading makes the write fail; its exit is seen by the tick.
            FProcessPipes::WritePipe(Write, Text);
            CloseEnd(Write);
        }).detach();
    }
}

FKIVAgentProcess::~FKIVAgentProcess()
{
    Close();
}

bool FKIVAgentProcess::Start(const FKIVAgentLaunch& Launch, FString& OutError)
{
    FPipeHandle StdoutWrite;
    FPipeHandle StderrWrite;
    FPipeHandle StdinRead;
    FPipeHandle StdinWrite;
    if (!FProcessPipes::CreatePipe(StdoutPipe, StdoutWrite) || !FProcessPipes::CreatePipe(StderrPipe, StderrWrite) ||
        !FProcessPipes::CreatePipe(StdinRead, StdinWrite, true))
    {
        for (FPipeHandle* End : {&StdoutPipe, &StdoutWrite, &StderrPipe, &StderrWrite, &StdinRead, &StdinWrite})
        {
            CloseEnd(*End);
        }
        OutError = KIVEditor::UiText("Could not create the pipes to talk to the AI.",
                                     "Impossibile creare i canali di comunicazione con l'AI.");
        return false;
    }

    FProcLaunch Child;
    Child.Executable = Launch.Executable;
    Child.Arguments = Launch.Arguments;
    Child.WorkingDirectory = Launch.WorkingDirectory;
    Child.Environment = Launch.Environment;
    Child.bHidden = true;
    Child.StdoutWrite = StdoutWrite;
    Child.StderrWrite = StderrWrite;
    Child.StdinRead = StdinRead;
    Process = FChildProcesses::CreateProc(Child);

    // The child holds its own ends now; the editor keeps only the read ends and the input's write end.
    for (FPipeHandle* End : {&StdoutWrite, &StderrWrite, &StdinRead})
    {
        CloseEnd(*End);
    }
    Child = FProcLaunch();
    if (!Process.IsValid())
    {
        CloseEnd(StdinWrite);
        Close();
        OutError = Str::Printf(KIVRunnerTexts::CouldNotStart.Get().c_str(), Launch.Executable.c_str());
        return false;
    }
    HandOverPrompt(std::move(StdinWrite), Launch.StdinPayload);
    return true;
}

bool FKIVAgentProcess::IsRunning() const
{
    return Process.IsValid() && FChildProcesses::IsProcRunning(Process);
}

int32 FKIVAgentProcess::ReadExitCode() const
{
    int32 Code = -1;
    if (!Process.IsValid() || !FChildProcesses::GetProcReturnCode(Process, &Code))
    {
        return -1;
    }
    return Code;
}

void FKIVAgentProcess::TerminateTree()
{
    if (IsRunning())
    {
        FChildProcesses::TerminateProc(Process, true);
    }
}

void FKIVAgentProcess::ReadLines(bool bFlushRest, const TFunction<void(std::string_view, bool, bool)>& OnLine)
{
    DrainPipe(StdoutPipe, StdoutBuffer);
    CutLines(StdoutBuffer, bFlushRest, [&OnLine](std::string_view Line, bool bTooLong) { OnLine(Line, false, bTooLong); });
    DrainPipe(StderrPipe, StderrBuffer);
    CutLines(StderrBuffer, bFlushRest, [&OnLine](std::string_view Line, bool bTooLong) { OnLine(Line, true, bTooLong); });
}

void FKIVAgentProcess::Close()
{
    if (Process.IsValid())
    {
        FChildProcesses::CloseProc(Process);
    }
    CloseEnd(StdoutPipe);
    CloseEnd(StderrPipe);
}

void FKIVAgentProcess::ResetBuffers()
{
    StdoutBuffer = FKIVLineBuffer();
    StderrBuffer = FKIVLineBuffer();
}

void FKIVAgentProcess::CutLines(FKIVLineBuffer& Buffer, bool bFlushRest, const TFunction<void(std::string_view, bool)>& OnLine)
{
    FString& Pending = Buffer.Pending;
    if (bFlushRest && !Pending.empty())
    {
        Pending += '\n';
    }
    size_t Start = 0;
    for (size_t End = Pending.find('\n'); End != FString::npos; End = Pending.find('\n', Start))
    {
        if (Buffer.bSkippingRest)
        {
            Buffer.bSkippingRest = false;
        }
        else
        {
            OnLine(std::string_view(Pending).substr(Start, End - Start), false);
        }
        Start = End + 1;
    }
    Pending.erase(0, Start);
    if (Buffer.bSkippingRest)
    {
        Pending.clear();
    }
    else if (Pending.size() > MaxPendingLineBytes)
    {
        OnLine(std::string_view(Pending).substr(0, TooLongLineHeadBytes), true);
        Pending.clear();
        Buffer.bSkippingRest = true;
    }
    if (bFlushRest)
    {
        Buffer.bSkippingRest = false;
    }
}
