#pragma once
// One agent program running as a hidden child: started from an argument list with three pipes, its
// prompt written to its standard input by a worker thread, its output cut into lines on every tick
// without ever blocking, and stopped with its whole process tree.
#include "Core/CoreTypes.h"
#include "Process/ChildProcess.h"
#include "Process/ProcessPipes.h"
#include "Runner/KIVConnectors.h"

#include <string_view>

struct FKIVAgentLaunch
{
    FString Executable;
    TArray<FString> Arguments;
    FString WorkingDirectory;
    // For this child alone, on top of the editor's environment.
    FKIVEnvironment Environment;
    // Written to the child's standard input, which is then closed.
    FString StdinPayload;
};

// One pipe's bytes that are not a whole line yet.
struct FKIVLineBuffer
{
    FString Pending;
    // A line went over the cap: its bytes up to its line feed are thrown away as they arrive.
    bool bSkippingRest = false;
};

class FKIVAgentProcess
{
public:
    // An unterminated line longer than this is dropped whole, up to its line feed.
    static constexpr size_t MaxPendingLineBytes = 8388608;
    // How much of a dropped line is handed over, so the reader can tell whose output it was.
    static constexpr size_t TooLongLineHeadBytes = 65536;

    FKIVAgentProcess() = default;
    ~FKIVAgentProcess();
    FKIVAgentProcess(const FKIVAgentProcess&) = delete;
    FKIVAgentProcess& operator=(const FKIVAgentProcess&) = delete;

    // False with a user message in the interface language; nothing stays open then.
    bool Start(const FKIVAgentLaunch& Launch, FString& OutError);
    bool HasProcess() const { return Process.IsValid(); }
    uint32 GetProcessId() const { return Process.GetProcessId(); }
    bool IsRunning() const;
    // -1 while running or when it cannot be read.
    int32 ReadExitCode() const;
    void TerminateTree();

    // Drains standard output, then standard error, and hands each complete line to OnLine (without
    // its line feed; a carriage return stays). bFlushRest also hands over a last line without one. A
    // line over the cap is handed over once as its first TooLongLineHeadBytes with bTooLong set.
    void ReadLines(bool bFlushRest, const TFunction<void(std::string_view Line, bool bStdErr, bool bTooLong)>& OnLine);
    // Lets go of the process and the pipes (the process is not stopped). Pending bytes stay.
    void Close();
    // Forgets bytes that were not yet a whole line (a new phase starts clean).
    void ResetBuffers();

    // Cuts the complete lines off the front of Buffer and keeps the rest. When the rest is over the cap
    // its head goes to OnLine with bTooLong, and the line is skipped up to its line feed.
    static void CutLines(FKIVLineBuffer& Buffer, bool bFlushRest,
                         const TFunction<void(std::string_view Line, bool bTooLong)>& OnLine);

private:
    FProcHandle Process;
    FPipeHandle StdoutPipe;
    FPipeHandle StderrPipe;
    FKIVLineBuffer StdoutBuffer;
    FKIVLineBuffer StderrBuffer;
};
