#include "BlueprintToolsTest.h"

#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Objects/Packages/PackageTools.h"
#include "Objects/Transactions/TransBuffer.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

namespace
{
    int32 UndoSteps()
    {
        return GetTransactionBuffer()->GetQueueLength();
    }

    TSharedPtr<FJsonObject> FindByName(const FJsonArray& Entries, const FString& Name)
    {
        for (const TSharedPtr<FJsonValue>& Entry : Entries)
        {
            if (Entry->AsObject()->GetStringField("name") == Name)
            {
                return Entry->AsObject();
            }
        }
        return nullptr;
    }

    TSharedPtr<FJsonObject> FindPin(const TSharedPtr<FJsonObject>& Node, const FString& Name)
    {
        return FindByName(Node->GetArrayField("pins"), Name);
    }
}

class KivlaneBridgeBlueprintTools : public FBlueprintToolTest
{
protected:
    // The one graph named, as inspect lists it with a page of nodes.
    TSharedPtr<FJsonObject> InspectGraph(const FString& Graph, FMembers Page = {}) const
    {
        TSharedPtr<FJsonObject> Arguments = Args(Asset, Page);
        Arguments->SetStringField("graph", Graph);
        const FKIVToolResult Result = KIVEditor::ExecuteBlueprintInspectTool(Arguments);
        EXPECT_FALSE(IsError(Result)) << Text(Result);
        const FJsonArray Graphs = KIVEditor::ParseJsonObject(Text(Result))->GetArrayField("graphs");
        EXPECT_EQ(Graphs.size(), 1u);
        return Graphs.empty() ? nullptr : Graphs[0]->AsObject();
    }

    UPackage* LoadedPackage() const { return FindPackage(nullptr, Package); }
};

TEST_F(KivlaneBridgeBlueprintTools, PrologueRefusesPathsOutsideGameAndNonBlueprints)
{
    const struct
    {
        const char* Asset;
        const char* Refusal;
    } Cases[] = {
        {"/Engine/BasicShapes/Cube.Cube", "Asset must be under /Game/"},
        {"", "Asset must be under /Game/"},
        {"/Game/Nowhere/BP_Missing.BP_Missing", "Blueprint not found"},
    };
    for (const auto& Case : Cases)
    {
        const FKIVToolResult Inspected = KIVEditor::ExecuteBlueprintInspectTool(Args(Case.Asset, {}));
        EXPECT_TRUE(IsError(Inspected)) << Case.Asset;
        EXPECT_EQ(Text(Inspected), Case.Refusal) << Case.Asset;
        TSharedPtr<FJsonObject> EditArgs = Args(Case.Asset, {{"operation", S("compile")}});
        EXPECT_EQ(Text(KIVEditor::ExecuteBlueprintEditTool(EditArgs)), Case.Refusal) << Case.Asset;
    }
}

TEST_F(KivlaneBridgeBlueprintTools, InspectPagesTheNodesOfANamedGraphOnly)
{
    MakeBlueprint();
    EditOk("variable", {{"name", S("Health")}});
    for (int32 Index = 0; Index < 4; ++Index)
    {
        EditOk("node", {{"graph", S("EventGraph")}, {"kind", S("get")}, {"name", S("Health")}, {"y", N(Index * 100)}});
    }

    const TSharedPtr<FJsonObject> Whole = InspectOk();
    EXPECT_EQ(Whole->GetStringField("asset"), Asset);
    EXPECT_EQ(Whole->GetStringField("parent"), "/Script/Engine.Actor");
    const TSharedPtr<FJsonObject> EventGraph = FindByName(Whole->GetArrayField("graphs"), "EventGraph");
    ASSERT_NE(EventGraph, nullptr);
    EXPECT_FALSE(EventGraph->HasField("nodes")) << "nodes are listed only for a named graph";
    const int32 Count = static_cast<int32>(EventGraph->GetNumberField("nodeCount"));
    ASSERT_GE(Count, 4);

    const struct
    {
        const char* Label;
        FMembers Page;
        int32 Expected;
    } Cases[] = {
        {"default page", {}, std::min(Count, 30)},
        {"offset at the end", {{"offset", N(Count)}}, 0},
        {"limit 0 gives one node", {{"limit", N(0)}}, 1},
        {"negative offset starts at 0", {{"offset", N(-5)}, {"limit", N(2)}}, 2},
        {"limit above 100 is cut", {{"offset", N(1)}, {"limit", N(250)}}, std::min(Count - 1, 100)},
    };
    for (const auto& Case : Cases)
    {
        const TSharedPtr<FJsonObject> Graph = InspectGraph("eventgraph", Case.Page);
        ASSERT_NE(Graph, nullptr) << Case.Label;
        EXPECT_EQ(Graph->GetArrayField("nodes").size(), static_cast<size_t>(Case.Expected)) << Case.Label;
    }

    TSharedPtr<FJsonObject> Unknown = Args(Asset, {{"graph", S("NoSuchGraph")}});
    const FKIVToolResult Result = KIVEditor::ExecuteBlueprintInspectTool(Unknown);
    EXPECT_FALSE(IsError(Result));
    EXPECT_TRUE(KIVEditor::ParseJsonObject(Text(Result))->GetArrayField("graphs").empty());
}

