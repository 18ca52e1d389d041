// The MCP tool bridge: input schemas, the argument map, result conversion, registration on the engine
// MCP module and the game-thread hand-over of calls.
#include "Core/Async/TaskGraph.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/KIVMCPToolBridge.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/ToolRegistry.h"
#include "Editor/MCP/ModelContextProtocolModule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    // Wraps the parameters in otherwise empty tool metadata, so only the parameters shape the
    // condensed schema text.
    FString Schema(const TArray<FToolParameter>& Parameters)
    {
        FToolMetadata Tool;
        Tool.Parameters = Parameters;
        return Json::WriteCondensed(KIVMCPToolBridge::BuildInputSchema(Tool));
    }

    // Takes the parameter by value and returns the changed copy, so allowed values can be set
    // inside a brace-initialised case list.
    FToolParameter WithValues(FToolParameter Parameter, TArray<FString> Allowed)
    {
        Parameter.AllowedValues = std::move(Allowed);
        return Parameter;
    }

    // {"content": [...], "isError"?} as condensed text.
    FString Converted(const FString& Answer) { return Json::WriteCondensed(KIVMCPToolBridge::ConvertResult(Answer).JsonObject); }
}

TEST(FMCPToolBridgeTest, InputSchemas)
{
    struct FCase
    {
        TArray<FToolParameter> Parameters;
        const char* Expected;
    };
    // The expected texts trace the rules: an empty list still writes "properties" but no
    // "required"; required names are listed in order; an empty description is left out; array
    // items default to string, while an item type of "int" gives integer; type words match without
    // regard to case and an empty one becomes string; allowed values become "enum", and a
    // non-empty default is written as text even for an integer.
    const FCase Cases[] = {
        {{}, R"({"type":"object","properties":{}})"},
        {{FToolParameter("ids", "Ids.", "array", true, "")},
         R"({"type":"object","properties":{"ids":{"type":"array","description":"Ids.","items":{"type":"string"}}},"required":["ids"]})"},
        {{FToolParameter("ids", "", "Array", false, "", "int")},
         R"({"type":"object","properties":{"ids":{"type":"array","items":{"type":"integer"}}}})"},
        // Numbers and booleans are announced as such, whichever word the registration used.
        {{FToolParameter("a", "", "number", false, ""), FToolParameter("b", "", "boolean", false, ""),
          FToolParameter("c", "", "INT", false, ""), FToolParameter("d", "", "float", false, ""),
          FToolParameter("e", "", "", false, "")},
         R"({"type":"object","properties":{"a":{"type":"number"},"b":{"type":"boolean"},"c":{"type":"integer"},"d":{"type":"number"},"e":{"type":"string"}}})"},
        {{WithValues(FToolParameter("w", "", "int", true, "1600"), {"800", "1600"}), FToolParameter("z", "", "string", true, "")},
         R"({"type":"object","properties":{"w":{"type":"integer","enum":["800","1600"],"default":"1600"},"z":{"type":"string"}},"required":["w","z"]})"},
    };
    for (const FCase& Case : Cases)
    {
        // Comparing whole texts makes key order part of each expectation: type, description,
        // items, enum, default.
        EXPECT_EQ(Schema(Case.Parameters), Case.Expected);
    }
}

TEST(FMCPToolBridgeTest, ArgumentsBecomeText)
{
    // No arguments object gives an empty map rather than a failure.
    EXPECT_TRUE(KIVMCPToolBridge::ArgumentsToParamMap(nullptr).empty());
    // Every JSON kind sits in one object, so a single call exercises each conversion.
    const FToolParameterMap Params = KIVMCPToolBridge::ArgumentsToParamMap(Json::ParseObject(
        R"({"three": 3, "half": 2.5, "big": 12345678901, "small": 0.00001, "yes": true, "none": null, "list": [1, "a"], "obj": {"k": 1}, "text": "a \"b\""})"));
    // Numbers are written in %g style with up to nine significant digits, so 12345678901 becomes
    // "1.23456789e+10" and 0.00001 becomes "1e-05"; null becomes empty text, arrays and objects
    // condensed JSON, strings their raw unescaped content; looking up "TEXT" finds "text", so keys
    // match without regard to case.
    const std::pair<const char*, const char*> Expected[] = {
        {"three", "3"},      {"half", "2.5"}, {"big", "1.23456789e+10"}, {"small", "1e-05"},     {"yes", "true"},
        {"none", ""},        {"list", R"([1,"a"])"}, {"obj", R"({"k":1})"}, {"TEXT", "a \"b\""},
    };
    for (const auto& [Key, Text] : Expected)
    {
        // ASSERT ends the test before at() is called on a missing key.
        ASSERT_TRUE(Params.contains(Key)) << Key;
        EXPECT_EQ(Params.at(Key), Text) << Key;
    }
}

