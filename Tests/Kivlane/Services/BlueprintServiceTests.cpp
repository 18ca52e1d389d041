// The Blueprint service's lookups (Blueprint, graph, node, pin, class), graph reading, information,
// the outline diff and the variable type search, on Blueprints made under /Game/ per test.
#include "BlueprintServiceFixture.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Text/Str.h"
#include "Editor/World/ActorComponent.h"
#include "Graph/Blueprint/SimpleConstructionScript.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"

namespace
{
    // Gives each test a new Blueprint under /Game/Reading/ and keeps its event graph at hand.
    class FBlueprintReadingTest : public FBlueprintServiceTest
    {
    protected:
        void SetUp() override
        {
            FBlueprintServiceTest::SetUp();
            Path = "/Game/Reading/" + Unique("BP_Reader");
            Blueprint = MakeBlueprint(Path);
            ASSERT_NE(Blueprint, nullptr);
            EventGraph = Blueprint->UbergraphPages.front();
        }

        // A function graph and a graph nested in the event graph, both named Helper.
        void AddTwoHelpers()
        {
            // The nested graph lives in the event graph's SubGraphs and the function graph in the
            // function list; FindGraph's warning case returns Nested for "helper", so the nested
            // one comes first in the search.
            Nested = FBlueprintEditorUtils::CreateNewGraph(EventGraph, "Helper", UEdGraph::StaticClass(), UEdGraphSchema_K2::StaticClass());
            EventGraph->SubGraphs.push_back(Nested);
            Function = FBlueprintEditorUtils::CreateNewGraph(Blueprint, "Helper", UEdGraph::StaticClass(), UEdGraphSchema_K2::StaticClass());
            FBlueprintEditorUtils::AddFunctionGraph(Blueprint, Function, true, nullptr);
        }

        // execute, Condition | then, else, Result ("Answer" on screen).
        UKivTestGraphNode* AddBranchLike(UEdGraph* Graph)
        {
            // Pin order is execute, Condition, then, else, Result; the details and pin-list tests
            // rely on these positions.
            UKivTestGraphNode* Node = AddNode<UKivTestGraphNode>(
                Graph, "Branchy",
                {{EGPD_Input, Exec, "execute"}, {EGPD_Input, UEdGraphSchema_K2::PC_Boolean, "Condition"}, {EGPD_Output, Exec, "then"},
                 {EGPD_Output, Exec, "else"}, {EGPD_Output, Float, "Result"}});
            Pin(Node, "Result")->PinFriendlyName = FText::FromString("Answer");
            return Node;
        }

        FString Path;
        UBlueprint* Blueprint = nullptr;
        UEdGraph* EventGraph = nullptr;
        UEdGraph* Nested = nullptr;
        UEdGraph* Function = nullptr;
    };
}

// Both the package path and the full object path find the Blueprint; an empty, missing or
// sub-object path gives null.
TEST_F(FBlueprintReadingTest, BlueprintLoadsByAssetOrObjectPathOnly)
{
    EXPECT_EQ(UBlueprintService::LoadBlueprint(Path), Blueprint);
    EXPECT_EQ(UBlueprintService::LoadBlueprint(Blueprint->GetPathName()), Blueprint);
    EXPECT_EQ(UBlueprintService::LoadBlueprint(""), nullptr);
    EXPECT_EQ(UBlueprintService::LoadBlueprint(Path + "_Missing"), nullptr);
    EXPECT_EQ(UBlueprintService::LoadBlueprint(EventGraph->GetPathName()), nullptr) << "a sub-object must be the Blueprint itself";
}