TEST_F(KivlaneBridgeBlueprintTools, CreateRefusesExistingAssetsObjectPathsAndBadParents)
{
    MakeBlueprint();
    EXPECT_EQ(Text(Edit("create")), "Asset already exists");
    Asset = Package;
    EXPECT_EQ(Text(Edit("create")), "Asset already exists");

    MakeBlueprint(false);
    EXPECT_EQ(Text(Edit("create")), Package + "." + Name) << "the object path form the other operations take";
    MakeBlueprint(false);
    Asset = Package + ".Other";
    EXPECT_EQ(Text(Edit("create")), "Invalid asset package path") << "an object name that is not the package's";
    EXPECT_EQ(LoadedPackage(), nullptr);
    Asset = Package;
    EXPECT_EQ(Text(Edit("create", {{"parent", S("/Script/Engine.NoSuchClass")}})),
              "Parent class does not support Blueprint creation");
    EXPECT_EQ(LoadedPackage(), nullptr) << "a refused create leaves no package behind";

    EXPECT_EQ(EditOk("create", {{"kind", S("interface")}, {"parent", S("/Script/Engine.NoSuchClass")}}),
              Package + "." + Name);
    const auto* Interface = FindObject<UBlueprint>(nullptr, Package + "." + Name);
    ASSERT_NE(Interface, nullptr);
    EXPECT_EQ(Interface->BlueprintType, BPTYPE_Interface);
    EXPECT_TRUE(LoadedPackage()->IsDirty()) << "created, not saved";
}

TEST_F(KivlaneBridgeBlueprintTools, VariablesTakeTypeDefaultAndReplication)
{
    MakeBlueprint();
    const TSharedPtr<FJsonObject> Health =
        KIVEditor::ParseJsonObject(EditOk("variable", {{"name", S("Health")}, {"default", S("100")}}));
    ASSERT_NE(Health, nullptr);
    EXPECT_EQ(Health->GetStringField("type"), "int") << "category defaults to int";
    EXPECT_EQ(Health->GetStringField("default"), "100");
    EXPECT_EQ(Health->GetStringField("container"), "single");
    EXPECT_FALSE(Health->GetBoolField("replicated"));

    const FKIVToolResult Unknown = Edit("variable", {{"name", S("Armor")}, {"condition", S("sometimes")}});
    EXPECT_TRUE(IsError(Unknown));
    EXPECT_TRUE(Str::StartsWith(Text(Unknown), "Unknown condition: use none"));
    EXPECT_TRUE(KIVEditor::DescribeBlueprintVariable(FindObject<UBlueprint>(nullptr, Asset), "Armor")->Values.empty())
        << "refused before the variable was added";

    const TSharedPtr<FJsonObject> Speed = KIVEditor::ParseJsonObject(
        EditOk("variable",
               {{"name", S("Speed")}, {"category", S("float")}, {"condition", S("none")}, {"repNotify", S("auto")}}));
    EXPECT_EQ(Speed->GetStringField("type"), "real");
    EXPECT_TRUE(Speed->GetBoolField("replicated")) << "naming a condition, even none, replicates";
    EXPECT_EQ(Speed->GetStringField("condition"), "none");
    EXPECT_EQ(Speed->GetStringField("repNotify"), "OnRep_Speed");
    EXPECT_TRUE(Speed->GetBoolField("repNotifyFunctionExists"));

    EXPECT_EQ(Text(Edit("variable", {{"name", S("Health")}})), "Could not add variable");
}

