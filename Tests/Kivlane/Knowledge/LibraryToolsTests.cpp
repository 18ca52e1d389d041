// The kiv_library_* tools end to end: the editor's envelope into the real kiv_project_library package
// running in the embedded CPython on a throw-away library root, and the editor's own answers and guards.
#include "LibraryTestFixture.h"

#include "Bridge/KIVTokens.h"
#include "Core/Crypto/Base64.h"
#include "Core/Hooks/Hooks.h"
#include "KIVSessionHealth.h"
#include "Knowledge/KIVLibraryPromptBlock.h"
#include "Knowledge/KIVLibraryRoot.h"
#include "Knowledge/KIVLibraryTools.h"
#include "Python/PythonHooks.h"

namespace
{
    TSharedPtr<FJsonObject> Args(const FString& Json)
    {
        return KIVEditor::ParseJsonObject(Json);
    }

    // This is the exact refusal text for an agent's install, and it is compared verbatim.
    const char* const InstallIsInternal =
        "install is internal: Kivlane installs memory packs itself after verifying them (use operation=sync).";
}

using KivlaneLibraryTools = FLibraryTest;

TEST_F(KivlaneLibraryTools, NamesReadOnlySetAndListOrder)
{
    // Tool names match regardless of case, but the bare prefix "kiv_library" is not a tool name.
    EXPECT_TRUE(KIVEditor::IsLibraryToolName("KIV_LIBRARY_SEARCH"));
    EXPECT_FALSE(KIVEditor::IsLibraryToolName("kiv_library"));
    // Only read counts as read-only here; reuse and import are not.
    EXPECT_TRUE(KIVEditor::IsReadOnlyLibraryTool("kiv_library_read"));
    EXPECT_FALSE(KIVEditor::IsReadOnlyLibraryTool("kiv_library_reuse"));
    EXPECT_FALSE(KIVEditor::IsReadOnlyLibraryTool("kiv_library_import"));

    FJsonArray List;
    KIVEditor::AppendLibraryToolDescriptors(List);
    TArray<FString> Names;
    for (const TSharedPtr<FJsonValue>& Entry : List)
    {
        Names.push_back(Entry->AsObject()->GetStringField("name"));
        EXPECT_TRUE(Entry->AsObject()->GetObjectField("inputSchema")) << Names.back();
    }
    // The descriptors are appended in this fixed order, and each one carries an inputSchema
    // object.
    EXPECT_EQ(Names, (TArray<FString>{"kiv_library_projects", "kiv_library_import", "kiv_library_search",
                                      "kiv_library_read", "kiv_library_reuse", "kiv_library_skill"}));
}

TEST_F(KivlaneLibraryTools, TheRealPackageAnswersOnATempLibrary)
{
    // Arguments may be null. The root the package reports equals the test root, which shows that
    // the KIVLANE_LIBRARY override reached Python.
    const FKIVToolResult Projects = KIVEditor::ExecuteLibraryTool("kiv_library_projects", nullptr);
    ASSERT_FALSE(IsError(Projects)) << Text(Projects);
    EXPECT_EQ(Verdict(Projects)->GetStringField("libraryRoot"), LibraryRoot);
    EXPECT_TRUE(Verdict(Projects)->GetArrayField("projects").empty());

    const FKIVToolResult Empty = KIVEditor::ExecuteLibraryTool("kiv_library_search", Args("{\"query\": \"door\"}"));
    ASSERT_FALSE(IsError(Empty)) << Text(Empty);
    // A search on an empty library reports a gap rather than an error.
    EXPECT_TRUE(Verdict(Empty)->GetBoolField("gap"));

    // The package's own refusals reach the agent unchanged, as errors.
    const FKIVToolResult NoQuery = KIVEditor::ExecuteLibraryTool("kiv_library_search", Args("{}"));
    EXPECT_TRUE(IsError(NoQuery));
    // The package's error JSON is passed through as the tool text, and the result is marked as an
    // error.
    EXPECT_EQ(Text(NoQuery), "{\"ok\":false,\"error\":\"kiv_library_search needs a query.\"}");
    // Reuse with only a projectId, for a project that is not installed, also comes back as an
    // error.
    EXPECT_TRUE(IsError(KIVEditor::ExecuteLibraryTool("kiv_library_reuse", Args("{\"projectId\": \"x\"}"))));
}

