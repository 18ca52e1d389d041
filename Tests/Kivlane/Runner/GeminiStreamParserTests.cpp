#include "RunnerTestSupport.h"

namespace
{
    using KIVRunnerTest::FRunnerTest;
    using KIVRunnerTest::ParseLines;

    struct FStreamCase
    {
        const char* Name;
        std::vector<std::string> Lines;
        std::vector<std::string> Expected;
    };

    std::string Message(const char* Role, const char* Content, const char* Delta = nullptr)
    {
        std::string Line = std::string(R"({"type":"message","role":")") + Role + R"(","content":")" + Content + "\"";
        if (Delta)
        {
            Line += std::string(R"(,"delta":)") + Delta;
        }
        return Line + "}";
    }

    std::string ToolUse(const char* Id, const char* Name, const char* Parameters)
    {
        return std::string(R"({"type":"tool_use","tool_id":")") + Id + R"(","tool_name":")" + Name +
               R"(","parameters":)" + Parameters + "}";
    }

    class FGeminiStreamParser : public FRunnerTest
    {
    };

    TEST_F(FGeminiStreamParser, TranslatesLinesIntoEvents)
    {
        const FStreamCase Cases[] = {
            {"deltas join into one text shown when the next tool starts",
             {R"({"type":"init","session_id":"g1","model":"gemini-3-pro"})", Message("assistant", "Hel", "true"),
              Message("assistant", "lo", "true"), Message("assistant", "!", "true"),
              ToolUse("r1", "read_file", R"({"file_path":"/projects/KivSample/Source/Door.h"})")},
             {R"({"kind":"init","session":"g1","model":"gemini-3-pro"})", R"({"kind":"text","text":"Hello!"})",
              R"({"kind":"tool","id":"r1","server":"","name":"read","detail":"Source/Door.h"})"}},
            {"a whole message that repeats the text so far replaces it; another is appended; user text is not shown",
             {Message("assistant", "I will"), Message("assistant", "I WILL look"), Message("user", "ignored"),
              Message("assistant", " now", "false"), Message("assistant", " then."),
              ToolUse("g", "glob", R"({"pattern":"**/*.h"})")},
             {R"({"kind":"text","text":"I WILL look now then."})",
              R"({"kind":"tool","id":"g","server":"","name":"glob","detail":"**/*.h"})"}},
            {"built-in tools show short names; others split at the server separator",
             {ToolUse("1", "run_shell_command", R"({"command":"\nls Content\npwd","description":"List"})"),
              ToolUse("2", "replace", R"({"file_path":"/projects/KivSample/Config/DefaultGame.ini"})"),
              ToolUse("3", "search_file_content", R"({"pattern":"OnRep"})"),
              ToolUse("4", "list_directory", R"({"path":"/elsewhere"})"),
              ToolUse("5", "google_web_search", R"({"query":"replication"})"),
              ToolUse("6", "kivlane__kiv_blueprint_inspect", R"({"asset":"/Game/BP_Door","page":1,"deep":true})"),
              ToolUse("7", "save_memory", "null"), R"({"type":"tool_use","tool_id":"8"})"},
             {R"({"kind":"tool","id":"1","server":"","name":"shell","detail":"ls Content"})",
              R"({"kind":"tool","id":"2","server":"","name":"edit","detail":"Config/DefaultGame.ini"})",
              R"({"kind":"tool","id":"3","server":"","name":"search","detail":"OnRep"})",
              R"({"kind":"tool","id":"4","server":"","name":"list","detail":"/elsewhere"})",
              R"({"kind":"tool","id":"5","server":"","name":"web_search","detail":"replication"})",
              R"({"kind":"tool","id":"6","server":"kivlane","name":"kiv_blueprint_inspect","detail":"/Game/BP_Door · 1"})",
              R"({"kind":"tool","id":"7","server":"","name":"save_memory","detail":""})",
              R"({"kind":"tool","id":"8","server":"","name":"tool","detail":""})"}},
            {"MCP tools: the current mcp_<server>_<tool> form splits at the server's end, the python card included",
             {ToolUse("m1", "mcp_kivlane_kiv_project_info", "{}"),
              ToolUse("m2", "mcp_kivlane_kiv_python", R"J({"script":"print(3)"})J"),
              ToolUse("m3", "mcp_kiv-inspector_kiv_search", R"({"query":"door"})"), ToolUse("m4", "mcp_kivlane", "{}"),
              ToolUse("m5", "mcp_", "{}")},
             {R"({"kind":"tool","id":"m1","server":"kivlane","name":"kiv_project_info","detail":""})",
              R"J({"kind":"tool","id":"m2","server":"kivlane","name":"kiv_python","detail":"print(3)","code":"print(3)"})J",
              R"({"kind":"tool","id":"m3","server":"kiv-inspector","name":"kiv_search","detail":"door"})",
              R"({"kind":"tool","id":"m4","server":"","name":"mcp_kivlane","detail":""})",
              R"({"kind":"tool","id":"m5","server":"","name":"mcp_","detail":""})"}},
            {"shell results count lines; other results are summarised",
             {ToolUse("s1", "run_shell_command", R"({"command":"ls"})"),
              R"({"type":"tool_result","tool_id":"s1","status":"success","output":"a\n\nb"})",
              ToolUse("s2", "run_shell_command", R"({"command":"true"})"),
              R"({"type":"tool_result","tool_id":"s2","status":"success","output":""})",
              ToolUse("r1", "read_file", R"({"file_path":"a"})"),
              R"({"type":"tool_result","tool_id":"r1","status":"success","output":"[1,2]"})"},
             {R"({"kind":"tool","id":"s1","server":"","name":"shell","detail":"ls"})",
              R"({"kind":"toolDone","id":"s1","ok":true,"summary":"2 lines","seconds":0})",
              R"({"kind":"tool","id":"s2","server":"","name":"shell","detail":"true"})",
              R"({"kind":"toolDone","id":"s2","ok":true,"summary":"ok","seconds":0})",
              R"({"kind":"tool","id":"r1","server":"","name":"read","detail":"a"})",
              R"({"kind":"toolDone","id":"r1","ok":true,"summary":"2 items","seconds":0})"}},
            {"failed results take the error message, else the output; unknown ids have no seconds",
             {R"({"type":"tool_result","tool_id":"x","status":"error","output":"","error":{"type":"e","message":"x"}})",
              R"({"type":"tool_result","tool_id":"y","status":"error","output":"\nFirst\nSecond"})",
              R"({"type":"tool_result","tool_id":"z","status":"success","output":"a\nb"})"},
             {R"({"kind":"toolDone","id":"x","ok":false,"summary":"x"})", R"({"kind":"toolDone","id":"y","ok":false,"summary":"First"})",
              R"({"kind":"toolDone","id":"z","ok":true,"summary":"a"})"}},
            {"a python call carries its code and output",
             {ToolUse("p", "kiv_python", R"J({"script":"print(2)"})J"),
              R"({"type":"tool_result","tool_id":"p","status":"success","output":"{\"success\":true,\"output\":\"2\"}"})"},
             {R"J({"kind":"tool","id":"p","server":"","name":"kiv_python","detail":"print(2)","code":"print(2)"})J",
              R"({"kind":"toolDone","id":"p","ok":true,"summary":"success yes · output 2","seconds":0,"output":"{\"success\":true,\"output\":\"2\"}"})"}},
            {"text after the last tool is only the final answer",
             {R"({"type":"init","session_id":"g2"})", ToolUse("t", "glob", R"({"pattern":"*"})"), Message("assistant", "Done.", "true"),
              R"({"type":"result","status":"success","stats":{"duration_ms":2500,"total_tokens":10}})"},
             {R"({"kind":"init","session":"g2","model":""})", R"({"kind":"tool","id":"t","server":"","name":"glob","detail":"*"})",
              R"({"kind":"done","ok":true,"text":"Done.","session":"g2","seconds":2.5})"}},
            {"a failed result always explains itself",
             {R"({"type":"result","status":"error","error":{"type":"FatalTurnLimitedError","message":"Turn limit reached"}})",
              R"({"type":"result","status":"error"})", R"({"type":"result"})"},
             {R"({"kind":"done","ok":false,"text":"Turn limit reached","session":"","seconds":0})",
              R"({"kind":"done","ok":false,"text":"Gemini CLI could not finish this request","session":"","seconds":0})",
              R"({"kind":"done","ok":false,"text":"Gemini CLI could not finish this request","session":"","seconds":0})"}},
            {"errors and unknown lines",
             {R"({"type":"error","severity":"warning","message":"Loop detected"})",
              R"({"type":"error","error":{"message":"Quota exceeded"}})", R"({"type":"thought","subject":"x"})"},
             {R"({"kind":"stderr","text":"Loop detected"})", R"({"kind":"stderr","text":"Quota exceeded"})"}},
        };
        for (const FStreamCase& Case : Cases)
        {
            EXPECT_EQ(ParseLines("gemini", Case.Lines), Case.Expected) << Case.Name;
        }
    }
}
