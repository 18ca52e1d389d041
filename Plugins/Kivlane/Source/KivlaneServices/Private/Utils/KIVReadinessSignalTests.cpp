// The built-in tests of the readiness signal, run from the editor's automation window: where the file
// lies, what it says, and that publishing and removing leave exactly one file or none.
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Files/FileHelper.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Utils/KIVReadinessSignal.h"

#include <filesystem>
#include <fstream>

namespace
{
    // Shared by all three tests below.
    const uint32 ReadinessTestFlags = EAutomationTestFlags::EditorContext | EAutomationTestFlags::EngineFilter;

    // The signal lives in the open project. Run without one (a test program), the test gets a
    // throw-away project for its length, so it never writes under the working folder.
    class FProjectForTest
    {
    public:
        // A real open project is left alone; a scratch one is made only when no project file is
        // set.
        FProjectForTest()
        {
            if (!FPaths::GetProjectFilePath().empty())
            {
                return;
            }
            // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the buffer
            // must be writable and end in exactly those six characters.
            FString Template = (std::filesystem::temp_directory_path() / "kiv-readiness-XXXXXX").string();
            if (!::mkdtemp(Template.data()))
            {
                // On failure no project is set, IsOpen stays false, and the tests that need a
                // project stop early.
                return;
            }
            ScratchRoot = Template;
            const FString UProject = ScratchRoot + "/ReadinessTest.uproject";
            // A minimal project descriptor in the scratch folder, which becomes the open project
            // for the test's length.
            std::ofstream(UProject, std::ios::binary) << "{\n\t\"FileVersion\": 3\n}";
            FPaths::SetProjectFilePath(UProject);
        }
        ~FProjectForTest()
        {
            // ScratchRoot is set only when this object made the project, so a real project is
            // never cleared or deleted.
            if (ScratchRoot.empty())
            {
                return;
            }
            // The project path is cleared before the folder is removed, undoing the constructor in
            // reverse order.
            FPaths::SetProjectFilePath(FString());
            // The error-code form of remove_all does not throw, so anything it cannot remove stays
            // in the temp folder without a report.
            std::error_code Ignored;
            std::filesystem::remove_all(ScratchRoot, Ignored);
        }
        // Not copyable: a copy would clear the project and delete the folder a second time.
        FProjectForTest(const FProjectForTest&) = delete;
        FProjectForTest& operator=(const FProjectForTest&) = delete;

        bool IsOpen() const { return !FPaths::GetProjectFilePath().empty(); }

    private:
        FString ScratchRoot;
    };

    bool FileExists(const FString& Path) { return std::filesystem::exists(Path); }

