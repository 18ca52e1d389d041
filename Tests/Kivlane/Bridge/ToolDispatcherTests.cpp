// The core dispatcher's routing, its log line, and the project, search, console and MCP-control tools.
#include "BridgeHttpFixture.h"

#include "Bridge/KIVToolDispatcher.h"
#include "Core/Console/ConsoleManager.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Text/Str.h"
#include "Editor/MCP/ModelContextProtocolSettings.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

using namespace KIVBridgeTest;

class FKivlaneBridgeDispatch : public FBridgeHttpTest
{
protected:
    struct FOutcome
    {
        FString Text;
        bool bIsError = false;
    };

    static FOutcome Dispatch(const FString& Tool, const FString& Arguments = "{}")
    {
        const FKIVToolResult Result = KIVEditor::DispatchTool(Tool, KIVEditor::ParseJsonObject(Arguments));
        return {Result->GetArrayField("content").front()->AsObject()->GetStringField("text"),
                Result->GetBoolField("isError")};
    }

    static TSharedPtr<FJsonObject> DispatchJson(const FString& Tool, const FString& Arguments = "{}")
    {
        return KIVEditor::ParseJsonObject(Dispatch(Tool, Arguments).Text);
    }
};

TEST_F(FKivlaneBridgeDispatch, NamesReachTheirFamilyInRoutingOrder)
{
    struct FCase
    {
        const char* Tool;
        const char* Family;
    };
    const FCase Cases[] = {
        {"kiv_verify_level", "Play In Editor tools"},
        {"kiv_pie_scene", "Play In Editor tools"},
        {"kiv_pie_status", "Play In Editor tools"},
        {"kiv_pie_control", "Play In Editor tools"},
        {"kiv_replication_audit", "Play In Editor tools"},
        {"kiv_blueprint_graph", "Blueprint graph tools"},
        {"kiv_enhanced_input", "data tools"},
        {"kiv_mesh_bake", "plan and profiling tools"},
        {"kiv_gen_job", "content generation tools"},
        {"kiv_project_map", "project map tools"},
        {"kiv_cpp_anything", "C++ agent tools"},
        {"kiv_blueprint_signature", "Blueprint graph tools"},
        {"kiv_blueprint_rename", "Blueprint review tools"},
        {"kiv_blueprint_authoring", "Blueprint review tools"},
    };
    for (const FCase& Case : Cases)
    {
        const FOutcome Outcome = Dispatch(Case.Tool);
        EXPECT_TRUE(Outcome.bIsError) << Case.Tool;
        EXPECT_EQ(Outcome.Text, FString(Case.Tool) + " is not available in this build of Kivlane (" + Case.Family + ").")
            << Case.Tool;
    }
    for (const char* Tool : {"kiv_test", "kiv_net_test", "kiv_ai_player"})
    {
        EXPECT_EQ(Dispatch(Tool).Text.rfind(FString(Tool) + " is not available in this build", 0), 0u) << Tool;
    }
    // The Blueprint core tools and the asset tools answer for themselves: without an asset, their own
    // prologue refusal.
    for (const char* Tool : {"kiv_blueprint_inspect", "kiv_blueprint_edit", "kiv_asset_save", "KIV_ASSET_anything"})
    {
        EXPECT_EQ(Dispatch(Tool).Text, "Asset must be under /Game/") << Tool;
    }
    for (const char* Arguments : {"{}", "{\"asset\": \"/Game/X\", \"operation\": \"compile\"}"})
    {
        const FOutcome Unknown = Dispatch("kiv_nothing", Arguments);
        EXPECT_TRUE(Unknown.bIsError);
        EXPECT_EQ(Unknown.Text, "Unknown tool");
    }
}

TEST_F(FKivlaneBridgeDispatch, OneBeginLineForEveryToolButTheLibrary)
{
    FLogCapture Log;
    Dispatch("kiv_library_search", "{\"asset\": \"/Game/A\"}");
    EXPECT_EQ(Log.Count("KIV tool begin:"), 0);
    Dispatch("kiv_project_info");
    Dispatch("kiv_nothing", "{\"asset\": \"/Game/A.A\", \"operation\": 3}");
    EXPECT_EQ(Log.Count("KIV tool begin: kiv_project_info asset= operation=", "LogTemp"), 1);
    EXPECT_EQ(Log.Count("KIV tool begin: kiv_nothing asset=/Game/A.A operation=", "LogTemp"), 1);
}