TEST_F(KivlaneBridgeBlueprintTools, NodesConnectAndAWrongPinChangesNothing)
{
    MakeBlueprint();
    EditOk("variable", {{"name", S("Health")}});
    const FString Event = EditOk("node", {{"graph", S("EventGraph")}, {"kind", S("event")}, {"name", S("Heal")}});
    const FString Setter =
        EditOk("node", {{"graph", S("EventGraph")}, {"kind", S("set")}, {"name", S("Health")}, {"x", N(300)}});
    const FString Getter = EditOk("node", {{"graph", S("EventGraph")}, {"kind", S("get")}, {"name", S("Health")}});
    const FString Call = EditOk("node", {{"graph", S("EventGraph")},
                                         {"kind", S("call")},
                                         {"class", S("/Script/Engine.Actor")},
                                         {"function", S("K2_DestroyActor")}});
    EXPECT_EQ(Event.size(), 32u);
    EXPECT_EQ(Text(Edit("node", {{"graph", S("EventGraph")}, {"kind", S("event")}})), "Custom Event name is required");
    EXPECT_EQ(Text(Edit("node", {{"graph", S("Nope")}, {"kind", S("get")}})), "Graph not found");

    EditOk("connect", {{"graph", S("EventGraph")},
                       {"node", S(Str::ToLower(Event))},
                       {"pin", S("then")},
                       {"toNode", S(Setter)},
                       {"toPin", S("execute")}});
    ASSERT_FALSE(IsError(Edit("compile")));
    ASSERT_EQ(Text(Edit("save")), "Saved");
    UPackage* Saved = LoadedPackage();
    ASSERT_FALSE(Saved->IsDirty());

    const int32 StepsBefore = UndoSteps();
    const struct
    {
        const char* Label;
        FMembers Members;
        const char* Refusal;
    } Refused[] = {
        {"wrong target pin",
         {{"graph", S("EventGraph")},
          {"node", S(Getter)},
          {"pin", S("Health")},
          {"toNode", S(Setter)},
          {"toPin", S("Nope")}},
         "Target pin not found"},
        {"wrong source pin",
         {{"graph", S("EventGraph")},
          {"node", S(Getter)},
          {"pin", S("Nope")},
          {"toNode", S(Setter)},
          {"toPin", S("Health")}},
         "Source pin not found"},
        {"schema refuses data to exec",
         {{"graph", S("EventGraph")},
          {"node", S(Getter)},
          {"pin", S("Health")},
          {"toNode", S(Call)},
          {"toPin", S("execute")}},
         "Schema rejected pin connection"},
    };
    for (const auto& Case : Refused)
    {
        const FKIVToolResult Result = Edit("connect", Case.Members);
        EXPECT_TRUE(IsError(Result)) << Case.Label;
        EXPECT_EQ(Text(Result), Case.Refusal) << Case.Label;
        EXPECT_EQ(UndoSteps(), StepsBefore) << Case.Label << ": a refusal leaves no undo step";
        EXPECT_FALSE(Saved->IsDirty()) << Case.Label << ": a refusal leaves the package clean";
    }
    EXPECT_EQ(Text(Edit("rename_everything")), "Unknown Blueprint operation");
    EXPECT_EQ(UndoSteps(), StepsBefore);

    const TSharedPtr<FJsonObject> Graph = InspectGraph("EventGraph", {{"limit", N(100)}});
    TSharedPtr<FJsonObject> EventNode;
    for (const TSharedPtr<FJsonValue>& Node : Graph->GetArrayField("nodes"))
    {
        if (Node->AsObject()->GetStringField("id") == Event)
        {
            EventNode = Node->AsObject();
        }
    }
    ASSERT_NE(EventNode, nullptr);
    EXPECT_TRUE(EventNode->HasField("customEvent"));
    const TSharedPtr<FJsonObject> Then = FindPin(EventNode, "then");
    ASSERT_NE(Then, nullptr);
    EXPECT_EQ(Then->GetStringField("direction"), "out");
    ASSERT_EQ(Then->GetArrayField("links").size(), 1u);
    EXPECT_EQ(Then->GetArrayField("links")[0]->AsString(), Setter + ":execute");
    EXPECT_EQ(Graph->GetArrayField("customEvents").size(), 1u);
}

