// The environment manifest's staleness rule and fields, the plug-in folders, and the service context
// and base.
#include "Core/Files/FileManager.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/ServiceContext.h"
#include "Core/Time/DateTime.h"
#include "Core/Time/Timespan.h"
#include "ServicesTestFixture.h"
#include "Tools/ServiceBase.h"
#include "Utils/KIVEnvironment.h"
#include "Utils/KIVPaths.h"

namespace
{
    // LastBuild rebuilds the whole manifest on each call, so every call judges staleness again
    // against the current file stamps.
    class FEnvironmentTest : public FServicesTest
    {
    protected:
        TSharedPtr<FJsonObject> LastBuild() { return FKIVEnvironment::BuildObject()->GetObjectField("lastBuild"); }

        // The last-build record, stamped a day ahead so that every file on disk now is older.
        void WriteLastBuild(const FString& Status)
        {
            const FString Path = ProjectPath("Saved/KIV/last-build.json");
            WriteFile(Path, "{\"status\": \"" + Status + "\", \"log\": \"b.log\"}");
            // Stamping the record 24 hours ahead makes it newer than any untouched file; a file
            // then goes stale only when stamped beyond that, here at 48 hours.
            IFileManager::Get().SetTimeStamp(Path, FDateTime::UtcNow() + FTimespan::FromHours(24));
        }
    };
}

TEST_F(FEnvironmentTest, LastBuildStaleness)
{
    // With no record written, status is "not-run", no log field appears and a diagnostic explains
    // why.
    EXPECT_EQ(Json::WriteCondensed(LastBuild()),
              R"({"status":"not-run","isStale":false,"diagnostic":"No KIV build-script result has been recorded in this project."})");

    WriteLastBuild("failed");
    // A.h is now newer than the failed record, yet isStale stays false and the status stays
    // "failed": only a successful build is checked for newer inputs.
    WriteFile(ProjectPath("Source/Game/A.h"), "//");
    IFileManager::Get().SetTimeStamp(ProjectPath("Source/Game/A.h"), FDateTime::UtcNow() + FTimespan::FromHours(48));
    EXPECT_EQ(Json::WriteCondensed(LastBuild()), R"({"status":"failed","log":"b.log","isStale":false})");

    // "Succeeded" with a capital S is still treated as a success, because the later change to A.h
    // marks it stale.
    WriteLastBuild("Succeeded");
    IFileManager::Get().SetTimeStamp(ProjectPath("Source/Game/A.h"), FDateTime::UtcNow());
    WriteFile(ProjectPath("Source/Game/Notes.ini"), "x");
    // A newer .ini under Source does not make the build stale; the newer A.h below does.
    IFileManager::Get().SetTimeStamp(ProjectPath("Source/Game/Notes.ini"), FDateTime::UtcNow() + FTimespan::FromHours(48));
    EXPECT_FALSE(LastBuild()->GetBoolField("isStale"));

    IFileManager::Get().SetTimeStamp(ProjectPath("Source/Game/A.h"), FDateTime::UtcNow() + FTimespan::FromHours(48));
    const TSharedPtr<FJsonObject> Stale = LastBuild();
    EXPECT_TRUE(Stale->GetBoolField("isStale"));
    // The stale record keeps the recorded status text in previousStatus and replaces status with
    // "stale".
    EXPECT_EQ(Stale->GetStringField("previousStatus"), "Succeeded");
    EXPECT_EQ(Stale->GetStringField("status"), "stale");
    EXPECT_EQ(Stale->GetStringField("diagnostic"), "Build inputs changed after the last successful build.");
}

TEST_F(FEnvironmentTest, ManifestFields)
{
    const FString Saved = FPlatformMisc::GetEnvironmentVariable("VCToolsInstallDir");
    // With the compiler variable unset, the compiler entry is unavailable and carries a
    // diagnostic. The original value is saved and restored at the end, and an empty saved value is
    // treated as unset.
    FPlatformMisc::UnsetEnvironmentVar("VCToolsInstallDir");
    TSharedRef<FJsonObject> Manifest = FKIVEnvironment::BuildObject();
    // Values keeps insertion order, so schema must be the first key written.
    EXPECT_EQ(Manifest->Values.front().Key, "schema");
    EXPECT_EQ(Manifest->GetStringField("schema"), "kiv.environment.v1");
    EXPECT_EQ(Manifest->GetStringField("engineAssociation"), "5.8");
    EXPECT_EQ(Manifest->GetStringField("editorTarget"), Manifest->GetStringField("projectName") + "Editor");
    EXPECT_EQ(Manifest->GetNumberField("editorPid"), FPlatformMisc::GetCurrentProcessId());
    EXPECT_FALSE(Manifest->GetObjectField("compiler")->GetBoolField("available"));
    EXPECT_TRUE(Manifest->GetObjectField("compiler")->HasField("diagnostic"));

    FPlatformMisc::SetEnvironmentVar("VCToolsInstallDir", (Root + "/missing").c_str());
    // Overwriting the project file with text that is not JSON makes engineAssociation come back
    // empty instead of failing the manifest.
    WriteFile(ProjectPath("TestGame.uproject"), "not json");
    Manifest = FKIVEnvironment::BuildObject();
    EXPECT_EQ(Manifest->GetStringField("engineAssociation"), "");
    // With the variable set, even to a folder that does not exist, the compiler entry carries no
    // diagnostic.
    EXPECT_FALSE(Manifest->GetObjectField("compiler")->HasField("diagnostic"));
    if (Saved.empty())
    {
        FPlatformMisc::UnsetEnvironmentVar("VCToolsInstallDir");
    }
    else
    {
        FPlatformMisc::SetEnvironmentVar("VCToolsInstallDir", Saved.c_str());
    }
}

