/*
 * Tests how the bridge record bridge.json in the project data folder is made, loaded and replaced,
 * how its two ports are picked (defaults, or the 8100..8199 fallback range when the stored one is
 * taken), and how bridge.lock decides which process serves the bridge. Each test writes the files
 * through the fixture's WriteFile, then checks what the KIVEditor functions return and leave on
 * disk. The lock tests set the machine's process list through a hook, so each pid in a lock is
 * alive or dead, and named as the case says. An FHeldPort keeps a local port busy, which is how a
 * taken port is made.
 */
#include "BridgeTestFixture.h"
#include "HeldPort.h"

#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVPorts.h"
#include "Core/Files/FileHooks.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Process/ProcessTable.h"

#include <algorithm>
#include <list>

using FKivlaneBridgeRecord = FBridgeTest;

namespace
{
    // A 64-character token, the length PickBridgePorts generates; the tests below show that a
    // 31-character one makes a record unusable.
    const FString Token64(64, 'a');

    // Extra is spliced in before the closing brace, so it must start with a comma:
    // BridgeJson(8123, T, ", \"version\": 2") gives {"port": 8123, "token": "T", "version": 2}.
    FString BridgeJson(int32 Port, const FString& Token, const FString& Extra = FString())
    {
        return "{\"port\": " + std::to_string(Port) + ", \"token\": \"" + Token + "\"" + Extra + "}";
    }