TEST_F(KivlaneLibraryTools, AVerifiedPackInstallsAndIsSearchedAndRead)
{
    const FString Pack = MakePack("door.zip", "door-demo", "KIV Doors", "r2");
    FString Error;
    // The call takes the archive path and the hex digest the editor verified. On success it leaves
    // Error empty and returns an object that names the projectId.
    const TSharedPtr<FJsonObject> Installed = KIVEditor::InstallMemoryPack(Pack, KIVEditor::Sha256FileHex(Pack), Error);
    ASSERT_TRUE(Installed) << Error;
    EXPECT_EQ(Error, "");
    EXPECT_EQ(Installed->GetStringField("projectId"), "door-demo");
    EXPECT_EQ(KIVEditor::InstalledPackLabels(), "KIV Doors");
    // packs.json is keyed by projectId and records the installed revision, here "r2".
    EXPECT_EQ(KIVEditor::LoadJsonFile(LibraryRoot + "/packs.json")->GetObjectField("door-demo")->GetStringField("revision"),
              "r2");

    const TSharedPtr<FJsonObject> Found =
        KIVEditor::CallLibraryTool("kiv_library_search", Args("{\"query\": \"open the DOOR\"}"), Error);
    ASSERT_TRUE(Found) << Error;
    ASSERT_EQ(Found->GetArrayField("results").size(), 1u);
    EXPECT_EQ(Found->GetArrayField("results")[0]->AsObject()->GetStringField("elementId"), "BP_Door");

    // Reading by project, element and section returns that section's text from the record's
    // sections map.
    const TSharedPtr<FJsonObject> Section = KIVEditor::CallLibraryTool(
        "kiv_library_read", Args("{\"projectId\": \"door-demo\", \"elementId\": \"BP_Door\", \"section\": \"overview\"}"),
        Error);
    ASSERT_TRUE(Section) << Error;
    EXPECT_EQ(Section->GetStringField("content"), "A door that opens");
}

// Installing changes what every agent takes as evidence: the editor's front refuses agents, and the
// package itself refuses any caller the editor did not grant the install to.
TEST_F(KivlaneLibraryTools, InstallIsRefusedWithoutTheEditorsVerification)
{
    const FString Pack = MakePack("door.zip", "door-demo", "KIV Doors", "r1");
    const FString Sha = KIVEditor::Sha256FileHex(Pack);
    // The operation is upper case, to show that the refusal ignores letter case.
    const FString InstallArgs = "{\"operation\": \"INSTALL\", \"file\": \"" + Pack + "\", \"sha256\": \"" + Sha + "\"}";

    const FKIVToolResult FromAgent = KIVEditor::ExecuteLibraryTool("kiv_library_import", Args(InstallArgs));
    EXPECT_TRUE(IsError(FromAgent));
    EXPECT_EQ(Text(FromAgent), InstallIsInternal);
    // Only kiv_library_import reads the operation.
    EXPECT_NE(Text(KIVEditor::ExecuteLibraryTool("kiv_library_skill", Args(InstallArgs))), InstallIsInternal);

    // Any other Python calling the package directly.
    const FString Request = "{\"tool\": \"kiv_library_import\", \"args\": " + InstallArgs + "}";
    // dispatch_b64 takes the base64 of a {tool, args} JSON request. Called directly, without the
    // editor's grant, it still refuses, and the answer is printed to the log output.
    const FPythonCommandEx Direct = Python("import kiv_project_library\nprint(kiv_project_library.dispatch_b64('" +
                                           FBase64::Encode(Request) + "'))");
    ASSERT_FALSE(Direct.LogOutput.empty());
    EXPECT_NE(Direct.LogOutput[0].Output.find("\"ok\":false"), FString::npos) << Direct.LogOutput[0].Output;
    EXPECT_NE(Direct.LogOutput[0].Output.find("install is internal"), FString::npos);

    // A grant for the right file with another digest, and a verified file outside the downloads folder.
    FString Error;
    // The digest is well formed, 64 hex digits, but it is not the file's own, so the grant does
    // not match the file.
    EXPECT_TRUE(KIVEditor::InstallMemoryPack(Pack, FString(64, 'a'), Error));
    EXPECT_EQ(Error, "The pack's SHA-256 differs from the verified one.");
    // A copy of the verified file outside the downloads folder is refused even though its digest
    // is correct.
    const FString Outside = Root + "/door.zip";
    std::filesystem::copy_file(Pack, Outside);
    KIVEditor::InstallMemoryPack(Outside, Sha, Error);
    EXPECT_EQ(Error, "The pack must be in the library's downloads folder.");

    // Nor may an agent point the library at another corpus.
    KIVEditor::CallLibraryTool("kiv_library_import", Args("{\"operation\": \"configure\", \"corpusRoot\": \"" + Root + "\"}"),
                               Error);
    // Pointing the library at another corpus is refused with the editor's own message.
    EXPECT_EQ(Error, "configure is internal: the corpus folder is chosen by the user in the Kivlane Memory panel.");
    // Neither refusal wrote library state, so no packs.json or library.json exists.
    EXPECT_FALSE(Exists(LibraryRoot + "/packs.json"));
    EXPECT_FALSE(Exists(LibraryRoot + "/library.json"));
}