TEST(FMCPToolBridgeTest, ResultConversion)
{
    const FString Failure = "{\"success\": false, \"error\": \"no\", \"kiv_image\": {\"mime_type\": \"image/png\", \"base64\": \"QUJD\"}}";
    struct FCase
    {
        FString Answer;
        FString Expected;
    };
    // Answers that are not a JSON object, including empty text and an array, become one text item;
    // an object with "success": true and a non-empty image gives two items, the object
    // re-serialized in pretty form without "kiv_image", then an image item with the Base64 under
    // "data" and the type under "mimeType".
    const FCase Cases[] = {
        {"done", R"({"content":[{"type":"text","text":"done"}]})"},
        {"", R"({"content":[{"type":"text","text":""}]})"},
        {"[1]", R"({"content":[{"type":"text","text":"[1]"}]})"},
        // A failure keeps its whole text, image and all.
        {Failure, Json::WriteCondensed(McpToolResult::Error(Failure).JsonObject)},
        // An image with an empty Base64 is left in the text.
        {"{\"success\": true, \"kiv_image\": {\"mime_type\": \"image/png\", \"base64\": \"\"}}",
         Json::WriteCondensed(McpToolResult::Text("{\"success\": true, \"kiv_image\": {\"mime_type\": \"image/png\", \"base64\": \"\"}}").JsonObject)},
        {"{\"success\": true, \"path\": \"a.png\", \"kiv_image\": {\"mime_type\": \"image/png\", \"base64\": \"QUJD\"}}",
         R"({"content":[{"type":"text","text":"{\r\n\t\"success\": true,\r\n\t\"path\": \"a.png\"\r\n}"},{"type":"image","data":"QUJD","mimeType":"image/png"}]})"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Converted(Case.Answer), Case.Expected) << Case.Answer;
    }
}

namespace
{
    // The engine MCP module loaded for the test, and the process registry initialised with the
    // built-in tools; both are put back afterwards.
    class FMCPToolBridgeModuleTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // ASSERT in SetUp stops the test when the engine MCP module cannot be loaded, before
            // Get() is used.
            ASSERT_NE(FModuleManager::Get().LoadModule(IModelContextProtocolModule::ModuleName), nullptr);
            Module = IModelContextProtocolModule::Get();
            // Remembers whether the registry was already initialised, so TearDown shuts it down
            // only if this fixture started it.
            bWasInitialized = FToolRegistry::Get().IsInitialized();
            FToolRegistry::Get().Initialize();
        }
        void TearDown() override
        {
            // Tools are unregistered while the module is still loaded and only then is the module
            // unloaded, so the next test, including the one that needs no module, starts with
            // none.
            KIVMCPToolBridge::UnregisterAll();
            FModuleManager::Get().UnloadModule(IModelContextProtocolModule::ModuleName);
            if (!bWasInitialized)
            {
                FToolRegistry::Get().Shutdown();
            }
        }

        // Runs a tool through the module and returns its result as condensed text; the completion
        // writes a local by reference, so the answer is only there if the completion ran before
        // RunToolAsync returned, otherwise "no answer" comes back.
        FString Call(const TSharedPtr<IModelContextProtocolTool>& Tool, const char* Arguments)
        {
            FString Answer = "no answer";
            Module->RunToolAsync(Tool, nullptr, Json::ParseObject(Arguments), [&](TOptional<FJsonObjectWrapper> Result) {
                Answer = Json::WriteCondensed(Result->JsonObject);
            });
            return Answer;
        }

        IModelContextProtocolModule* Module = nullptr;
        bool bWasInitialized = false;
    };
}

