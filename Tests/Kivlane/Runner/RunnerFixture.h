#pragma once
// A runner world with fake agent programs written per test: small POSIX scripts that record what they
// receive beside themselves and print the event stream the test gives them.
#include "Runner/KIVRunRecord.h"
#include "Runner/KivlaneRunner.h"
#include "RunnerWorld.h"

namespace KIVRunnerTest
{
    // Stream lines of the agent programs, as the fakes print them.
    inline constexpr const char* ClaudeInit =
        R"({"type":"system","subtype":"init","session_id":"claude-session","model":"fake-claude","mcp_servers":[]})";
    inline constexpr const char* ClaudeSuccess =
        R"({"type":"result","subtype":"success","is_error":false,"result":"All done","session_id":"claude-session","duration_ms":10})";
    inline constexpr const char* ClaudeFailure =
        R"({"type":"result","subtype":"error_during_execution","is_error":true,"result":"It broke","session_id":"claude-session","duration_ms":10})";

    class FRunnerFixture : public FRunnerWorld
    {
    protected:
        FKivlaneRunner Runner;
        TArray<FKIVRunEvent> Events;

        // Records its standard input, its arguments (one per line), the token it was given and whether it
        // was told to trust the project folder, then runs
        // Body. The n-th start writes <name>-stdin-<n>.txt and <name>-args-<n>.txt.
        FString FakeProgram(const FString& Name, const FString& Body)
        {
            const FString Prologue = "here=$(dirname \"$0\")\n"
                                     "n=1; while [ -e \"$here/" + Name + "-stdin-$n.txt\" ]; do n=$((n + 1)); done\n"
                                     "cat > \"$here/" + Name + "-stdin-$n.txt\"\n"
                                     "printf '%s\\n' \"$@\" > \"$here/" + Name + "-args-$n.txt\"\n"
                                     "printf '%s' \"$KIV_MCP_TOKEN\" > \"$here/" + Name + "-token-$n.txt\"\n"
                                     "printf '%s' \"${GEMINI_CLI_TRUST_WORKSPACE-unset}\" > \"$here/" + Name + "-trust-$n.txt\"\n";
            return WriteScript(Temp / ("bin/" + Name), Prologue + Body);
        }

        // A program that prints Lines (each on a line of its own) and exits with Code.
        static FString Prints(std::initializer_list<const char*> Lines, int32 Code = 0)
        {
            FString Body;
            for (const char* Line : Lines)
            {
                Body += "printf '%s\\n' '" + FString(Line) + "'\n";
            }
            return Body + "exit " + std::to_string(Code) + "\n";
        }

        void UsePrograms(const FString& Claude, const FString& Codex = FString())
        {
            FKIVSettings Changed = Settings();
            Changed.ClaudePath = Claude;
            Changed.CodexPath = Codex;
            SaveSettings(Changed);
        }

        FString Recorded(const FString& Name, int32 Start = 1, const char* What = "args") const
        {
            return Read(Temp / ("bin/" + Name + "-" + What + "-" + std::to_string(Start) + ".txt"));
        }

        static FKIVRunRequest Request(const char* Provider, const char* Mode, const char* Prompt = "Do the thing")
        {
            FKIVRunRequest Request;
            Request.Provider = Provider;
            Request.Mode = Mode;
            Request.Prompt = Prompt;
            return Request;
        }

        void StartRun(const FKIVRunRequest& Request)
        {
            FString Error;
            ASSERT_TRUE(Runner.Start(Request, Error)) << Error;
        }

        // Ticks the runner until its run ended.
        void RunToEnd(double Seconds = 30.0)
        {
            ASSERT_TRUE(PumpUntil([this] {
                Runner.Tick(Events);
                return !Runner.bRunning;
            }, Seconds));
        }

        TSharedPtr<FJsonObject> RunRecord() const { return ReadJson(Runner.RunFolder + "/run.json"); }

        std::vector<std::string> Kinds() const
        {
            std::vector<std::string> Kinds;
            for (const FKIVRunEvent& Event : Events)
            {
                Kinds.push_back(KIVEditor::RunEventKind(Event));
            }
            return Kinds;
        }

        // The last event of Kind; an empty object when there is none, so a run that went wrong fails the
        // checks on its fields instead of ending the test program.
        FKIVRunEvent Last(const char* Kind) const
        {
            for (auto It = Events.rbegin(); It != Events.rend(); ++It)
            {
                if (KIVEditor::IsRunEventKind(*It, Kind))
                {
                    return *It;
                }
            }
            return MakeShared<FJsonObject>();
        }

        bool Has(const char* Kind) const
        {
            return std::any_of(Events.begin(), Events.end(), [Kind](const FKIVRunEvent& Event) { return KIVEditor::IsRunEventKind(Event, Kind); });
        }

        std::vector<FString> Texts(const char* Kind) const
        {
            std::vector<FString> Texts;
            for (const FKIVRunEvent& Event : Events)
            {
                if (KIVEditor::IsRunEventKind(Event, Kind))
                {
                    Texts.push_back(Event->GetStringField("text"));
                }
            }
            return Texts;
        }

        // Entries of the runs folder (none when it does not exist).
        std::vector<std::string> RunFolders() const
        {
            std::vector<std::string> Names;
            std::error_code Ignored;
            for (const auto& Entry : std::filesystem::directory_iterator(DataPath("runs").c_str(), Ignored))
            {
                Names.push_back(Entry.path().filename().string());
            }
            return Names;
        }

        static std::filesystem::perms Permissions(const FString& Path)
        {
            return std::filesystem::status(Path).permissions() & std::filesystem::perms::all;
        }
    };
}