// Full paths match regardless of case; a bare name matching two graphs warns once and returns the
// first. "Name#N" picks match N counting from 0, so Helper#1 is Function, and Helper#2 warns as
// out of range. A malformed suffix, an empty name before '#' or an empty reference returns null
// silently.
TEST_F(FBlueprintReadingTest, GraphReferencesByPathNameAndIndex)
{
    AddTwoHelpers();
    struct FCase
    {
        FString Reference;
        UEdGraph* Expected;
        const char* Warning;
    };
    const FString Name = Blueprint->GetName();
    const TArray<FCase> Cases = {
        {Function->GetPathName(), Function, nullptr},
        {Str::ToUpper(Function->GetPathName()), Function, nullptr},
        {"helper", Nested, "FindGraph: 2 graphs are named 'helper' in blueprint '%s'; returning the first."},
        {"Helper#1", Function, nullptr},
        {"Helper#2", nullptr, "FindGraph: index 2 is out of range for graph name 'Helper' (2 match(es)) in blueprint '%s'"},
        {"Helper#x", nullptr, nullptr},
        {"#0", nullptr, nullptr},
        {"Helper#", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"eventgraph", EventGraph, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh capture per case, so counts cover only this case's log lines.
        FLogCapture Log;
        EXPECT_EQ(UBlueprintService::FindGraph(Blueprint, Case.Reference), Case.Expected) << Case.Reference;
        // Any FindGraph line counts, so a warning case must log exactly one line and no extra
        // ones.
        const int32 Warnings = Log.Count("FindGraph:", "LogTemp");
        if (Case.Warning)
        {
            const FString Expected = Str::Printf(Case.Warning, Name.c_str());
            EXPECT_EQ(Warnings, 1) << Case.Reference;
            EXPECT_EQ(Log.Count(Expected, "LogTemp"), 1) << Expected;
        }
        else
        {
            EXPECT_EQ(Warnings, 0) << Case.Reference;
        }
    }
    // The name-only lookup ignores case but treats "#1" as part of the name.
    EXPECT_EQ(UBlueprintService::FindGraph(nullptr, "EventGraph"), nullptr);
    EXPECT_EQ(KIV::FindGraphByName(Blueprint, "HELPER"), Nested);
    EXPECT_EQ(KIV::FindGraphByName(Blueprint, "Helper#1"), nullptr) << "the name lookup knows no indices";
}

// Node ids match in lower case and in the hyphenated GUID form; text that is not a GUID, or a null
// graph, gives null.
TEST_F(FBlueprintReadingTest, NodesAreFoundByAnyGuidFormAndPinsByNameAliasOrDisplayName)
{
    UKivTestGraphNode* Node = AddBranchLike(EventGraph);
    EXPECT_EQ(UBlueprintService::FindNodeById(EventGraph, Str::ToLower(KIV::NodeIdText(Node))), Node);
    EXPECT_EQ(UBlueprintService::FindNodeById(EventGraph, Node->NodeGuid.ToString(EGuidFormats::DigitsWithHyphens)), Node);
    EXPECT_EQ(UBlueprintService::FindNodeById(EventGraph, "not-a-guid"), nullptr);
    EXPECT_EQ(UBlueprintService::FindNodeById(nullptr, KIV::NodeIdText(Node)), nullptr);
    // Lists one direction's pin names, joined with ", " in creation order; a node with no pins of
    // that direction gives "".
    EXPECT_EQ(UBlueprintService::GetAvailablePinNames(Node, EGPD_Input), "execute, Condition");
    EXPECT_EQ(UBlueprintService::GetAvailablePinNames(AddNode<UKivTestGraphNode>(EventGraph, "In", {{EGPD_Input, Exec, "x"}}), EGPD_Output), "");

    struct FCase
    {
        const char* Name;
        EEdGraphPinDirection Direction;
        const char* Expected;
    };
    // True, false and exec map to then, else and execute; EGPD_MAX allows any direction. An exact
    // or alias name is found even when Output is passed for an input pin, while the display name
    // "answer" is found only as an output. Unknown or empty names give null.
    for (const FCase& Case : TArray<FCase>{{"True", EGPD_Output, "then"},
                                           {"false", EGPD_Output, "else"},
                                           {"exec", EGPD_Output, "execute"},
                                           {"condition", EGPD_Output, "Condition"},
                                           {"value", EGPD_MAX, "Result"},
                                           {"Output", EGPD_MAX, "then"},
                                           {"answer", EGPD_Output, "Result"},
                                           {"answer", EGPD_Input, nullptr},
                                           {"missing", EGPD_MAX, nullptr},
                                           {"", EGPD_MAX, nullptr}})
    {
        const UEdGraphPin* Found = UBlueprintService::ResolvePinByName(Node, Case.Name, Case.Direction);
        EXPECT_EQ(Found ? Found->PinName.ToString() : FString("null"), Case.Expected ? Case.Expected : "null") << Case.Name;
    }
}

// Native names, generated names with _C, the SKEL_ form, bare Blueprint names and object paths all
// resolve; the SKEL_ form yields the generated class, not a skeleton class.
TEST_F(FBlueprintReadingTest, ClassesResolveInOrderIncludingBlueprintsWithPrefixLetters)
{
    const FString EnemyPath = "/Game/Reading/" + Unique("Enemy");
    UBlueprint* Enemy = MakeBlueprint(EnemyPath);
    ASSERT_NE(Enemy, nullptr);
    UClass* Actor = FindObject<UClass>(nullptr, "/Script/Engine.Actor");
    const FString Name = Blueprint->GetName();
    struct FCase
    {
        FString Text;
        UClass* Expected;
    };
    for (const FCase& Case : TArray<FCase>{{"Actor", Actor},
                                           {Name + "_C", Blueprint->GeneratedClass},
                                           {"SKEL_" + Name + "_C", Blueprint->GeneratedClass},
                                           {Name, Blueprint->GeneratedClass},
                                           {Enemy->GetName(), Enemy->GeneratedClass},
                                           {Path + "." + Name, Blueprint->GeneratedClass},
                                           {"NoSuchClassAnywhere", nullptr},
                                           {"/Game/Reading/Nothing", nullptr},
                                           {"", nullptr}})
    {
        EXPECT_EQ(KIV::ResolveClassByName(Case.Text), Case.Expected) << Case.Text;
    }
    // Script structs load only by full /Script path; an unknown struct or an empty path gives
    // null.
    EXPECT_NE(KIV::LoadScriptStructByPath("/Script/Engine.BPVariableDescription"), nullptr);
    EXPECT_EQ(KIV::LoadScriptStructByPath("/Script/Engine.NoSuchStruct"), nullptr);
    EXPECT_EQ(KIV::LoadScriptStructByPath(""), nullptr);
}

// Normalising lowercases and drops spaces, underscores and punctuation: "Set Actor_Location!"
// becomes "setactorlocation". A K2_ prefix is ignored on either side, and "__" normalises to
// nothing, which never matches.
TEST(FBlueprintFunctionNameTest, NamesMatchIgnoringPunctuationCaseAndTheK2Prefix)
{
    EXPECT_EQ(KIV::NormalizeFunctionName("Set Actor_Location!"), "setactorlocation");
    EXPECT_TRUE(KIV::FunctionNamesMatch("K2_SetActorLocation", "SetActorLocation"));
    EXPECT_TRUE(KIV::FunctionNamesMatch("destroyactor", "K2_DestroyActor"));
    EXPECT_TRUE(KIV::FunctionNamesMatch("Print String", "PrintString"));
    EXPECT_FALSE(KIV::FunctionNamesMatch("__", "__"));
    EXPECT_FALSE(KIV::FunctionNamesMatch("K2_Foo", "Bar"));
}

// The event graph holds Event, Branchy and Source (3 nodes, 2 links); the nested Helper stays out
// of the list, while the function Helper is listed third with 1 node.
TEST_F(FBlueprintReadingTest, GraphListAndSummaryCountNodesLinksAndEntries)
{
    AddTwoHelpers();
    UKivTestNativeEvent* Event = AddNode<UKivTestNativeEvent>(EventGraph, "Event BeginPlay", {{EGPD_Output, Exec, "then"}});
    UKivTestGraphNode* Node = AddBranchLike(EventGraph);
    UKivTestGraphNode* Source = AddNode<UKivTestGraphNode>(EventGraph, "Source", {{EGPD_Output, UEdGraphSchema_K2::PC_Boolean, "Out"}});
    Link(Event, "then", Node, "execute");
    Link(Source, "Out", Node, "Condition");

    const TArray<FBlueprintGraphInfo> Graphs = UBlueprintService::ListGraphs(Path);
    TArray<FString> Listed;
    for (const FBlueprintGraphInfo& Graph : Graphs)
    {
        Listed.push_back(Graph.GraphName + ":" + Graph.GraphKind + ":" + std::to_string(Graph.NodeCount));
    }
    EXPECT_EQ(Listed, (TArray<FString>{"EventGraph:Ubergraph:3", "UserConstructionScript:Function:1", "Helper:Function:1"}));
    EXPECT_EQ(Graphs[2].GraphPath, Function->GetPathName());

    FBlueprintGraphSummary Summary;
    ASSERT_TRUE(UBlueprintService::GetGraphSummary(Path, "EventGraph", Summary));
    EXPECT_EQ(Summary.NodeCount, 3);
    EXPECT_EQ(Summary.ConnectionCount, 2);
    EXPECT_EQ(Summary.GraphKind, "Ubergraph");
    // Entry points read "title|node id" and cover only the event here.
    EXPECT_EQ(Summary.EntryPoints, (TArray<FString>{"Event BeginPlay|" + KIV::NodeIdText(Event)}));
    // Class names appear without their U prefix, followed by " xN" counts.
    EXPECT_EQ(Summary.NodeTypeCounts, (TArray<FString>{"KivTestGraphNode x2", "KivTestNativeEvent x1"}));
    EXPECT_EQ(UBlueprintService::GetConnections(Path, "EventGraph").size(), 2u);

    FBlueprintGraphSummary NestedSummary;
    ASSERT_TRUE(UBlueprintService::GetGraphSummary(Path, Nested->GetPathName(), NestedSummary));
    // A graph in none of the four lists is still reported as an Ubergraph.
    EXPECT_EQ(NestedSummary.GraphKind, "Ubergraph") << "a graph in none of the four lists";
    FLogCapture Log;
    // A failed summary logs the graph reference and the Blueprint path once.
    EXPECT_FALSE(UBlueprintService::GetGraphSummary(Path, "Nope", NestedSummary));
    EXPECT_EQ(Log.Count("GetGraphSummary: Graph 'Nope' not found in " + Path, "LogTemp"), 1);
    EXPECT_TRUE(UBlueprintService::ListGraphs(Path + "_Missing").empty());
}

// 40 nodes, with every odd index titled "SpawnActor Thing", so 20 match that filter. A cap of 0 or
// below returns all nodes; the filter ignores case and also matches class names ("kivtestgraph"
// hits all 40).
TEST_F(FBlueprintReadingTest, NodeListHonoursCapFilterAndPinOption)
{
    for (int32 Index = 0; Index < 40; ++Index)
    {
        AddNode<UKivTestGraphNode>(EventGraph, Index % 2 ? "SpawnActor Thing" : "Other", {{EGPD_Output, Exec, "then"}});
    }
    EXPECT_EQ(UBlueprintService::GetNodesInGraph(Path, "EventGraph", 25, "", true).size(), 25u);
    EXPECT_EQ(UBlueprintService::GetNodesInGraph(Path, "EventGraph", 0, "", true).size(), 40u);
    EXPECT_EQ(UBlueprintService::GetNodesInGraph(Path, "EventGraph", -1, "", true).size(), 40u);
    EXPECT_EQ(UBlueprintService::GetNodesInGraph(Path, "EventGraph", 0, "sPaWnAcToR", true).size(), 20u);
    EXPECT_EQ(UBlueprintService::GetNodesInGraph(Path, "EventGraph", 0, "kivtestgraph", true).size(), 40u);
    // With pins turned off, both pin lists stay empty.
    const TArray<FBlueprintNodeInfo> Bare = UBlueprintService::GetNodesInGraph(Path, "EventGraph", 1, "", false);
    ASSERT_EQ(Bare.size(), 1u);
    EXPECT_TRUE(Bare[0].Pins.empty());
    EXPECT_TRUE(Bare[0].PinNames.empty());
    EXPECT_TRUE(UBlueprintService::GetNodesInGraph(Path, "Nope", 0, "", true).empty());
}

// Branchy ends up with pins execute, Condition, then, else, Result, Asset, Owner; details drop the
// hidden else, leaving 2 outputs and 4 inputs, while GetNodePins keeps all 7.
TEST_F(FBlueprintReadingTest, NodeDetailsLeaveHiddenPinsOutWhilePinListsKeepThem)
{
    AddTwoHelpers();
    UKivTestGraphNode* Node = AddBranchLike(EventGraph);
    UKivTestGraphNode* Target = AddNode<UKivTestGraphNode>(EventGraph, "Target", {{EGPD_Input, Exec, "execute"}});
    Link(Node, "then", Target, "execute");
    Pin(Node, "else")->bHidden = true;
    UEdGraphPin* Soft = Node->CreatePin(EGPD_Input, UEdGraphSchema_K2::PC_SoftObject, FName("Asset"));
    Soft->DefaultValue = "/Game/Some/Asset.Asset";
    UEdGraphPin* Object = Node->CreatePin(EGPD_Input, UEdGraphSchema_K2::PC_Object, FName("Owner"));
    Object->DefaultObject = Blueprint;

    FBlueprintNodeDetailedInfo Info;
    ASSERT_TRUE(UBlueprintService::GetNodeDetails(Path, "EventGraph", KIV::NodeIdText(Node), Info));
    EXPECT_EQ(Info.GraphScope, "event");
    EXPECT_EQ(Info.NodeTitle, "Branchy");
    ASSERT_EQ(Info.OutputPins.size(), 2u) << "then and Result; else is hidden";
    // Connections read "target node id:pin name".
    EXPECT_EQ(Info.OutputPins[0].Connections, (TArray<FString>{KIV::NodeIdText(Target) + ":execute"}));
    EXPECT_EQ(Info.OutputPins[1].DisplayName, "Answer");
    EXPECT_EQ(Info.InputPins.size(), 4u);

    const TArray<FBlueprintPinInfo> Pins = UBlueprintService::GetNodePins(Path, "EventGraph", KIV::NodeIdText(Node));
    ASSERT_EQ(Pins.size(), 7u);
    EXPECT_EQ(Pins[3].PinName, "else");
    // A soft-object pin reports its default string in DefaultObject; an object pin reports the
    // object's path name.
    EXPECT_EQ(Pins[5].DefaultObject, "/Game/Some/Asset.Asset");
    EXPECT_EQ(Pins[6].DefaultObject, Blueprint->GetPathName());

    FLogCapture Log;
    FBlueprintNodeDetailedInfo Untouched;
    // A well-formed id that matches no node gives false and one log line naming it.
    EXPECT_FALSE(UBlueprintService::GetNodeDetails(Path, "EventGraph", "0123456789ABCDEF0123456789ABCDEF", Untouched));
    EXPECT_EQ(Log.Count("GetNodeDetails: Node '0123456789ABCDEF0123456789ABCDEF' not found", "LogTemp"), 1);
    UKivTestGraphNode* Inside = AddNode<UKivTestGraphNode>(Nested, "Inside", {});
    ASSERT_TRUE(UBlueprintService::GetNodeDetails(Path, Nested->GetPathName(), KIV::NodeIdText(Inside), Untouched));
    // The event graph's scope is "event"; the nested graph gets "unknown".
    EXPECT_EQ(Untouched.GraphScope, "unknown");
}

TEST_F(FBlueprintReadingTest, InformationAboutTheWholeBlueprint)
{
    // Adds Speed with default "2.5" and compiles before any property is read.
    ASSERT_TRUE(FBlueprintEditorUtils::AddMemberVariable(Blueprint, "Speed", FEdGraphPinType(Float, "double", nullptr, EPinContainerType::None, false, {}),
                                                         "2.5"));
    FKismetEditorUtilities::CompileBlueprint(Blueprint);

    // The parent is given as a bare class name, and as "" for a missing Blueprint.
    EXPECT_EQ(UBlueprintService::GetParentClass(Path), "Actor");
    EXPECT_EQ(UBlueprintService::GetParentClass(Path + "_Missing"), "");
    EXPECT_TRUE(UBlueprintService::BlueprintExists(Path));
    EXPECT_TRUE(UBlueprintService::BlueprintExists(Blueprint->GetPathName()));
    EXPECT_FALSE(UBlueprintService::BlueprintExists(""));
    EXPECT_FALSE(UBlueprintService::BlueprintExists(Path + "_Missing"));

    FString Value;
    // The lookup ignores case ("speed" finds Speed) and returns the value as text.
    ASSERT_TRUE(UBlueprintService::GetProperty(Path, "speed", Value));
    EXPECT_EQ(Str::Atod(Value), 2.5);
    FLogCapture Log;
    FString Untouched = "kept";
    // On failure the output is left unchanged and one log line names the property.
    EXPECT_FALSE(UBlueprintService::GetProperty(Path, "Velocity", Untouched));
    EXPECT_EQ(Untouched, "kept");
    EXPECT_EQ(Log.Count("GetProperty: Property 'Velocity' not found", "LogTemp"), 1);
}

TEST_F(FBlueprintReadingTest, DiffComparesParentVariablesAndComponentNamesAndClasses)
{
    const FString OtherPath = "/Game/Reading/" + Unique("BP_Other");
    UBlueprint* Other = MakeBlueprint(OtherPath);
    const auto Variable = [](UBlueprint* Target, const char* Name) {
        FBlueprintEditorUtils::AddMemberVariable(Target, Name, FEdGraphPinType(UEdGraphSchema_K2::PC_Int, {}, nullptr, EPinContainerType::None, false, {}));
    };
    FString Differences;
    // Comparing a Blueprint with itself yields the fixed "identical" message.
    ASSERT_TRUE(UBlueprintService::DiffBlueprints(Path, Path, Differences));
    EXPECT_EQ(Differences, "Blueprints are identical");

    Variable(Blueprint, "Health");
    Variable(Blueprint, "Speed");
    Variable(Other, "health");
    Variable(Other, "Ammo");
    ASSERT_TRUE(UBlueprintService::DiffBlueprints(Path, OtherPath, Differences));
    // Variable names are compared regardless of case, so Health and health cancel out; only Speed
    // and Ammo are reported.
    EXPECT_EQ(Differences, "Variables only in A: Speed\nVariables only in B: Ammo");

    // Equal counts, different components: still a difference.
    Blueprint->SimpleConstructionScript->AddNode(Blueprint->SimpleConstructionScript->CreateNode(UActorComponent::StaticClass(), "Grip"));
    Other->SimpleConstructionScript->AddNode(Other->SimpleConstructionScript->CreateNode(UActorComponent::StaticClass(), "Handle"));
    ASSERT_TRUE(UBlueprintService::DiffBlueprints(Path, OtherPath, Differences));
    // Report lines come in order: variables in A, variables in B, components in A, components in
    // B; each component is shown as "Name (Class)".
    EXPECT_EQ(Differences, "Variables only in A: Speed\nVariables only in B: Ammo\nComponents only in A: Grip (ActorComponent)\n"
                           "Components only in B: Handle (ActorComponent)");

    FLogCapture Log;
    Differences = "kept";
    // If either Blueprint fails to load, the result is false, the output is left as it was, and
    // one log line is written.
    EXPECT_FALSE(UBlueprintService::DiffBlueprints(Path, "/Game/Reading/Nothing", Differences));
    EXPECT_EQ(Differences, "kept");
    EXPECT_EQ(Log.Count("DiffBlueprints: Failed to load one or both blueprints", "LogTemp"), 1);
}

// The table has 44 rows; a maximum of 0 returns all of them, and results keep table order, e.g.
// IntVector comes after Vector4. "INT" matches Byte and Float, so the name filter looks at more
// than TypeName and ignores case.
TEST(FVariableTypeSearchTest, FiltersTheFixedTableInOrder)
{
    const auto Names = [](const TArray<FVariableTypeInfo>& Rows) {
        TArray<FString> Out;
        for (const FVariableTypeInfo& Row : Rows)
        {
            Out.push_back(Row.TypeName);
        }
        return Out;
    };
    const TArray<FVariableTypeInfo> Defaults = UBlueprintService::SearchVariableTypes("", "", 20);
    ASSERT_EQ(Defaults.size(), 20u);
    EXPECT_EQ(Defaults.front().TypeName, "Boolean");
    EXPECT_EQ(Defaults.back().TypeName, "Guid");
    EXPECT_EQ(UBlueprintService::SearchVariableTypes("", "", 0).size(), 44u);
    EXPECT_EQ(Names(UBlueprintService::SearchVariableTypes("Vector", "", 20)),
              (TArray<FString>{"Vector", "Vector2D", "Vector4", "IntVector"}));
    EXPECT_EQ(Names(UBlueprintService::SearchVariableTypes("INT", "", 0)),
              (TArray<FString>{"Byte", "Integer", "Integer64", "Float", "Double", "IntPoint", "IntVector", "Material", "Blueprint"}));
    EXPECT_EQ(UBlueprintService::SearchVariableTypes("component", "", 20).size(), 4u);
    // The category filter gives 15 rows for "structure" and none for "Enum"; with "Object" capped
    // at 20, results run from Object to World.
    EXPECT_EQ(UBlueprintService::SearchVariableTypes("", "structure", 0).size(), 15u);
    EXPECT_TRUE(UBlueprintService::SearchVariableTypes("", "Enum", 0).empty());
    const TArray<FVariableTypeInfo> Objects = UBlueprintService::SearchVariableTypes("", "Object", 20);
    ASSERT_EQ(Objects.size(), 20u);
    EXPECT_EQ(Objects.front().TypeName, "Object");
    EXPECT_EQ(Objects.back().TypeName, "World");
    EXPECT_EQ(Names(UBlueprintService::SearchVariableTypes("", "", 1)), (TArray<FString>{"Boolean"}));
}
