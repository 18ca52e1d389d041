// Two editor programs opened on one project at the same moment: the lock decides, so exactly one
// serves the bridge and the other leaves the tools to it, every time.
#include "Core/Platform/PlatformMisc.h"
#include "Support/HostProcess.h"
#include "Support/TestSourceTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
    namespace fs = std::filesystem;
    using KIVTestSupport::FHostProcess;

    // Each round starts two new processes, so the race for the lock is run four times.
    constexpr int Rounds = 4;
    // Log texts that tell which side each process took: one serves, the other defers.
    const char* const Serving = "Kivlane: bridge on ";
    const char* const Passive = "already serves this project on port";

    // The children's user data folder, whatever the caller's environment says; restored afterwards.
    class FScopedUserData
    {
    public:
        // The current value is saved before the override so the destructor can put it back.
        explicit FScopedUserData(const fs::path& Folder) : Saved(FPlatformMisc::GetEnvironmentVariable("KIVLANE_DATA"))
        {
            FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", Folder.c_str());
        }
        ~FScopedUserData()
        {
            // An empty saved value is restored as unset, so a variable that was set to an empty
            // string comes back unset.
            if (Saved.empty())
            {
                FPlatformMisc::UnsetEnvironmentVar("KIVLANE_DATA");
            }
            else
            {
                FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", Saved.c_str());
            }
        }

    private:
        std::string Saved;
    };

    // Searches everything the child has printed so far.
    bool Says(const FHostProcess& Host, const char* Text)
    {
        return Host.GetOutput().find(Text) != std::string::npos;
    }
}

TEST(FKivlaneBridgeLockProcesses, TwoEditorsStartedTogetherServeOnce)
{
    const fs::path Program = fs::path(FPlatformMisc::ExecutableDir()) / "DazadiRazeva-Cmd";
    // Named by this test's pid, so parallel runs never share a project; removed first in case a
    // previous run left one.
    const fs::path Project = fs::temp_directory_path() / ("kiv-bridge-race-" + std::to_string(::getpid()));
    fs::remove_all(Project);
    fs::copy(KivTest::SourceRoot() / "Samples/KivSample", Project, fs::copy_options::recursive);
    const fs::path UserData = Project / "UserData";
    // Children inherit the environment, so both programs use this folder for user data.
    const FScopedUserData UserDataForChildren(UserData);
    for (int Round = 0; Round < Rounds; ++Round)
    {
        SCOPED_TRACE(Round);
        const std::vector<std::string> Arguments = {Program.string(), (Project / "KivSample.uproject").string(),
                                                    "-unattended", "-nullrhi"};
        FHostProcess First(Arguments);
        FHostProcess Second(Arguments);
        ASSERT_TRUE(First.Started() && Second.Started());
        // Both must finish starting up before their logs are compared.
        ASSERT_TRUE(First.WaitForOutput("Engine is initialized.")) << First.GetOutput();
        ASSERT_TRUE(Second.WaitForOutput("Engine is initialized.")) << Second.GetOutput();
        // EXPECT_NE on two bools: exactly one of the two logged that it serves.
        EXPECT_NE(Says(First, Serving), Says(Second, Serving)) << First.GetOutput() << "\n----\n" << Second.GetOutput();
        // Likewise, exactly one logged that another program already serves the project.
        EXPECT_NE(Says(First, Passive), Says(Second, Passive));
        First.Signal(SIGTERM);
        Second.Signal(SIGTERM);
        EXPECT_EQ(First.WaitForExit(), 0);
        EXPECT_EQ(Second.WaitForExit(), 0);
        // The serving process must remove bridge.lock on exit, or the next round would start
        // against a stale lock.
        EXPECT_FALSE(fs::exists(Project / ".kivlane/bridge.lock")) << "the serving editor gives the lock back";
    }
    // Cleanup errors are ignored, so a lingering file cannot fail a run that passed.
    std::error_code Ignored;
    fs::remove_all(Project, Ignored);
}