TEST_F(FServicesTest, PluginAndWorkingFolders)
{
    // Two calls return the same path, so the plug-in folder is stable across calls.
    EXPECT_EQ(FKIVPaths::GetPluginDir(), FKIVPaths::GetPluginDir());
    EXPECT_TRUE(Exists(FKIVPaths::GetPluginDir() + "/Kivlane.uplugin"));
    EXPECT_EQ(FKIVPaths::GetHelpDir(), FKIVPaths::GetPluginDir() + "/Content/Help");

    // Clearing a screenshots folder that is absent does not create it; clearing one with nested
    // files leaves nothing listed inside.
    FKIVPaths::ClearScreenshotsDir();
    EXPECT_FALSE(Exists(ProjectPath("Saved/KIV/Screenshots")));
    WriteFile(ProjectPath("Saved/KIV/Screenshots/sub/a.png"), "x");
    FKIVPaths::ClearScreenshotsDir();
    EXPECT_TRUE(ListFolder(ProjectPath("Saved/KIV/Screenshots")).empty());
    EXPECT_EQ(FKIVPaths::GetSignalsDir(), SignalsDir());
    EXPECT_TRUE(Exists(SignalsDir()));
}

namespace
{
    // The using-declarations make FServiceBase's protected helpers callable from the test.
    class FTestService : public FServiceBase
    {
    public:
        using FServiceBase::FServiceBase;
        using FServiceBase::LogError;
        using FServiceBase::ValidateNotEmpty;
        using FServiceBase::ValidateRange;
        FString GetServiceName() const override { return "TestService"; }
    };
}

TEST(FServiceContextTest, ServicesConfigAndChecks)
{
    auto Context = MakeShared<FServiceContext>();
    auto First = MakeShared<FTestService>(Context);
    auto Second = MakeShared<FTestService>(Context);
    Context->RegisterService("Discovery", First);
    // Service names ignore case, so this registration replaces the first; First's use_count of 1
    // shows the context released its reference.
    Context->RegisterService("DISCOVERY", Second);
    EXPECT_EQ(Context->GetService("discovery"), Second);
    EXPECT_EQ(First.use_count(), 1);
    EXPECT_EQ(Context->GetService("other"), nullptr);
    Context->SetConfigValue("Mode", "fast");
    // Config keys ignore case too, and the fallback is returned only for a key never set.
    EXPECT_EQ(Context->GetConfigValue("MODE", "slow"), "fast");
    EXPECT_EQ(Context->GetConfigValue("absent", "slow"), "slow");
    EXPECT_EQ(Context->GetAssetRegistry(), Context->GetAssetRegistry());

    // A single space passes, so only a truly empty string counts as empty.
    EXPECT_TRUE(Second->ValidateNotEmpty(" ", "name").IsSuccess());
    const TResult<void> Empty = Second->ValidateNotEmpty("", "name");
    EXPECT_EQ(Empty.GetErrorCode(), "PARAM_EMPTY");
    EXPECT_EQ(Empty.GetErrorMessage(), "Parameter 'name' cannot be empty");
    // Both range ends are inclusive: 10 in [0, 10] passes, 11 fails with the range printed.
    EXPECT_TRUE(Second->ValidateRange(10, 0, 10, "count").IsSuccess());
    const TResult<void> Out = Second->ValidateRange(11, 0, 10, "count");
    EXPECT_EQ(Out.GetErrorCode(), "PARAM_OUT_OF_RANGE");
    EXPECT_EQ(Out.GetErrorMessage(), "Parameter 'count' value 11 is out of range [0, 10]");
    // With the minimum above the maximum, no value can pass.
    EXPECT_TRUE(Second->ValidateRange(5, 6, 4, "count").IsError());

    // FLogCapture collects only lines logged after its construction, so exactly one line is
    // expected.
    FLogCapture Log;
    Second->LogError("broke");
    const TArray<FLogLine> Lines = Log.GetLines();
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].Category, "LogKIV");
    EXPECT_EQ(Lines[0].Verbosity, ELogVerbosity::Error);
    EXPECT_EQ(Lines[0].Text, "[TestService] broke");
    // Services hold their context: the owner releases them through it.
    Context->Shutdown();
    EXPECT_EQ(Context->GetService("discovery"), nullptr);
}