TEST_F(KivlaneLibraryTools, AnArchiveCannotWriteOutsideTheLibrary)
{
    // The id "../evil" makes the manifest invalid, so nothing is ever written under a path built
    // from that id.
    const FString Pack = MakePack("evil.zip", "../evil", "KIV Evil", "r1");
    FString Error;
    KIVEditor::InstallMemoryPack(Pack, KIVEditor::Sha256FileHex(Pack), Error);
    EXPECT_EQ(Error, "The pack has no valid kiv-pack.json (projectId, label, revision).");
    EXPECT_FALSE(Exists(LibraryRoot + "/evil.json"));
    EXPECT_FALSE(Exists(LibraryRoot + "/packs.json"));
}

TEST_F(KivlaneLibraryTools, SyncAnswersWithoutPython)
{
    // The hooks intercept every Python command. ScriptedCommand counts runs, so the test can prove
    // that none happened.
    FPythonHooks& Hooks = StandIn::Hooks::Get<FPythonHooks>();
    int32 Runs = 0;
    Hooks.ScriptedCommand = [&Runs](FPythonCommandEx&) { return ++Runs > 0; };
    const FKIVToolResult Sync = KIVEditor::ExecuteLibraryTool("kiv_library_import", Args("{\"operation\": \"SYNC\"}"));
    EXPECT_FALSE(IsError(Sync));
    // Sync is answered by the editor alone: Python runs zero times, and the answer tells the agent
    // to poll kiv_library_projects and reports a non-empty memoryPacks status.
    EXPECT_EQ(Runs, 0);
    const TSharedPtr<FJsonObject> Answer = Verdict(Sync);
    ASSERT_TRUE(Answer) << Text(Sync);
    EXPECT_TRUE(Answer->GetBoolField("ok"));
    EXPECT_EQ(Answer->GetStringField("poll"), "kiv_library_projects");
    EXPECT_FALSE(Answer->GetStringField("memoryPacks").empty());
    // The hook is cleared so that later tests run real Python again.
    Hooks.ScriptedCommand = nullptr;
}

TEST_F(KivlaneLibraryTools, TheFirstMarkerLineDecides)
{
    struct FCase
    {
        TArray<FString> Lines;
        bool bSucceeded;
        FString Text;
        bool bIsError;
    };
    // The cases show that the first marker line decides: the marker matches in any letter case and
    // later marker lines are ignored. ok must be the JSON boolean true, and the string "true" is
    // an error. Marked text that is not JSON is passed raw as an error. Output with no marker gets
    // the no-result message, and a failed command gets the log message.
    const FCase Cases[] = {
        {{"noise", "kiv_library_result:{\"ok\":true,\"n\":1}", "KIV_LIBRARY_RESULT:{\"ok\":false}"}, true,
         "{\"ok\":true,\"n\":1}", false},
        {{"KIV_LIBRARY_RESULT:{\"ok\":\"true\"}"}, true, "{\"ok\":\"true\"}", true},
        {{"KIV_LIBRARY_RESULT:not json", "KIV_LIBRARY_RESULT:{\"ok\":true}"}, true, "not json", true},
        {{"printed nothing marked"}, true, "Library returned no structured result", true},
        {{}, false, "Library Python failed; inspect the Editor log", true},
    };
    FPythonHooks& Hooks = StandIn::Hooks::Get<FPythonHooks>();
    FString Sent;
    for (const FCase& Case : Cases)
    {
        // The hook keeps the command text it was sent and feeds the case's lines back as Info log
        // output.
        Hooks.ScriptedCommand = [&Case, &Sent](FPythonCommandEx& Command) {
            Sent = Command.Command;
            for (const FString& Line : Case.Lines)
            {
                Command.LogOutput.push_back({EPythonLogOutputType::Info, Line});
            }
            return Case.bSucceeded;
        };
        const FKIVToolResult Result = KIVEditor::ExecuteLibraryTool("kiv_library_projects", nullptr);
        EXPECT_EQ(Text(Result), Case.Text);
        EXPECT_EQ(IsError(Result), Case.bIsError) << Case.Text;
    }
    Hooks.ScriptedCommand = nullptr;

    // The envelope: a call without arguments sends args as null.
    const FString Prefix = "import kiv_project_library as _kivml; print('KIV_LIBRARY_RESULT:'+_kivml.dispatch_b64('";
    ASSERT_EQ(Sent.rfind(Prefix, 0), 0u) << Sent;
    // The last three characters, "'))", close the string literal, the dispatch_b64 call and the
    // print call; everything between them and the prefix is the base64 request.
    const FString Encoded = Sent.substr(Prefix.size(), Sent.size() - Prefix.size() - 3);
    TArray<uint8> Bytes;
    ASSERT_TRUE(FBase64::Decode(Encoded, Bytes));
    const TSharedPtr<FJsonObject> Request = KIVEditor::ParseJsonObject(FString(Bytes.begin(), Bytes.end()));
    ASSERT_TRUE(Request);
    EXPECT_EQ(Request->GetStringField("tool"), "kiv_library_projects");
    // A call made without arguments sends args as JSON null.
    EXPECT_TRUE(Request->TryGetField("args")->IsNull());
}