TEST_F(KivlaneBridgeBlueprintTools, CompileErrorsBlockTheSave)
{
    MakeBlueprint();
    EditOk("node", {{"graph", S("EventGraph")}, {"kind", S("get")}, {"name", S("Ghost")}});
    const FKIVToolResult Compiled = Edit("compile");
    EXPECT_TRUE(IsError(Compiled));
    const TSharedPtr<FJsonObject> Report = KIVEditor::ParseJsonObject(Text(Compiled));
    ASSERT_NE(Report, nullptr);
    EXPECT_GE(Report->GetNumberField("errors"), 1);
    EXPECT_FALSE(Report->GetArrayField("messages").empty());
    EXPECT_EQ(Text(Edit("save")), "Compile Blueprint successfully before saving");
    EXPECT_FALSE(Exists(ProjectPath("Content/Blueprints/" + Name + ".uasset")));
}

TEST_F(KivlaneBridgeBlueprintTools, SavedBlueprintLoadsBackFromDisk)
{
    MakeBlueprint();
    EditOk("variable", {{"name", S("Health")}, {"default", S("42")}});
    const FString Getter = EditOk("node", {{"graph", S("EventGraph")}, {"kind", S("get")}, {"name", S("Health")}});
    EXPECT_FALSE(IsError(Edit("compile")));
    EXPECT_EQ(EditOk("save"), "Saved");
    EXPECT_TRUE(Exists(ProjectPath("Content/Blueprints/" + Name + ".uasset")));

    FString Error;
    ASSERT_TRUE(UPackageTools::UnloadPackages({LoadedPackage()}, Error)) << Error;
    const TSharedPtr<FJsonObject> Loaded = InspectOk();
    ASSERT_NE(Loaded, nullptr);
    const TSharedPtr<FJsonObject> Health = FindByName(Loaded->GetArrayField("variables"), "Health");
    ASSERT_NE(Health, nullptr);
    EXPECT_EQ(Health->GetStringField("default"), "42");
    EXPECT_NE(InspectGraph("EventGraph", {{"limit", N(100)}})->GetArrayField("nodes").size(), 0u);
    EXPECT_NE(KIVEditor::FindNodeByGuid(
                  KIVEditor::FindGraphByName(FindObject<UBlueprint>(nullptr, Asset), "EventGraph"), Getter),
              nullptr);
}

TEST_F(KivlaneBridgeBlueprintTools, GraphsComponentsAndPinDefaults)
{
    MakeBlueprint();
    EditOk("graph", {{"name", S("Work")}});
    EditOk("graph", {{"name", S("Helpers")}, {"kind", S("macro")}});
    EXPECT_EQ(Text(Edit("graph", {{"name", S("work")}})), "Invalid or duplicate graph name");
    const TSharedPtr<FJsonObject> Whole = InspectOk();
    EXPECT_NE(FindByName(Whole->GetArrayField("graphs"), "Work"), nullptr);
    EXPECT_NE(FindByName(Whole->GetArrayField("graphs"), "Helpers"), nullptr);

    EditOk("component", {{"class", S("/Script/Engine.SceneComponent")}, {"name", S("Pivot")}});
    EXPECT_EQ(Text(Edit("component", {{"class", S("/Script/Engine.Actor")}, {"name", S("Bad")}})),
              "Invalid component class");
    const TSharedPtr<FJsonObject> Pivot = FindByName(InspectOk()->GetArrayField("components"), "Pivot");
    ASSERT_NE(Pivot, nullptr);
    EXPECT_EQ(Pivot->GetStringField("class"), "/Script/Engine.SceneComponent");
    EXPECT_TRUE(Pivot->HasField("replicates"));

    EditOk("variable", {{"name", S("Health")}});
    const FString Setter = EditOk("node", {{"graph", S("Work")}, {"kind", S("set")}, {"name", S("Health")}});
    EditOk("pin_default", {{"graph", S("Work")}, {"node", S(Setter)}, {"pin", S("Health")}, {"default", S("7")}});
    EXPECT_TRUE(IsError(Edit(
        "pin_default", {{"graph", S("Work")}, {"node", S(Setter)}, {"pin", S("Health")}, {"default", S("many")}})));
    const TSharedPtr<FJsonObject> Graph = InspectGraph("Work");
    TSharedPtr<FJsonObject> Pin;
    for (const TSharedPtr<FJsonValue>& Node : Graph->GetArrayField("nodes"))
    {
        if (Node->AsObject()->GetStringField("id") == Setter)
        {
            Pin = FindPin(Node->AsObject(), "Health");
        }
    }
    ASSERT_NE(Pin, nullptr);
    EXPECT_EQ(Pin->GetStringField("default"), "7") << "the refused default kept the accepted one";

    MakeBlueprint(false);
    Asset = Package;
    EditOk("create", {{"kind", S("interface")}});
    Asset = Package + "." + Name;
    EXPECT_TRUE(InspectOk()->GetArrayField("components").empty()) << "no construction script";
    EXPECT_EQ(Text(Edit("component", {{"class", S("/Script/Engine.SceneComponent")}, {"name", S("Pivot")}})),
              "Blueprint does not support a construction script");
}