TEST_F(FKivlaneBridgeDispatch, ProjectInfo)
{
    const TSharedPtr<FJsonObject> Info = DispatchJson("kiv_project_info");
    ASSERT_TRUE(Info);
    FString Members;
    for (const FJsonMember& Member : Info->Values)
    {
        Members += Member.Key + " ";
    }
    EXPECT_EQ(Members, "projectFile engine plugin product editor protectedMode safetyVersion recoveryVersion editorPid ");
    EXPECT_EQ(Info->GetStringField("projectFile"), ProjectDir + "/TestGame.uproject");
    EXPECT_EQ(Info->GetStringField("product"), "Kivlane");
    EXPECT_EQ(Info->GetStringField("plugin"), "1.25.0");
    EXPECT_FALSE(Info->GetBoolField("protectedMode"));
    EXPECT_EQ(Info->GetNumberField("recoveryVersion"), 1);
    EXPECT_EQ(Info->GetNumberField("editorPid"), FPlatformMisc::GetCurrentProcessId());
}

class FKivlaneBridgeAssetsSearch : public FKivlaneBridgeDispatch
{
protected:
    // Assets in memory under a folder no other test uses: Folder/Item_00 .. Folder/Item_<Count-1>, plus
    // one Folder/Other.
    void MakeAssets(int32 Count)
    {
        static int32 Run = 0;
        Folder = "/Game/KivSearch" + std::to_string(Run++);
        for (int32 Index = 0; Index <= Count; ++Index)
        {
            const FString Name = Index < Count ? Str::Printf("Item_%02d", Index) : FString("Other");
            UPackage* Package = CreatePackage(Folder + "/" + Name);
            UObject* Asset = NewObject<UObject>(Package, UObject::StaticClass(), FName(Name), RF_Public | RF_Standalone);
            IAssetRegistry::Get().AssetCreated(Asset);
        }
    }

    FString Search(const FString& Extra) const { return "{\"path\": \"" + Folder + "\"" + Extra + "}"; }

    FString Folder;
};

TEST_F(FKivlaneBridgeAssetsSearch, PagesThroughMatches)
{
    MakeAssets(120);
    struct FCase
    {
        const char* Name;
        FString Extra;
        int32 Returned;
        int32 Total;
        int32 NextOffset;
    };
    const FCase Cases[] = {
        {"defaults", "", 30, 121, 30},
        {"limit above the cap", ", \"limit\": 500", 100, 121, 100},
        {"limit 0 gives one", ", \"limit\": 0", 1, 121, 1},
        {"negative limit gives one", ", \"limit\": -4", 1, 121, 1},
        {"query ignoring case", ", \"query\": \"item_1\"", 30, 30, 30},
        {"last page", ", \"query\": \"ITEM\", \"offset\": 110, \"limit\": 50", 10, 120, 120},
        {"offset beyond the matches", ", \"query\": \"other\", \"offset\": 5", 0, 1, 5},
        {"negative offset", ", \"offset\": -3, \"limit\": 2", 2, 121, 2},
    };
    for (const FCase& Case : Cases)
    {
        const FOutcome Outcome = Dispatch("kiv_assets_search", Search(Case.Extra));
        ASSERT_FALSE(Outcome.bIsError) << Case.Name << ": " << Outcome.Text;
        const TSharedPtr<FJsonObject> Answer = KIVEditor::ParseJsonObject(Outcome.Text);
        EXPECT_EQ(static_cast<int32>(Answer->GetArrayField("assets").size()), Case.Returned) << Case.Name;
        EXPECT_EQ(Answer->GetNumberField("total"), Case.Total) << Case.Name;
        EXPECT_EQ(Answer->GetNumberField("nextOffset"), Case.NextOffset) << Case.Name;
    }
    const TSharedPtr<FJsonObject> First =
        DispatchJson("kiv_assets_search", Search(", \"limit\": 2"))->GetArrayField("assets").front()->AsObject();
    EXPECT_EQ(Json::WriteCondensed(First),
              "{\"path\":\"" + Folder + "/Item_00.Item_00\",\"class\":\"/Script/CoreUObject.Object\"}");
}

TEST_F(FKivlaneBridgeAssetsSearch, OnlyTheGameRoot)
{
    MakeAssets(1);
    for (const char* Path : {"/Engine", "/GameData", "/Gamex/Maps", "/Script/Engine", "Game", "/Game.Map"})
    {
        const FOutcome Outcome = Dispatch("kiv_assets_search", "{\"path\": \"" + FString(Path) + "\"}");
        EXPECT_TRUE(Outcome.bIsError) << Path;
        EXPECT_EQ(Outcome.Text, "Search is restricted to /Game") << Path;
    }
    EXPECT_EQ(DispatchJson("kiv_assets_search", "{\"path\": \"" + Folder + "/\"}")->GetNumberField("total"), 2);
    EXPECT_FALSE(Dispatch("kiv_assets_search", "{\"path\": \"/game\"}").bIsError);
    EXPECT_GE(DispatchJson("kiv_assets_search", "{\"path\": \"/Game/\", \"query\": \"Item_00\"}")->GetNumberField("total"), 1);
    EXPECT_GE(DispatchJson("kiv_assets_search", "{\"query\": \"Item_00\"}")->GetNumberField("total"), 1);
}

