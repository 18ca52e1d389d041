// The editor program itself, started as a child process on a copy of the sample project.
#include "Core/Platform/PlatformMisc.h"
#include "Support/HostProcess.h"
#include "Support/TestSourceTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
    namespace fs = std::filesystem;
    using KIVTestSupport::FHostProcess;

    const char* const StartupLines[] = {"Kivlane: editor module started.", "Kivlane: net-test agent module started.",
                                        "KIV Module has started"};
    const char* const ShutdownLines[] = {"KIV Module has shut down", "Kivlane: net-test agent module shut down.",
                                         "Kivlane: editor module shut down."};

    // Each line of Expected appears in Text, in this order.
    ::testing::AssertionResult AppearInOrder(const std::string& Text, const char* const (&Expected)[3])
    {
        size_t From = 0;
        for (const char* Line : Expected)
        {
            const size_t Found = Text.find(Line, From);
            if (Found == std::string::npos)
            {
                return ::testing::AssertionFailure() << "missing or out of order: " << Line << "\n" << Text;
            }
            From = Found;
        }
        return ::testing::AssertionSuccess();
    }

    std::string LastLine(std::string Text)
    {
        while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r'))
        {
            Text.pop_back();
        }
        const size_t Break = Text.rfind('\n');
        return Break == std::string::npos ? Text : Text.substr(Break + 1);
    }

    class FHostProcessTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The build puts the programs beside the test programs.
            Program = fs::path(FPlatformMisc::ExecutableDir()) / "DazadiRazeva-Cmd";
            Project = fs::temp_directory_path() / ("kiv-host-sample-" + std::to_string(::getpid()));
            fs::remove_all(Project);
            fs::copy(KivTest::SourceRoot() / "Samples/KivSample", Project, fs::copy_options::recursive);
        }
        void TearDown() override
        {
            std::error_code Ignored;
            fs::remove_all(Project, Ignored);
        }

        std::string ReadLogFile() const
        {
            std::ifstream File(Project / "Saved/Logs/KivSample.log");
            std::stringstream Text;
            Text << File.rdbuf();
            return Text.str();
        }

        fs::path Program;
        fs::path Project;
    };

    TEST_F(FHostProcessTest, QuitSignalShutsTheModulesDownInReverseOrder)
    {
        for (const int Signal : {SIGINT, SIGTERM})
        {
            SCOPED_TRACE(Signal);
            FHostProcess Host({Program.string(), (Project / "KivSample.uproject").string(), "-unattended", "-nullrhi"});
            ASSERT_TRUE(Host.Started());
            ASSERT_TRUE(Host.WaitForOutput("Engine is initialized.")) << Host.GetOutput();
            Host.Signal(Signal);
            EXPECT_EQ(Host.WaitForExit(), 0) << Host.GetOutput();
            EXPECT_TRUE(AppearInOrder(Host.GetOutput(), StartupLines));
            EXPECT_TRUE(AppearInOrder(Host.GetOutput(), ShutdownLines));
            const std::string Log = ReadLogFile();
            EXPECT_TRUE(AppearInOrder(Log, ShutdownLines));
            EXPECT_NE(LastLine(Log).find("Log file closed"), std::string::npos) << Log;
        }
    }

    TEST_F(FHostProcessTest, CommandletRunSkipsThePostEngineInitStage)
    {
        FHostProcess Host({Program.string(), Project.string(), "-run=NoSuchCommandlet"});
        ASSERT_TRUE(Host.Started());
        EXPECT_EQ(Host.WaitForExit(), 1);
        const std::string& Output = Host.GetOutput();
        EXPECT_NE(Output.find("Kivlane: editor module started."), std::string::npos) << Output;
        EXPECT_EQ(Output.find("KIV Module has started"), std::string::npos) << "the services module loads after engine init";
        EXPECT_EQ(Output.find("Engine is initialized."), std::string::npos);
        EXPECT_NE(Output.find("Kivlane: editor module shut down."), std::string::npos);
    }
}