TEST_F(KivlaneBridgeBlueprintTools, PinTypePreflightRefusalOpensNoTransaction)
{
    MakeBlueprint();
    FEdGraphPinType Imprecise;
    Imprecise.PinCategory = UEdGraphSchema_K2::PC_Real;
    ASSERT_TRUE(
        FBlueprintEditorUtils::AddMemberVariable(FindObject<UBlueprint>(nullptr, Asset), FName("Speed"), Imprecise));
    const int32 StepsBefore = UndoSteps();
    const FKIVToolResult Result = Edit("variable", {{"name", S("Other")}});
    EXPECT_TRUE(IsError(Result));
    EXPECT_TRUE(Str::StartsWith(Text(Result), "Speed: Invalid real pin type")) << Text(Result);
    EXPECT_EQ(UndoSteps(), StepsBefore);
}

// Names the package file cannot carry are refused before anything exists in memory.
TEST_F(KivlaneBridgeBlueprintTools, CreateRefusesUnsavableNamesBeforeCreating)
{
    const struct
    {
        const char* Label;
        FString Asset;
        const char* Refusal;
    } Cases[] = {
        {"NUL in the name", FString("/Game/Blueprints/BP_Nul") + '\0' + "x", "Invalid asset package path"},
        {"line end in the name", "/Game/Blueprints/BP_Line\nx", "Invalid asset package path"},
        {"300 characters", "/Game/Blueprints/BP_" + FString(300, 'x'),
         "Asset name too long: its package file name must fit in 255 bytes"},
    };
    for (const auto& Case : Cases)
    {
        Asset = Case.Asset;
        const FKIVToolResult Result = Edit("create");
        EXPECT_TRUE(IsError(Result)) << Case.Label;
        EXPECT_EQ(Text(Result), Case.Refusal) << Case.Label;
        EXPECT_EQ(FindPackage(nullptr, Case.Asset), nullptr) << Case.Label << ": nothing was created";
    }
}

