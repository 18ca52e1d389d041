#include "RunnerTestSupport.h"

#include "Core/Text/Str.h"
#include "Runner/KIVToolCallText.h"

namespace
{
    using KIVRunnerTest::FRunnerTest;
    using KIVRunnerTest::Repeat;

    TSharedPtr<FJsonValue> JsonValue(std::string_view Text)
    {
        return Json::ParseValue(Text);
    }

    struct FClaudeToolCase
    {
        const char* Name;
        const char* Input;
        const char* Server;
        const char* Tool;
        FString Detail;
    };

    class FToolCallText : public FRunnerTest
    {
    };

    TEST_F(FToolCallText, DescribesClaudeTools)
    {
        const FString LongUrl = "https://example.com/" + Repeat("a", 200);
        const FClaudeToolCase Cases[] = {
            {"mcp__kivlane__kiv_python", R"J({"code":"print(1)"})J", "kivlane", "kiv_python", "print(1)"},
            {"MCP__kivlane__kiv_search", R"({"query":"doors"})", "kivlane", "kiv_search", "doors"},
            {"mcp__kiv_search", R"({"query":"doors"})", "", "kiv_search", "doors"},
            {"mcp__github__repos__list", "{}", "github", "repos__list", ""},
            {"Read", R"({"file_path":"/projects/KivSample/Source/Door.h"})", "", "Read", "Source/Door.h"},
            {"Write", R"({"file_path":"C:\\Users\\dev\\notes.txt"})", "", "Write", "C:/Users/dev/notes.txt"},
            {"Grep", R"({"pattern":"bIsOpen","path":"Source"})", "", "Grep", "bIsOpen"},
            {"Bash", R"({"command":"\n  make KivSampleEditor  \nls"})", "", "Bash", "make KivSampleEditor"},
            {"TodoWrite", R"({"todos":[{},{},{}]})", "", "TodoWrite", "3 steps"},
            {"TodoWrite", "{}", "", "TodoWrite", "0 steps"},
            {"Task", R"({"description":"Check replication","subagent_type":"Explore"})", "", "Task", "Check replication"},
            {"WebSearch", R"({"query":"OnRep"})", "", "WebSearch", "OnRep"},
            {"Read", "{}", "", "Read", ""},
            {"SlashCommand", R"({"command":"/review","count":2})", "", "SlashCommand", "/review · 2"},
            {"ToolSearch", R"({"query":"select:mcp__kivlane__kiv_project_info, Read","max_results":2})", "", "load tools",
             "kiv_project_info, Read"},
            {"ToolSearch", R"({"query":"blueprint graph","max_results":5})", "", "load tools", "blueprint graph"},
        };
        for (const FClaudeToolCase& Case : Cases)
        {
            const FKIVToolDescription Tool = KIVEditor::DescribeClaudeTool(Case.Name, JsonValue(Case.Input));
            EXPECT_EQ(Tool.Server, Case.Server) << Case.Name << " " << Case.Input;
            EXPECT_EQ(Tool.Name, Case.Tool) << Case.Name << " " << Case.Input;
            EXPECT_EQ(Tool.Detail, Case.Detail) << Case.Name << " " << Case.Input;
        }

        const FKIVToolDescription Fetch =
            KIVEditor::DescribeClaudeTool("WebFetch", JsonValue(R"({"url":")" + LongUrl + R"("})"));
        EXPECT_EQ(Fetch.Detail, Str::Left(LongUrl, 90) + "…");
    }