    TSharedPtr<FJsonObject> ReadSignal(const FString& Path)
    {
        FString Text;
        // An unreadable or empty file gives null instead of a parse attempt.
        return FFileHelper::LoadFileToString(Text, Path) && !Text.empty() ? Json::ParseObject(Text) : nullptr;
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVReadinessSignalPathTest, "KIV.Readiness.SignalPath", ReadinessTestFlags)

bool FKIVReadinessSignalPathTest::RunTest(const FString&)
{
    // Held for the whole test, so the path is computed while the scratch project is open.
    const FProjectForTest Project;
    if (!TestTrue("A project is open", Project.IsOpen()))
    {
        return false;
    }
    const uint32 Pid = FPlatformMisc::GetCurrentProcessId();
    const FString Path = FKIVReadinessSignal::GetSignalPath();
    TestEqual("The path of this process", Path, FKIVReadinessSignal::GetSignalPathForPid(Pid));
    // The pid is formatted with %u, the same pattern the signal file name uses.
    TestEqual("The file name", FPaths::GetCleanFilename(Path), Str::Printf("editor-%u-true.json", Pid));
    TestEqual("The folder", FPaths::GetCleanFilename(FPaths::GetPath(Path)), FString("Signals"));
    // Case-sensitive, so the path must begin with exactly the saved folder string.
    TestTrue("Under the project's saved folder", Str::StartsWith(Path, FPaths::ProjectSavedDir(), ESearchCase::CaseSensitive));
    // A neighbouring pid must map to a different file, so two processes never share one.
    TestNotEqual("Another process's path", FKIVReadinessSignal::GetSignalPathForPid(Pid + 1), Path);
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVReadinessSignalPayloadTest, "KIV.Readiness.SignalPayload", ReadinessTestFlags)

bool FKIVReadinessSignalPayloadTest::RunTest(const FString&)
{
    // Fixed times 42 seconds apart, so the ISO strings below compare exactly. Nothing is written,
    // so this test needs no project.
    const FString Text = FKIVReadinessSignal::BuildSignalJson(4242, FDateTime(2026, 8, 3, 10, 0, 0), FDateTime(2026, 8, 3, 10, 0, 42),
                                                              "/Game/Maps/TestMap", 8000, true);
    const TSharedPtr<FJsonObject> Signal = Json::ParseObject(Text);
    if (!TestNotNull("The document parses as an object", Signal))
    {
        return false;
    }
    TestEqual("signal", Signal->GetStringField("signal"), FString("toolsets-registered"));
    TestEqual("pid", Signal->GetNumberField("pid"), 4242.0);
    TestEqual("createdUtc", Signal->GetStringField("createdUtc"), FString("2026-08-03T10:00:42.000Z"));
    TestEqual("sessionStartUtc", Signal->GetStringField("sessionStartUtc"), FString("2026-08-03T10:00:00.000Z"));
    // Checked only for being non-empty, since the value comes from the installed plug-in or falls
    // back to "unknown".
    TestFalse("pluginVersion is empty", Signal->GetStringField("pluginVersion").empty());
    TestEqual("currentMap", Signal->GetStringField("currentMap"), FString("/Game/Maps/TestMap"));
    TestEqual("mcpPort", Signal->GetNumberField("mcpPort"), 8000.0);
    TestTrue("mcpListening", Signal->GetBoolField("mcpListening"));
    const TSharedPtr<FJsonObject> Environment = Signal->GetObjectField("environment");
    // A missing environment object compares an empty string and fails the check, instead of
    // dereferencing null.
    TestEqual("environment schema", Environment ? Environment->GetStringField("schema") : FString(), FString("kiv.environment.v1"));
    // The engine's pretty form: tab indentation and CR LF line ends.
    TestTrue("Pretty printed", Str::StartsWith(Text, "{\r\n\t\"signal\": \"toolsets-registered\",\r\n", ESearchCase::CaseSensitive));
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVReadinessSignalPublishRemoveTest, "KIV.Readiness.PublishAndRemove", ReadinessTestFlags)

bool FKIVReadinessSignalPublishRemoveTest::RunTest(const FString&)
{
    const FProjectForTest Project;
    if (!TestTrue("A project is open", Project.IsOpen()))
    {
        return false;
    }
    const FString Path = FKIVReadinessSignal::GetSignalPath();
    // In a running editor the signal is live: put it back afterwards.
    const bool bWasPublished = FileExists(Path);

    // An error from the MCP status probe fails the test: with the server stopped there is no probe,
    // and with it running it must find its port held.
    TestTrue("First publish", FKIVReadinessSignal::Publish());
    // Publishing twice must succeed, with the second write replacing the first.
    TestTrue("Second publish", FKIVReadinessSignal::Publish());
    TestTrue("The signal exists", FileExists(Path));
    // The atomic write must leave no staging file beside the signal.
    TestFalse("No staging file is left", FileExists(Path + ".tmp"));
    const TSharedPtr<FJsonObject> Signal = ReadSignal(Path);
    if (TestNotNull("The signal parses as an object", Signal))
    {
        // JSON numbers come back as doubles, so the pid is cast for the comparison.
        TestEqual("pid", Signal->GetNumberField("pid"), static_cast<double>(FPlatformMisc::GetCurrentProcessId()));
    }

    FKIVReadinessSignal::Remove();
    TestFalse("Removed", FileExists(Path));
    // A second Remove, with the file already gone, must leave no file behind.
    FKIVReadinessSignal::Remove();
    TestFalse("Removing again is harmless", FileExists(Path));

    if (bWasPublished)
    {
        // Restores a live editor's signal; the result is not checked.
        FKIVReadinessSignal::Publish();
    }
    return true;
}