TEST_F(FKivlaneBridgeDispatch, ConsoleCommands)
{
    FAutoConsoleCommandWithArgsAndOutputDevice Echo(
        "kivtest.echo", "Prints its arguments.",
        FConsoleCommandWithArgsAndOutputDeviceDelegate::CreateLambda(
            [](const TArray<FString>& Args, FOutputDevice& Output) { Output.Log(Str::Join(Args, "+")); }));
    FAutoConsoleCommand Silent("kivtest.silent", "Prints nothing.", FConsoleCommandDelegate::CreateLambda([] {}));
    struct FCase
    {
        const char* Name;
        FString Command;
        FString Text;
        bool bIsError;
    };
    const FCase Cases[] = {
        {"printing command", "kivtest.echo a b", "a+b", false},
        {"silent command", "kivtest.silent", "Command accepted; inspect Editor logs for results", false},
        {"unknown command", "kivtest.missing", "Command not recognized", true},
        {"empty command", "", "Invalid console command", true},
        {"4097 characters", "kivtest.echo " + FString(4097 - 13, 'x'), "Invalid console command", true},
        {"4096 characters", "kivtest.echo " + FString(4096 - 13, 'x'), FString(4096 - 13, 'x'), false},
    };
    for (const FCase& Case : Cases)
    {
        TSharedPtr<FJsonObject> Arguments = MakeShared<FJsonObject>();
        Arguments->SetStringField("command", Case.Command);
        const FKIVToolResult Result = KIVEditor::DispatchTool("kiv_console", Arguments);
        EXPECT_EQ(Result->GetArrayField("content").front()->AsObject()->GetStringField("text"), Case.Text) << Case.Name;
        EXPECT_EQ(Result->GetBoolField("isError"), Case.bIsError) << Case.Name;
    }
}

TEST_F(FKivlaneBridgeDispatch, EngineMcpServerControl)
{
    IModelContextProtocolModule& Engine = LoadEngineMcp();
    const int32 EpicPort = FHeldPort::FreePort();
    const FString Record = "{\"version\": 2, \"port\": 1, \"token\": \"" + Token + "\", \"epicPort\": ";
    struct FCase
    {
        const char* Name;
        FString BridgeJson;
        FString Action;
        FString Text;
        bool bIsError;
        bool bRunningAfter;
    };
    const FString Started =
        "MCP action completed. Run health check to verify the listener. The Epic MCP server listens on 127.0.0.1 "
        "only, without the Kivlane token, protected mode or the one-call-per-frame guard; stop it when it is no "
        "longer needed.";
    const FCase Cases[] = {
        {"no record", "", "start", "Missing bridge config", true, false},
        {"damaged record", "{\"port\": ", "start", "Missing bridge config", true, false},
        {"port 0", Record + "0}", "start", "Invalid Epic port", true, false},
        {"port above the range", Record + "65536}", "start", "Invalid Epic port", true, false},
        {"unknown action", Record + std::to_string(EpicPort) + "}", "launch", "Unknown MCP control action", true, false},
        {"start", Record + std::to_string(EpicPort) + "}", "START", Started, false, true},
        {"restart", Record + std::to_string(EpicPort) + "}", "restart", Started, false, true},
        {"refresh", Record + std::to_string(EpicPort) + "}", "refresh",
         "MCP action completed. Run health check to verify the listener.", false, true},
        {"stop", Record + std::to_string(EpicPort) + "}", "stop",
         "MCP action completed. Run health check to verify the listener.", false, false},
    };
    for (const FCase& Case : Cases)
    {
        std::filesystem::remove(KIVEditor::ProjectDataDir("bridge.json"));
        if (!Case.BridgeJson.empty())
        {
            WriteFile(KIVEditor::ProjectDataDir("bridge.json"), Case.BridgeJson);
        }
        const FOutcome Outcome = Dispatch("kiv_mcp_control", "{\"action\": \"" + Case.Action + "\"}");
        EXPECT_EQ(Outcome.Text, Case.Text) << Case.Name;
        EXPECT_EQ(Outcome.bIsError, Case.bIsError) << Case.Name;
        EXPECT_EQ(Engine.IsServerRunning(), Case.bRunningAfter) << Case.Name;
        if (Case.bRunningAfter)
        {
            EXPECT_EQ(Engine.GetServerPort(), EpicPort) << Case.Name;
        }
    }
}
