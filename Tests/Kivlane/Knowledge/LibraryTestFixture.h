/*
 * Gives each library test a private root inside the base fixture's Root folder and makes the
 * embedded Python import the repository's package from source. SetUp must follow the Python
 * bridge's own setup, and TearDown undoes its steps in reverse before the base teardown runs.
 * Python fails the test when a command fails but still returns the command, so callers can read
 * its log output. MakePack writes a manifest named kiv-pack.json and one records/<key>.json for
 * each record into the downloads folder.
 */
#pragma once
// Kivlane Memory on a throw-away library root: the repository's kiv_project_library package on the
// editor's Python path, KIVLANE_LIBRARY and LOCALAPPDATA pointing into the test folder, and packs made
// as real zip archives by Python's own zipfile.
#include "Kivlane/Bridge/PythonBridgeTest.h"

#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Python/PythonScriptTypes.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TestSourceTree.h"

class FLibraryTest : public FPythonBridgeTest
{
protected:
    void SetUp() override
    {
        FPythonBridgeTest::SetUp();
        LibraryRoot = Root + "/Library";
        Library.emplace("KIVLANE_LIBRARY", LibraryRoot);
        AppData.emplace("LOCALAPPDATA", Root + "/AppData");
        PackagePath = (KivTest::SourceRoot() / "Plugins/Kivlane/Content/Python").string();
        // The folder is inserted only if it is absent, and at the front, so it wins over any other
        // copy of the package on the path.
        Python("import sys\nif " + Quoted(PackagePath) + " not in sys.path: sys.path.insert(0, " + Quoted(PackagePath) + ")");
    }

    void TearDown() override
    {
        // Removing every cached kiv_project_library module makes the next test import the package
        // from disk again instead of reusing this root's state.
        Python("import sys\n"
               "sys.path[:] = [p for p in sys.path if p != " + Quoted(PackagePath) + "]\n"
               "for name in [n for n in sys.modules if n.startswith('kiv_project_library')]: del sys.modules[name]");
        // The environment overrides are dropped in reverse order of creation, which restores the
        // previous values.
        AppData.reset();
        Library.reset();
        FPythonBridgeTest::TearDown();
    }

    // Wraps the text as a single-quoted Python raw literal, so backslashes in Windows paths stay
    // literal.
    static FString Quoted(const FString& Text) { return "r'" + Text + "'"; }

    FPythonCommandEx Python(const FString& Code)
    {
        FPythonCommandEx Command;
        Command.Command = Code;
        // The code and the Python result are attached to the failure message, so a broken snippet
        // shows what ran.
        EXPECT_TRUE(IPythonScriptPlugin::Get()->ExecPythonCommandEx(Command)) << Code << "\n" << Command.CommandResult;
        return Command;
    }

    // A pack archive in the library's downloads folder; returns its full path.
    FString MakePack(const FString& FileName, const FString& ProjectId, const FString& Label, const FString& Revision,
                     const FString& RecordsPython = "{'BP_Door': {'name': 'BP_Door', 'class': 'Blueprint', "
                                                    "'summary': 'door opens on interact', "
                                                    "'sections': {'overview': 'A door that opens'}}}")
    {
        // The downloads folder is where InstallMemoryPack accepts packs, and it refuses a copy
        // placed anywhere else.
        const FString Path = LibraryRoot + "/downloads/" + FileName;
        // ProjectId, Label and Revision are pasted into the manifest unescaped, which lets a test
        // give an id such as "../evil". RecordsPython must be a Python dict expression, and each
        // of its keys names one records/<key>.json entry; the default gives one BP_Door record
        // with an overview section.
        Python("import json, os, zipfile\n"
               "os.makedirs(os.path.dirname(" + Quoted(Path) + "), exist_ok=True)\n"
               "with zipfile.ZipFile(" + Quoted(Path) + ", 'w') as z:\n"
               "    z.writestr('kiv-pack.json', json.dumps({'projectId': '" + ProjectId + "', 'label': '" + Label +
               "', 'revision': '" + Revision + "'}))\n"
               "    for k, v in (" + RecordsPython + ").items(): z.writestr('records/' + k + '.json', json.dumps(v))\n");
        return Path;
    }

    FString LibraryRoot;
    FString PackagePath;
    TOptional<FScopedEnvironment> Library;
    TOptional<FScopedEnvironment> AppData;
};
