#pragma once
// The editor program started as a child process, its standard output and error read through one pipe.
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace KIVTestSupport
{
    // Only a guard against a hung child; no test depends on how fast the host is.
    constexpr auto HangGuard = std::chrono::seconds(120);

    // A running host whose standard output and error are read through one pipe.
    class FHostProcess
    {
    public:
        explicit FHostProcess(const std::vector<std::string>& Arguments)
        {
            int Pipe[2];
            if (::pipe(Pipe) != 0)
            {
                return;
            }
            posix_spawn_file_actions_t Actions;
            posix_spawn_file_actions_init(&Actions);
            posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDERR_FILENO);
            posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
            std::vector<char*> Argv;
            for (const std::string& Argument : Arguments)
            {
                Argv.push_back(const_cast<char*>(Argument.c_str()));
            }
            Argv.push_back(nullptr);
            if (posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ) != 0)
            {
                Pid = -1;
            }
            posix_spawn_file_actions_destroy(&Actions);
            ::close(Pipe[1]);
            ReadEnd = Pipe[0];
        }

        ~FHostProcess()
        {
            if (Pid > 0 && !bExited)
            {
                ::kill(Pid, SIGKILL);
                ::waitpid(Pid, nullptr, 0);
            }
            if (ReadEnd >= 0)
            {
                ::close(ReadEnd);
            }
        }

        bool Started() const { return Pid > 0; }

        // Reads output until Text appears or the output ends.
        bool WaitForOutput(const std::string& Text)
        {
            const auto Deadline = std::chrono::steady_clock::now() + HangGuard;
            while (Output.find(Text) == std::string::npos)
            {
                if (!ReadSome(Deadline))
                {
                    return false;
                }
            }
            return true;
        }

        // Reads to the end of the output, then reaps the child; its exit code, or -1.
        int WaitForExit()
        {
            const auto Deadline = std::chrono::steady_clock::now() + HangGuard;
            while (ReadSome(Deadline))
            {
            }
            int Status = 0;
            if (::waitpid(Pid, &Status, 0) != Pid)
            {
                return -1;
            }
            bExited = true;
            return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        }

        void Signal(int Number) { ::kill(Pid, Number); }
        const std::string& GetOutput() const { return Output; }

    private:
        bool ReadSome(std::chrono::steady_clock::time_point Deadline)
        {
            pollfd Poll{ReadEnd, POLLIN, 0};
            while (std::chrono::steady_clock::now() < Deadline)
            {
                if (::poll(&Poll, 1, 100) > 0)
                {
                    char Buffer[4096];
                    const ssize_t Count = ::read(ReadEnd, Buffer, sizeof(Buffer));
                    if (Count <= 0)
                    {
                        return false;
                    }
                    Output.append(Buffer, static_cast<size_t>(Count));
                    return true;
                }
            }
            return false;
        }

        pid_t Pid = -1;
        int ReadEnd = -1;
        bool bExited = false;
        std::string Output;
    };
}