TEST_F(FMCPToolBridgeModuleTest, RegistersEveryPublicToolOnceAndUnregistersThem)
{
    FLogCapture Log;
    KIVMCPToolBridge::RegisterAll();
    // The count in the log line matches the module's list: eight public tools and none skipped.
    EXPECT_TRUE(Log.Contains("KIV: exposed 8 tool(s) on Epic's MCP endpoint (0 internal/testing tools skipped)."));
    EXPECT_EQ(Module->GetTools().size(), 8u);
    const TSharedPtr<IModelContextProtocolTool> Capture = Module->FindTool("capture_image");
    ASSERT_NE(Capture, nullptr);
    // Parameter types from the registry reach the MCP schema: max_width is announced as a number.
    EXPECT_NE(Json::WriteCondensed(Capture->GetInputSchema()).find("\"max_width\":{\"type\":\"number\""), FString::npos);
    // Two calls give equal schemas, so the schema stays the same across calls.
    EXPECT_EQ(Capture->GetInputSchema(), Capture->GetInputSchema());

    // A second registration without unregistering: every name is taken.
    KIVMCPToolBridge::RegisterAll();
    // Each of the eight names is refused once and logged, and the bridge's own list still holds
    // eight, not sixteen.
    EXPECT_EQ(Log.Count("was rejected (name collision or invalid name)."), 8);
    EXPECT_EQ(KIVMCPToolBridge::GetRegisteredTools().size(), 8u);

    // Unregistering empties both the module's tool list and the bridge's list.
    KIVMCPToolBridge::UnregisterAll();
    EXPECT_TRUE(Module->GetTools().empty());
    EXPECT_TRUE(KIVMCPToolBridge::GetRegisteredTools().empty());
}

TEST_F(FMCPToolBridgeModuleTest, CallsOnTheGameThreadAnswerThroughTheCompletion)
{
    KIVMCPToolBridge::RegisterAll();
    const TSharedPtr<IModelContextProtocolTool> Python = Module->FindTool("execute_python_code");
    ASSERT_NE(Python, nullptr);
    // Refused by the registry: an error result carrying the registry's text.
    EXPECT_EQ(Call(Python, "{}"),
              Json::WriteCondensed(McpToolResult::Error("{\r\n\t\"success\": false,\r\n\t\"error\": \"Missing required parameter: code\"\r\n}").JsonObject));

    // From another thread the call returns at once and completes once, later, on the game thread. The
    // call is one the tool refuses without running Python: this test has no project to record runs in.
    const TSharedPtr<IModelContextProtocolTool> Discover = Module->FindTool("discover_python_module");
    ASSERT_NE(Discover, nullptr);
    // Atomics because the caller thread sets up the call and the game thread runs the completion
    // that writes them.
    std::atomic<int32> Completions{0};
    std::atomic<bool> bOnGameThread{false};
    std::thread Caller([&] {
        // The completion captures locals by reference; they stay alive because the ticks that run
        // it happen before the test returns.
        Discover->RunAsync(nullptr, Json::ParseObject("{\"module_name\": \"math\"}"), [&](TOptional<FJsonObjectWrapper> Result) {
            // The thread is recorded inside the completion, where it matters.
            bOnGameThread = IsInGameThread();
            ++Completions;
            EXPECT_TRUE(Result && Result->JsonObject->GetBoolField("isError"));
        });
    });
    // After join the caller thread has finished, so a count of zero shows RunAsync returned
    // without completing.
    Caller.join();
    EXPECT_EQ(Completions.load(), 0);
    // Three frames of the engine loop give the queued call its turn on the game thread; the count
    // then shows it completed exactly once.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        FEngineLoop::Get().Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(Completions.load(), 1);
    EXPECT_TRUE(bOnGameThread.load());
}

TEST(FMCPToolBridgeWithoutModuleTest, WarnsAndRegistersNothing)
{
    // This test has no fixture, so the module must be unloaded; the fixture's TearDown unloading
    // it keeps this true after the module tests.
    ASSERT_EQ(IModelContextProtocolModule::Get(), nullptr);
    FLogCapture Log;
    KIVMCPToolBridge::RegisterAll();
    // With the module absent, RegisterAll logs a warning instead of registering.
    EXPECT_TRUE(Log.Contains("KIV: ModelContextProtocol module not available; tools not exposed on MCP endpoint."));
    // UnregisterAll with nothing registered leaves the list empty.
    KIVMCPToolBridge::UnregisterAll();
    EXPECT_TRUE(KIVMCPToolBridge::GetRegisteredTools().empty());
}
