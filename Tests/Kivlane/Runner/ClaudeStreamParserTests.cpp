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

    std::string Assistant(const std::string& Blocks)
    {
        return R"({"type":"assistant","message":{"role":"assistant","content":[)" + Blocks + "]}}";
    }

    std::string ToolResult(const std::string& Block, const std::string& ToolUseResult = "null")
    {
        return R"({"type":"user","message":{"role":"user","content":[)" + Block + R"(]},"tool_use_result":)" +
               ToolUseResult + "}";
    }

    class FClaudeStreamParser : public FRunnerTest
    {
    };

    TEST_F(FClaudeStreamParser, TranslatesLinesIntoEvents)
    {
        const FStreamCase Cases[] = {
            {"text, thinking and a tool call keep their order",
             {Assistant(R"({"type":"text","text":" Looking. "},{"type":"thinking","thinking":"Need the header.","signature":"x"},)"
                        R"({"type":"tool_use","id":"t1","name":"Read","input":{"file_path":"/projects/KivSample/Source/Door.h"}})")},
             {R"({"kind":"text","text":"Looking."})", R"({"kind":"reasoning","text":"Need the header."})",
              R"({"kind":"tool","id":"t1","server":"","name":"Read","detail":"Source/Door.h"})"}},
            {"blank text and unknown blocks show nothing",
             {Assistant(R"({"type":"text","text":"  \n "},{"type":"thinking","thinking":""},{"type":"redacted_thinking","data":"x"},{"type":"server_tool_use"})")},
             {}},
            {"a foreground sub-agent opens, moves to its agent id and completes with its card",
             {Assistant(R"({"type":"tool_use","id":"call1","name":"Task","input":{"description":"Inspect inventory","subagent_type":"Explore","prompt":"..."}})"),
              ToolResult(R"({"type":"tool_result","tool_use_id":"call1","content":[{"type":"text","text":"Found BP_Inventory"}]})",
                         R"({"status":"completed","agentId":"a1"})")},
             {R"({"kind":"agent","id":"call1","state":"running","description":"Inspect inventory","detail":"Explore"})",
              R"({"kind":"tool","id":"call1","server":"","name":"Task","detail":"Inspect inventory"})",
              R"({"kind":"agent","id":"a1","state":"running","description":"","detail":"","replaces":"call1"})",
              R"({"kind":"agent","id":"a1","state":"completed","description":"","detail":""})",
              R"({"kind":"toolDone","id":"call1","ok":true,"summary":"Found BP_Inventory","seconds":0})"}},
            {"a background sub-agent keeps running and its card stays open",
             {Assistant(R"({"type":"tool_use","id":"call1","name":"Agent","input":{"description":"Scout","run_in_background":true}})"),
              ToolResult(R"({"type":"tool_result","tool_use_id":"call1","content":"Launched in background"})", R"({"agentId":"a1"})")},
             {R"({"kind":"agent","id":"call1","state":"running","description":"Scout","detail":""})",
              R"({"kind":"tool","id":"call1","server":"","name":"Agent","detail":"Scout"})",
              R"({"kind":"agent","id":"a1","state":"running","description":"","detail":"","replaces":"call1"})"}},
            {"a failed launch fails its agent and its card",
             {Assistant(R"({"type":"tool_use","id":"call1","name":"Task","input":{"description":"Scout","run_in_background":true}})"),
              ToolResult(R"({"type":"tool_result","tool_use_id":"call1","is_error":true,"content":"Agent type 'x' not found\nAvailable: Explore"})",
                         R"({"agentId":"a1"})")},
             {R"({"kind":"agent","id":"call1","state":"running","description":"Scout","detail":""})",
              R"({"kind":"tool","id":"call1","server":"","name":"Task","detail":"Scout"})",
              R"({"kind":"agent","id":"a1","state":"running","description":"","detail":"","replaces":"call1"})",
              R"({"kind":"agent","id":"a1","state":"failed","description":"","detail":""})",
              R"({"kind":"toolDone","id":"call1","ok":false,"summary":"Agent type 'x' not found","seconds":0})"}},
            {"a failed launch without an agent id fails the tool-call row",
             {Assistant(R"({"type":"tool_use","id":"call1","name":"Task","input":{}})"),
              ToolResult(R"({"type":"tool_result","tool_use_id":"call1","is_error":true,"content":"Denied"})")},
             {R"({"kind":"agent","id":"call1","state":"running","description":"","detail":""})",
              R"({"kind":"tool","id":"call1","server":"","name":"Task","detail":""})",
              R"({"kind":"agent","id":"call1","state":"failed","description":"","detail":""})",
              R"({"kind":"toolDone","id":"call1","ok":false,"summary":"Denied","seconds":0})"}},
            {"an MCP python call carries its code and then its output",
             {Assistant(R"J({"type":"tool_use","id":"py","name":"mcp__kivlane__kiv_python","input":{"code":"print(unreal.SystemLibrary.get_engine_version())"}})J"),
              ToolResult(R"({"type":"tool_result","tool_use_id":"py","content":[{"type":"text","text":"5.8.0"}]})")},
             {R"J({"kind":"tool","id":"py","server":"kivlane","name":"kiv_python","detail":"print(unreal.SystemLibrary.get_engine_version())","code":"print(unreal.SystemLibrary.get_engine_version())"})J",
              R"({"kind":"toolDone","id":"py","ok":true,"summary":"5.8.0","seconds":0,"output":"5.8.0"})"}},
            {"the tool search that loads deferred MCP tools is a short card whose result names the tools",
             {Assistant(R"({"type":"tool_use","id":"ts","name":"ToolSearch","input":{"query":"select:mcp__kivlane__kiv_project_info","max_results":1}})"),
              ToolResult(R"({"type":"tool_result","tool_use_id":"ts","content":[{"type":"tool_reference","tool_name":"mcp__kivlane__kiv_project_info"},{"type":"tool_reference","tool_name":"mcp__kivlane__kiv_search"}]})")},
             {R"({"kind":"tool","id":"ts","server":"","name":"load tools","detail":"kiv_project_info"})",
              R"({"kind":"toolDone","id":"ts","ok":true,"summary":"Loaded kiv_project_info, kiv_search","seconds":0})"}},
            {"a to-do list becomes workflow steps after its card",
             {Assistant(R"({"type":"tool_use","id":"todo","name":"TodoWrite","input":{"todos":[{"content":"Read","status":"completed"},{"content":"Edit","status":"IN_PROGRESS"},{"content":"Test","status":"pending"}]}})")},
             {R"({"kind":"tool","id":"todo","server":"","name":"TodoWrite","detail":"3 steps"})",
              R"({"kind":"workflow","steps":[{"text":"Read","state":"done"},{"text":"Edit","state":"running"},{"text":"Test","state":"waiting"}]})"}},
            {"init reports the session, the model and servers that did not connect",
             {R"({"type":"system","subtype":"init","session_id":"s1","model":"claude-opus-4-6","mcp_servers":[{"name":"x","status":"failed"},{"name":"y","status":"connected"},{"name":"z","status":""}]})"},
             {R"({"kind":"init","session":"s1","model":"claude-opus-4-6"})", R"({"kind":"stderr","text":"MCP server x: failed"})"}},
            {"init without session or model",
             {R"({"type":"SYSTEM","subtype":"Init"})"},
             {R"({"kind":"init","session":"","model":""})"}},
            {"a result that says success with is_error fails the turn",
             {R"({"type":"result","subtype":"success","is_error":true,"duration_ms":1234,"result":"API Error: 401","session_id":"s2"})"},
             {R"({"kind":"done","ok":false,"text":"API Error: 401","session":"s2","seconds":1.234})"}},
            {"a result of another subtype fails the turn",
             {R"({"type":"result","subtype":"error_max_turns","is_error":false,"duration_ms":500,"session_id":"s2"})"},
             {R"({"kind":"done","ok":false,"text":"","session":"s2","seconds":0.5})"}},
            {"a successful result ends the turn with its answer",
             {R"({"type":"result","subtype":"success","is_error":false,"duration_ms":48210,"result":"Done.","session_id":"s2","total_cost_usd":0.41})"},
             {R"({"kind":"done","ok":true,"text":"Done.","session":"s2","seconds":48.21})"}},
            {"a result for a call never seen still closes a card, without seconds",
             {ToolResult(R"({"type":"tool_result","tool_use_id":"ghost","content":"{\"results\":[],\"total\":0}"},{"type":"text","text":"ignored"})")},
             {R"({"kind":"toolDone","id":"ghost","ok":true,"summary":"0 of 0 results"})"}},
            {"unknown line types and system subtypes show nothing",
             {R"({"type":"rate_limit_event","rate_limit_info":{"status":"allowed"}})",
              R"({"type":"system","subtype":"compact_boundary","compact_metadata":{"trigger":"auto"}})",
              R"({"type":"stream_event","event":{"type":"content_block_delta"}})", R"({"message":{"content":[{"type":"text","text":"x"}]}})"},
             {}},
        };
        for (const FStreamCase& Case : Cases)
        {
            EXPECT_EQ(ParseLines("claude", Case.Lines), Case.Expected) << Case.Name;
        }
    }

    TEST_F(FClaudeStreamParser, MeasuresToolCallsAndTheTurnOnTheClock)
    {
        FKIVStreamState State("claude");
        TArray<FKIVRunEvent> Events;
        State.ParseStreamLine(Assistant(R"({"type":"tool_use","id":"b1","name":"Bash","input":{"command":"make"}})"), Events);
        FClock::Get().Advance(2.5);
        State.ParseStreamLine(ToolResult(R"({"type":"tool_result","tool_use_id":"b1","content":"built"})"), Events);
        State.ParseStreamLine(ToolResult(R"({"type":"tool_result","tool_use_id":"b1","content":"again"})"), Events);
        FClock::Get().Advance(1.5);
        State.ParseStreamLine(R"({"type":"result","subtype":"success","result":"ok"})", Events);

        EXPECT_EQ(KIVRunnerTest::EventLines(Events),
                  (std::vector<std::string>{
                      R"({"kind":"tool","id":"b1","server":"","name":"Bash","detail":"make"})",
                      R"({"kind":"toolDone","id":"b1","ok":true,"summary":"built","seconds":2.5})",
                      R"({"kind":"toolDone","id":"b1","ok":true,"summary":"again"})",
                      R"({"kind":"done","ok":true,"text":"ok","session":"","seconds":4})",
                  }));
    }
}