    // True only when every character is 0-9 or a-f, so upper-case letters fail and the check also
    // fixes the token's letter case; an empty string passes, since std::all_of holds on an empty
    // range.
    bool IsHex(const FString& Text)
    {
        return std::all_of(Text.begin(), Text.end(), [](char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f'); });
    }

    // A pid for a second process; it counts as alive only when DeclareProcess lists it.
    constexpr uint32 OtherEditorPid = 4242;
}

TEST_F(FKivlaneBridgeRecord, FreshProjectGetsATokenPortsAndAFile)
{
    // Sampled before the pick as well as after it, so the default-port check below runs only when
    // neither port changed hands in between.
    const bool bDefaultsFree = KIVEditor::IsLocalPortFree(8000) && KIVEditor::IsLocalPortFree(8001);
    FKIVBridgeInfo Info;
    FString Error;
    ASSERT_TRUE(KIVEditor::PickBridgePorts(Info, Error)) << Error;
    EXPECT_EQ(Info.Token.size(), 64u);
    EXPECT_TRUE(IsHex(Info.Token));
    EXPECT_TRUE(Info.bEpic);
    EXPECT_NE(Info.Port, Info.EpicPort);
    // Editors of tests running beside this one can take a default port while it picks: the defaults are
    // expected only when they were free before and after the pick.
    if (bDefaultsFree && KIVEditor::IsLocalPortFree(8000) && KIVEditor::IsLocalPortFree(8001))
    {
        EXPECT_EQ(Info.EpicPort, 8000);
        EXPECT_EQ(Info.Port, 8001);
    }
    // Expected layout: version 2, CRLF line ends, tab indents and a fixed key order; a fresh
    // record has path /mcp, protected mode off, epic and autoStart on.
    EXPECT_EQ(ReadFile(KIVEditor::ProjectDataDir("bridge.json")),
              "{\r\n\t\"version\": 2,\r\n\t\"port\": " + std::to_string(Info.Port) + ",\r\n\t\"path\": \"/mcp\",\r\n"
              "\t\"token\": \"" + Info.Token + "\",\r\n\t\"protectedMode\": false,\r\n\t\"epic\": true,\r\n"
              "\t\"epicPort\": " + std::to_string(Info.EpicPort) + ",\r\n\t\"autoStart\": true\r\n}");
    EXPECT_EQ(Info.Url(), "http://127.0.0.1:" + std::to_string(Info.Port) + "/mcp");

    // The next start keeps what it stored.
    FKIVBridgeInfo Again;
    // The second pick reads the file the first one wrote, so the token and both ports come back
    // unchanged instead of being made anew.
    ASSERT_TRUE(KIVEditor::PickBridgePorts(Again, Error)) << Error;
    EXPECT_EQ(Again.Token, Info.Token);
    EXPECT_EQ(Again.Port, Info.Port);
    EXPECT_EQ(Again.EpicPort, Info.EpicPort);
}

TEST_F(FKivlaneBridgeRecord, LoadingTheRecord)
{
    // Each case gives the record text, whether LoadBridgeJson calls it usable, and the Path and
    // bProtectedMode it must leave in Info.
    struct FCase
    {
        const char* Name;
        FString Json;
        bool bUsable;
        FString Path;
        bool bProtected;
    };
    // Protected mode counts only with version 2; a path without a leading slash falls back to
    // /mcp; a 31-character token, port 0 or 65536, a missing token or a non-object make the record
    // unusable, with Path left at /mcp and protected mode off.
    const FCase Cases[] = {
        {"usable", BridgeJson(8123, Token64, ", \"version\": 2, \"protectedMode\": true"), true, "/mcp", true},
        {"version 1 ignores protected mode", BridgeJson(8123, Token64, ", \"version\": 1, \"protectedMode\": true"),
         true, "/mcp", false},
        {"no version ignores protected mode", BridgeJson(8123, Token64, ", \"protectedMode\": true"), true, "/mcp",
         false},
        {"path", BridgeJson(8123, Token64, ", \"path\": \"/agents\""), true, "/agents", false},
        {"path without slash", BridgeJson(8123, Token64, ", \"path\": \"agents\""), true, "/mcp", false},
        {"short token", BridgeJson(8123, FString(31, 'a')), false, "/mcp", false},
        {"port 0", BridgeJson(0, Token64), false, "/mcp", false},
        {"port too high", BridgeJson(65536, Token64), false, "/mcp", false},
        {"no token", "{\"port\": 8123}", false, "/mcp", false},
        {"not an object", "[]", false, "/mcp", false},
    };
    for (const FCase& Case : Cases)
    {
        // The same file is overwritten for each case, so no case sees another's record.
        WriteFile(KIVEditor::ProjectDataDir("bridge.json"), Case.Json);
        FKIVBridgeInfo Info;
        EXPECT_EQ(KIVEditor::LoadBridgeJson(Info), Case.bUsable) << Case.Name;
        EXPECT_EQ(Info.Path, Case.Path) << Case.Name;
        EXPECT_EQ(Info.bProtectedMode, Case.bProtected) << Case.Name;
    }
}

TEST_F(FKivlaneBridgeRecord, AnUnusableRecordIsReplacedWhole)
{
    // This record fails on its 31-character token alone, so its version 2, protected mode and /x
    // path show whether the good fields survive a rewrite.
    WriteFile(KIVEditor::ProjectDataDir("bridge.json"),
              BridgeJson(8123, FString(31, 'a'), ", \"version\": 2, \"protectedMode\": true, \"path\": \"/x\""));
    FKIVBridgeInfo Info;
    FString Error;
    ASSERT_TRUE(KIVEditor::PickBridgePorts(Info, Error)) << Error;
    EXPECT_EQ(Info.Token.size(), 64u);
    // The whole record is replaced: a new 64-character token, the default path and protected mode
    // off.
    EXPECT_EQ(Info.Path, "/mcp");
    EXPECT_FALSE(Info.bProtectedMode);
}

TEST_F(FKivlaneBridgeRecord, StoredPortTakenMovesToTheFallbackRange)
{
    // Kept alive for the whole test, so the stored bridge port is busy when PickBridgePorts checks
    // it.
    const FHeldPort Taken;
    // Free, so the stored Epic port must be kept while the bridge port moves.
    const int32 EpicPort = FHeldPort::FreePort();
    ASSERT_NE(Taken.Port(), 0);
    WriteFile(KIVEditor::ProjectDataDir("bridge.json"),
              BridgeJson(Taken.Port(), Token64, ", \"epicPort\": " + std::to_string(EpicPort)));
    FKIVBridgeInfo Info;
    FString Error;
    ASSERT_TRUE(KIVEditor::PickBridgePorts(Info, Error)) << Error;
    EXPECT_EQ(Info.EpicPort, EpicPort);
    // The bridge port lands in the fallback range 8100..8199, while the token and the Epic port
    // still come from the record.
    EXPECT_GE(Info.Port, 8100);
    EXPECT_LE(Info.Port, 8199);
    EXPECT_NE(Info.Port, Info.EpicPort);
    EXPECT_EQ(Info.Token, Token64);
}

TEST_F(FKivlaneBridgeRecord, NoFreePortMeansNoBridge)
{
    // std::list never moves its elements when one is added, so each FHeldPort stays where it was
    // built while the whole range 8100..8199 is held.
    std::list<FHeldPort> Range;
    for (int32 Port = 8100; Port <= 8199; ++Port)
    {
        Range.emplace_back(Port);
    }
    const FHeldPort Preferred;
    const int32 EpicPort = FHeldPort::FreePort();
    WriteFile(KIVEditor::ProjectDataDir("bridge.json"),
              BridgeJson(Preferred.Port(), Token64, ", \"epicPort\": " + std::to_string(EpicPort)));
    FKIVBridgeInfo Info;
    // A value the failed pick must leave untouched.
    Info.Port = 1;
    FString Error;
    EXPECT_FALSE(KIVEditor::PickBridgePorts(Info, Error));
    EXPECT_EQ(Error, "No free local port for the Kivlane bridge.");
    EXPECT_EQ(Info.Port, 1);

    // With the preferred port held and the fallback range full, FindFreeLocalPort answers 0; ports
    // 0 and 65536 are outside the valid range and never count as free.
    EXPECT_EQ(KIVEditor::FindFreeLocalPort(Preferred.Port(), 0), 0);
    EXPECT_FALSE(KIVEditor::IsLocalPortFree(0));
    EXPECT_FALSE(KIVEditor::IsLocalPortFree(65536));
}

TEST(KivlaneBridgePorts, PreferredPortUnlessExcluded)
{
    // FindFreeLocalPort(Preferred, Excluded) returns the preferred port when it is free and not
    // excluded; excluding it moves the result to another port, at or above 8100.
    const int32 Free = FHeldPort::FreePort();
    EXPECT_TRUE(KIVEditor::IsLocalPortFree(Free));
    EXPECT_EQ(KIVEditor::FindFreeLocalPort(Free, 0), Free);
    const int32 Other = KIVEditor::FindFreeLocalPort(Free, Free);
    EXPECT_NE(Other, Free);
    EXPECT_GE(Other, 8100);
    const FHeldPort Held;
    EXPECT_FALSE(KIVEditor::IsLocalPortFree(Held.Port()));
}

// Fixture for bridge.lock, which records the pid and port of the process serving the bridge, with
// a process list the test controls.
class FKivlaneBridgeLock : public FBridgeTest
{
protected:
    // The machine's processes as the test declares them: this test and, when asked, one other program.
    void DeclareProcess(uint32 Pid, const FString& Name)
    {
        // Table gathers every declared process; the name fills both text fields of the entry.
        Table.push_back({Pid, Name, Name});
        TArray<FProcessInfo> Copy = Table;
        // The hook is given a copy taken now, so clearing Table changes nothing the hook sees
        // until DeclareProcess runs again.
        StandIn::Hooks::Get<FProcessTableHooks>().Table = [Copy] { return Copy; };
    }

    void WriteLock(uint32 Pid, int32 Port)
    {
        WriteFile(KIVEditor::ProjectDataDir("bridge.lock"),
                  "{\"pid\": " + std::to_string(Pid) + ", \"port\": " + std::to_string(Port) + "}");
    }

    // Parses bridge.lock so a test can check which pid it names after a claim.
    TSharedPtr<FJsonObject> Lock() { return KIVEditor::LoadJsonFile(KIVEditor::ProjectDataDir("bridge.lock")); }

    TArray<FProcessInfo> Table;
};

TEST_F(FKivlaneBridgeLock, WhoHoldsTheBridge)
{
    const uint32 Self = FPlatformMisc::GetCurrentProcessId();
    const FHeldPort Held;
    const int32 FreePort = FHeldPort::FreePort();
    struct FCase
    {
        const char* Name;
        uint32 Pid;
        const char* Process;
        int32 Port;
        bool bHeld;
    };
    // The lock counts as held only when its pid is not this process, is listed as a live process
    // that the checker takes for the editor (the lower-case .exe name counts), and its port is
    // busy; a dead pid, pid 0, another program or a free port all hold nothing.
    const FCase Cases[] = {
        {"this editor", Self, "DazadiRazeva", Held.Port(), false},
        {"dead process", OtherEditorPid, nullptr, Held.Port(), false},
        {"live program that is no editor", OtherEditorPid, "notepad", Held.Port(), false},
        {"live editor whose port is free", OtherEditorPid, "DazadiRazeva-Cmd", FreePort, false},
        {"pid 0", 0, nullptr, Held.Port(), false},
        {"live editor holding its port", OtherEditorPid, "dazadirazeva.exe", Held.Port(), true},
    };
    for (const FCase& Case : Cases)
    {
        // Every case starts from an empty process list and reset hooks, so no earlier case leaks
        // in.
        Table.clear();
        StandIn::Hooks::ResetAll();
        // The test program is always listed; the "this editor" case lists its pid again under the
        // editor's name.
        DeclareProcess(Self, "KivlaneBridgeTests");
        if (Case.Process)
        {
            DeclareProcess(Case.Pid, Case.Process);
        }
        WriteLock(Case.Pid, Case.Port);
        // The call must overwrite both with what the lock says, whether or not it reports the
        // bridge as held.
        uint32 Pid = 1;
        int32 Port = 1;
        EXPECT_EQ(KIVEditor::IsBridgeHeldByOtherEditor(Pid, Port), Case.bHeld) << Case.Name;
        EXPECT_EQ(Pid, Case.Pid) << Case.Name;
        EXPECT_EQ(Port, Case.Port) << Case.Name;
    }
    // No lock, or an unreadable one, holds nothing.
    std::filesystem::remove(KIVEditor::ProjectDataDir("bridge.lock"));
    uint32 Pid = 1;
    int32 Port = 1;
    EXPECT_FALSE(KIVEditor::IsBridgeHeldByOtherEditor(Pid, Port));
    // A lock without a port holds nothing, and Pid keeps the 1 it had, so such a lock is not read
    // at all.
    WriteFile(KIVEditor::ProjectDataDir("bridge.lock"), "{\"pid\": 4242}");
    EXPECT_FALSE(KIVEditor::IsBridgeHeldByOtherEditor(Pid, Port));
    EXPECT_EQ(Pid, 1u);
}

// Two editors starting together: the lock is taken before either serves, and only one gets it.
TEST_F(FKivlaneBridgeLock, ClaimingTheLockBeforeServing)
{
    const uint32 Self = FPlatformMisc::GetCurrentProcessId();
    // This process is listed under the editor's name, so its own lock is recognised as its own.
    DeclareProcess(Self, "DazadiRazeva");
    FString Error;
    ASSERT_EQ(KIVEditor::ClaimBridgeLock(Error), EKIVLockClaim::Claimed);
    // A new claim writes port 0: the lock is taken before any port is served.
    EXPECT_EQ(KIVEditor::JsonToString(Lock(), false), "{\"pid\":" + std::to_string(Self) + ",\"port\":0}");
    // Claiming again from the same pid succeeds, rather than reporting this process as another
    // holder.
    EXPECT_EQ(KIVEditor::ClaimBridgeLock(Error), EKIVLockClaim::Claimed);
    // Only bridge.lock exists in the data folder afterwards.
    EXPECT_EQ(ListFolder(KIVEditor::ProjectDataDir()), TArray<FString>{"bridge.lock"});

    // Another editor that has only claimed (port 0) already holds it.
    DeclareProcess(OtherEditorPid, "DazadiRazeva");
    WriteLock(OtherEditorPid, 0);
    // Another live editor at port 0 holds the lock: a claim in progress counts here even though no
    // port is busy.
    EXPECT_EQ(KIVEditor::ClaimBridgeLock(Error), EKIVLockClaim::HeldByOther);
    EXPECT_EQ(Lock()->GetNumberField("pid"), OtherEditorPid);

    // A crashed editor's lock is taken over.
    Table.clear();
    // The other pid is dropped from the process list, so its lock is stale even though its port is
    // busy.
    StandIn::Hooks::ResetAll();
    DeclareProcess(Self, "DazadiRazeva");
    const FHeldPort Held;
    WriteLock(OtherEditorPid, Held.Port());
    EXPECT_EQ(KIVEditor::ClaimBridgeLock(Error), EKIVLockClaim::Claimed);
    EXPECT_EQ(Lock()->GetNumberField("pid"), Self);

    // Damaged lock text is no lock.
    WriteFile(KIVEditor::ProjectDataDir("bridge.lock"), "{\"pid\": ");
    // Text that does not parse counts as no lock and is overwritten with this pid.
    EXPECT_EQ(KIVEditor::ClaimBridgeLock(Error), EKIVLockClaim::Claimed);
    EXPECT_EQ(Lock()->GetNumberField("pid"), Self);
}

// A project data folder that cannot be written is no editor holding the bridge: the claim fails with
// the write's text and leaves nothing behind.
TEST_F(FKivlaneBridgeLock, UnwritableDataFolderFailsTheClaim)
{
    const FString Folder = KIVEditor::ProjectDataDir();
    // Every write whose path starts with the data folder fails through the file hook.
    StandIn::Hooks::Get<FFileHooks>().FailWrite = [Folder](const FString& Path) { return Str::StartsWith(Path, Folder); };
    FString Error;
    // Failed, not HeldByOther: the error text names the lock path, and the folder stays empty.
    EXPECT_EQ(KIVEditor::ClaimBridgeLock(Error), EKIVLockClaim::Failed);
    EXPECT_EQ(Error, "Cannot write " + KIVEditor::ProjectDataDir("bridge.lock"));
    EXPECT_TRUE(ListFolder(Folder).empty());
}

TEST_F(FKivlaneBridgeLock, WritingAndDeletingTheLock)
{
    FKIVBridgeInfo Info;
    // No lock file means no running bridge to report.
    EXPECT_FALSE(KIVEditor::GetBridgeInfo(Info));

    FKIVBridgeInfo Running;
    Running.Port = 8123;
    Running.Token = Token64;
    // WriteBridgeLock records this process's pid and the record's port; GetBridgeInfo then reads
    // that port back.
    Running.WriteBridgeLock();
    ASSERT_TRUE(KIVEditor::GetBridgeInfo(Info));
    EXPECT_EQ(Info.Port, 8123);
    // Same CRLF and tab layout as bridge.json, with pid before port.
    EXPECT_EQ(ReadFile(KIVEditor::ProjectDataDir("bridge.lock")),
              "{\r\n\t\"pid\": " + std::to_string(FPlatformMisc::GetCurrentProcessId()) + ",\r\n\t\"port\": 8123\r\n}");

    // Deleting this process's own lock removes the file.
    KIVEditor::DeleteBridgeLock();
    EXPECT_FALSE(KIVEditor::GetBridgeInfo(Info));
    EXPECT_FALSE(Exists(KIVEditor::ProjectDataDir("bridge.lock")));

    // Another editor's lock stays.
    Running.WriteBridgeLock();
    // The lock now names another pid: DeleteBridgeLock leaves it in place and GetBridgeInfo
    // reports no bridge.
    WriteLock(OtherEditorPid, 8123);
    KIVEditor::DeleteBridgeLock();
    EXPECT_FALSE(KIVEditor::GetBridgeInfo(Info));
    EXPECT_EQ(Lock()->GetNumberField("pid"), OtherEditorPid);
}