TEST_F(KivlaneBridgeBlueprintTools, VariableFlagsSetAndClearReplication)
{
    MakeBlueprint();
    EditOk("variable", {{"name", S("Health")}});
    auto Flags = [this](FMembers Members) {
        TSharedPtr<FJsonObject> Answer = KIVEditor::ParseJsonObject(EditOk("variable_flags", Members));
        EXPECT_NE(Answer, nullptr);
        return Answer ? Answer : MakeShared<FJsonObject>();
    };
    TSharedPtr<FJsonObject> Health =
        Flags({{"name", S("Health")}, {"condition", S("owner_only")}, {"repNotify", S("auto")}, {"instanceEditable", MakeShared<FJsonValueBoolean>(false)}});
    EXPECT_TRUE(Health->GetBoolField("replicated"));
    EXPECT_EQ(Health->GetStringField("condition"), "owner_only");
    EXPECT_EQ(Health->GetStringField("repNotify"), "OnRep_Health");
    EXPECT_FALSE(Health->GetBoolField("instanceEditable"));

    // "auto" again reuses the function made the first time.
    Flags({{"name", S("Health")}, {"repNotify", S("auto")}});
    const TSharedPtr<FJsonObject> Whole = InspectOk();
    int32 NotifyGraphs = 0;
    for (const TSharedPtr<FJsonValue>& Graph : Whole->GetArrayField("graphs"))
    {
        NotifyGraphs += Graph->AsObject()->GetStringField("name") == "OnRep_Health";
    }
    EXPECT_EQ(NotifyGraphs, 1);

    // Turning replication off clears the notify and the condition with it.
    Health = Flags({{"name", S("Health")}, {"replicated", MakeShared<FJsonValueBoolean>(false)},
                    {"instanceEditable", MakeShared<FJsonValueBoolean>(true)}});
    EXPECT_FALSE(Health->GetBoolField("replicated"));
    EXPECT_EQ(Health->GetStringField("condition"), "none");
    EXPECT_EQ(Health->GetStringField("repNotify"), "");
    EXPECT_TRUE(Health->GetBoolField("instanceEditable"));

    const int32 StepsBefore = UndoSteps();
    EXPECT_EQ(Text(Edit("variable_flags", {{"name", S("Ghost")}, {"replicated", MakeShared<FJsonValueBoolean>(true)}})),
              "Variable not found");
    EXPECT_EQ(UndoSteps(), StepsBefore);
}

TEST_F(KivlaneBridgeBlueprintTools, EventFlagsNeedAFlagAndAnEvent)
{
    MakeBlueprint();
    const FString Event = EditOk("node", {{"graph", S("EventGraph")}, {"kind", S("event")}, {"name", S("Heal")}});
    const int32 StepsBefore = UndoSteps();
    EXPECT_EQ(Text(Edit("event_flags", {{"node", S(Event)}})), "Specify replication or reliable");
    const FKIVToolResult Missing =
        Edit("event_flags", {{"node", S("00000000000000000000000000000000")}, {"reliable", MakeShared<FJsonValueBoolean>(true)}});
    EXPECT_TRUE(IsError(Missing));
    EXPECT_EQ(UndoSteps(), StepsBefore) << "refusals leave no undo step";
}

TEST_F(KivlaneBridgeBlueprintTools, DisconnectBreaksOneLink)
{
    MakeBlueprint();
    EditOk("variable", {{"name", S("Health")}});
    const FString Event = EditOk("node", {{"graph", S("EventGraph")}, {"kind", S("event")}, {"name", S("Heal")}});
    const FString Setter = EditOk("node", {{"graph", S("EventGraph")}, {"kind", S("set")}, {"name", S("Health")}});
    const FMembers Link = {{"graph", S("EventGraph")}, {"node", S(Event)}, {"pin", S("then")},
                           {"toNode", S(Setter)}, {"toPin", S("execute")}};
    EditOk("connect", Link);
    auto LinksOfThen = [&] {
        const TSharedPtr<FJsonObject> Graph = InspectGraph("EventGraph", {{"limit", N(100)}});
        for (const TSharedPtr<FJsonValue>& Node : Graph->GetArrayField("nodes"))
        {
            if (Node->AsObject()->GetStringField("id") == Event)
            {
                return FindPin(Node->AsObject(), "then")->GetArrayField("links").size();
            }
        }
        return size_t(99);
    };
    EXPECT_EQ(LinksOfThen(), 1u);
    EditOk("disconnect", Link);
    EXPECT_EQ(LinksOfThen(), 0u);
    EXPECT_EQ(Text(Edit("disconnect", {{"graph", S("EventGraph")}, {"node", S(Event)}, {"pin", S("nope")},
                                       {"toNode", S(Setter)}, {"toPin", S("execute")}})),
              "Source pin not found");
}

// A Blueprint never compiled since it was made has no known status yet: its save is attempted.
TEST_F(KivlaneBridgeBlueprintTools, NeverCompiledBlueprintIsSaved)
{
    MakeBlueprint();
    EXPECT_EQ(EditOk("save"), "Saved");
    EXPECT_TRUE(Exists(ProjectPath("Content/Blueprints/" + Name + ".uasset")));
    EXPECT_FALSE(LoadedPackage()->IsDirty());
}