    TEST_F(FToolCallText, SummarisesToolInputs)
    {
        const struct
        {
            const char* Input;
            FString Expected;
        } Cases[] = {
            {R"({"query":"doors","limit":5,"flags":[true]})", "doors · 5"},
            {R"({"a":2.0,"b":2.5})", "2 · 2.5"},
            {R"({"big":1e16})", Str::SanitizeFloat(1e16)},
            {R"({"tags":["red","blue"],"empty":[],"mixed":["a",1]})", "red, blue"},
            {R"J({"blank":"   ","code":"\n\nimport unreal\nprint(1)"})J", "import unreal"},
            {R"({"flag":true,"none":null,"nested":{"a":1}})", ""},
            {R"(["not","an","object"])", ""},
            {R"("text")", ""},
        };
        for (const auto& Case : Cases)
        {
            EXPECT_EQ(KIVEditor::SummariseToolInput(JsonValue(Case.Input)), Case.Expected) << Case.Input;
        }
        EXPECT_EQ(KIVEditor::SummariseToolInput(TSharedPtr<FJsonValue>()), "");

        // Each part stops at 60 characters, the whole at 90; cuts count characters, not bytes.
        const FString Accented = Repeat("é", 70);
        const FString Summary = KIVEditor::SummariseToolInput(JsonValue(R"({"a":")" + Accented + R"(","b":")" + Accented + R"("})"));
        EXPECT_EQ(Summary, Str::Left(Str::Left(Accented, 60) + "… · " + Str::Left(Accented, 60) + "…", 90) + "…");
        EXPECT_EQ(Str::Len(Summary), 91);
    }

    TEST_F(FToolCallText, MakesPathsProjectRelative)
    {
        const struct
        {
            const char* Path;
            const char* Expected;
        } Cases[] = {
            {"/projects/KivSample/Content/Doors/BP_Door.uasset", "Content/Doors/BP_Door.uasset"},
            {"/PROJECTS/kivsample/Config/DefaultGame.ini", "Config/DefaultGame.ini"},
            {"\\projects\\KivSample\\Source\\Door.cpp", "Source/Door.cpp"},
            {"/projects/KivSampleTools/readme.md", "/projects/KivSampleTools/readme.md"},
            {"/projects/KivSample", "/projects/KivSample"},
            {"D:\\Work\\notes.txt", "D:/Work/notes.txt"},
        };
        for (const auto& Case : Cases)
        {
            EXPECT_EQ(KIVEditor::ProjectRelativePath(Case.Path), Case.Expected) << Case.Path;
        }
    }

    TEST_F(FToolCallText, SummarisesToolResults)
    {
        const struct
        {
            const char* Content;
            bool bError;
            FString Expected;
        } Cases[] = {
            {R"("[1, 2, 3]")", false, "3 items"},
            {R"("  {}  ")", false, "ok"},
            {R"("{\"message\":\"Saved BP_Door\"}")", false, "Saved BP_Door"},
            {R"("")", false, "ok"},
            {R"("   \n ")", false, "ok"},
            {R"("\n  Compiled 3 Blueprints\nSecond line")", false, "Compiled 3 Blueprints"},
            {R"("{not json")", false, "{not json"},
            {R"("42")", false, "42"},
            {R"([{"type":"text","text":""},{"type":"image","data":"AAAA"},{"type":"text","text":"[\"a\"]"}])", false,
             "1 items"},
            {R"("\nAsset not found: /Game/X\nTrace")", true, "Asset not found: /Game/X"},
            {R"({"text":"not a list"})", false, "ok"},
        };
        for (const auto& Case : Cases)
        {
            EXPECT_EQ(KIVEditor::SummariseToolResult(JsonValue(Case.Content), Case.bError), Case.Expected)
                << Case.Content;
        }

        const FString LongLine = Repeat("x", 200);
        EXPECT_EQ(KIVEditor::SummariseToolResult(MakeShared<FJsonValueString>(LongLine), false), Str::Left(LongLine, 80) + "…");
        EXPECT_EQ(KIVEditor::SummariseToolResult(MakeShared<FJsonValueString>(LongLine), true), Str::Left(LongLine, 110) + "…");
    }