TEST_F(KivlaneLibraryTools, ANativeFaultAnswersTheRestartMessage)
{
    InDisposableProcess([] {
        // The fault is set for the next Python run only. The tool then answers with the
        // session-health restart message, marked as an error.
        StandIn::Hooks::Get<FPythonHooks>().NativeFaultOnNextRun = 0xC0000005u;
        const FKIVToolResult Result = KIVEditor::ExecuteLibraryTool("kiv_library_projects", nullptr);
        EXPECT_TRUE(IsError(Result));
        EXPECT_EQ(Text(Result), KIVSessionHealth::RestartMessage());
    });
}

TEST_F(KivlaneLibraryTools, RootFallsBackThroughTheSettingsFile)
{
    const FString Kivlane = Root + "/AppData/Kivlane";
    {
        // An empty KIVLANE_LIBRARY counts as unset, so the root falls back to KivlaneMemory under
        // LOCALAPPDATA's Kivlane folder.
        FScopedEnvironment EmptyOverride("KIVLANE_LIBRARY", "");
        EXPECT_EQ(KIVEditor::LibraryRootDir(), Kivlane + "/KivlaneMemory");
        // A "library" entry in the settings file overrides that fallback, while an empty entry
        // falls back again.
        WriteFile(Kivlane + "/kivlane-memory.json", "{\"library\": \"/elsewhere/lib\"}");
        EXPECT_EQ(KIVEditor::LibraryRootDir(), "/elsewhere/lib");
        WriteFile(Kivlane + "/kivlane-memory.json", "{\"library\": \"\"}");
        EXPECT_EQ(KIVEditor::LibraryRootDir(), Kivlane + "/KivlaneMemory");
    }
    // Once the scope ends, the fixture's override applies again.
    EXPECT_EQ(KIVEditor::LibraryRootDir(), LibraryRoot);
}

TEST_F(KivlaneLibraryTools, PromptBlockNamesCorpusThenSortedLabels)
{
    // A fresh root has neither a corpus nor packs, so the block warns against claiming library
    // sources.
    EXPECT_FALSE(KIVEditor::HasLibraryContent());
    EXPECT_EQ(KIVEditor::LibraryPromptBlock(),
              "\n\nKivlane Memory (Kivlane's private project library) has no corpus configured and no KIV memory pack "
              "installed on this computer: do not claim that a solution comes from the library.");

    WriteFile(LibraryRoot + "/library.json", "{\"corpusRoot\": \"/corpus\"}");
    // Entries "c", whose label is not a string, and "d", which is not an object, are left out, and
    // the rest appear as Alpha, then beta.
    WriteFile(LibraryRoot + "/packs.json",
              "{\"b\": {\"label\": \"beta\"}, \"a\": {\"label\": \"Alpha\"}, \"c\": {\"label\": 3}, \"d\": \"x\"}");
    EXPECT_TRUE(KIVEditor::HasLibraryContent());
    const FString Block = KIVEditor::LibraryPromptBlock();
    // rfind with position 0 returning 0 is a starts-with check on the block.
    EXPECT_EQ(Block.rfind("\n\nKivlane Memory is active (library " + LibraryRoot +
                              ", exclusive corpus /corpus, KIV memory packs Alpha, beta). Call its reference projects "
                              "only by their KIV names. For any request to build, extend, explain or fix a gameplay "
                              "system, FIRST call kiv_library_search",
                          0),
              0u)
        << Block;
}