    TEST_F(FToolCallText, SummarisesJsonAnswers)
    {
        const struct
        {
            const char* Result;
            const char* Expected;
        } Cases[] = {
            {R"({"results":[{},{}],"total":10,"changed":3})", "2 of 10 results · index refreshed: 3 assets"},
            {R"({"results":[],"total":0,"changed":0,"graphsPending":4})", "0 of 0 results · 4 Blueprint graphs still to read"},
            {R"({"results":[{}],"total":"10"})", "1 results · total 10"},
            {R"({"message":"   \n    Compiled BP_Door\nmore"})", "Compiled BP_Door"},
            {R"({"status":"queued","summary":"Job 7 started"})", "Job 7 started"},
            {R"({"summary":"  ","result":"done"})", "done"},
            {R"({"count":4,"saved":true,"paths":["a","b"],"name":"BP"})", "count 4 · saved yes · 2 paths"},
            {R"({"name":"","note":"a text longer than twenty-four","open":false,"nested":{}})", "open no"},
            {"{}", "ok"},
        };
        for (const auto& Case : Cases)
        {
            EXPECT_EQ(KIVEditor::ToolResultSummary(Json::ParseObject(Case.Result)), Case.Expected) << Case.Result;
        }
    }

    TEST_F(FToolCallText, WritesNumbers)
    {
        const struct
        {
            double Value;
            FString Expected;
        } Cases[] = {
            {3.0000000001, "3"}, {2.5, "2.5"}, {-2.0, "-2"}, {0.0, "0"}, {0.1, "0.1"},
            {999999999999999.0, "999999999999999"}, {1e16, Str::SanitizeFloat(1e16)},
        };
        for (const auto& Case : Cases)
        {
            EXPECT_EQ(KIVEditor::NumberText(Case.Value), Case.Expected) << Case.Value;
        }
    }

    TEST_F(FToolCallText, SummarisesShellCommands)
    {
        const struct
        {
            const char* Command;
            const char* Expected;
        } Cases[] = {
            {R"(powershell.exe -NoProfile -Command "Get-ChildItem Content -Recurse")", "Get-ChildItem Content -Recurse"},
            {"pwsh -command 'git status'", "git status"},
            {"  \"make all\"  ", "make all"},
            {"'", "'"},
            {"cd Source\nmake", "cd Source"},
            {"/bin/bash -lc 'rg -n Door'", "/bin/bash -lc 'rg -n Door'"},
        };
        for (const auto& Case : Cases)
        {
            EXPECT_EQ(KIVEditor::ShellCommandSummary(Case.Command), Case.Expected) << Case.Command;
        }
    }

    TEST_F(FToolCallText, SummarisesCommandOutput)
    {
        EXPECT_EQ(KIVEditor::OutputLinesSummary(""), "ok");
        EXPECT_EQ(KIVEditor::OutputLinesSummary("\n  \r\n"), "ok");
        EXPECT_EQ(KIVEditor::OutputLinesSummary("\n  Build succeeded  \n"), "Build succeeded");
        EXPECT_EQ(KIVEditor::OutputLinesSummary("a\r\n\r\nb\nc"), "3 lines");
    }

    TEST_F(FToolCallText, TakesPythonCodeAndResultText)
    {
        EXPECT_EQ(KIVEditor::PythonCodeFromInput(Json::ParseObject(R"J({"code":"","script":"print(2)","python":"x"})J")),
                  "print(2)");
        EXPECT_EQ(KIVEditor::PythonCodeFromInput(Json::ParseObject(R"({"code":7})")), "");
        const FString LongCode = Repeat("é", 25000);
        TSharedPtr<FJsonObject> Input = MakeShared<FJsonObject>();
        Input->SetStringField("python", LongCode);
        EXPECT_EQ(KIVEditor::PythonCodeFromInput(Input), Str::Left(LongCode, 20000));

        EXPECT_EQ(KIVEditor::ToolResultText(JsonValue(R"("plain")")), "plain");
        EXPECT_EQ(KIVEditor::ToolResultText(JsonValue(R"([{"text":"a"},"x",{"text":""},{"text":"b"}])")), "a\nb");
        EXPECT_EQ(KIVEditor::ToolResultText(JsonValue(R"({"text":"a"})")), "");
        EXPECT_EQ(KIVEditor::ToolResultText(nullptr), "");
    }
}
