// The Blueprint service's reflection: its records and its functions with their categories, defaults
// and documentation, which Python shows as docstrings and the MCP toolset as tool descriptions.
#include "PythonAPI/UBlueprintService.h"

#include "Objects/Reflection/StaticFunctionRegistry.h"

namespace
{
    // Category paths nest with "|". Base holds most functions; the three layout and measure
    // functions sit under BatchGraph.
    const char* const Base = "KIV|Blueprints";
    // Used by AutoLayoutGraph, AutoLayoutSelectedNodes and AnalyzeGraphLayout.
    // AddCommentAroundNodes also edits graphs but stays in Base.
    const char* const BatchGraph = "KIV|Blueprints|BatchGraph";
    // Used only by BlueprintExists.
    const char* const Exists = "KIV|Blueprints|Exists";
    // Used only by GetNodeDetails; GetNodePins, though node-level, sits in Base.
    const char* const NodesCategory = "KIV|Blueprints|Nodes";

    // Gives each registered function the same three metadata keys: AICallable with no value, its
    // category and its tooltip. All 18 functions below pass through here, so a change to these
    // keys reaches every one of them.
    void Document(FFunctionMetaBuilder Function, const char* Category, const char* ToolTip)
    {
        Function.Meta("AICallable").Meta("Category", Category).Meta("ToolTip", ToolTip);
    }
}

// Records register under /Script/KivlaneServices, the same package as the service class. Each
// Property pairs a reflected name with the member it reads. GraphPath holds the value that the
// tooltips below accept in place of a graph name.
IMPLEMENT_USTRUCT(FBlueprintGraphInfo, "/Script/KivlaneServices", [](TStructBuilder<FBlueprintGraphInfo>& B) {
    B.Meta("ToolTip", "Information about a single UEdGraph attached to a Blueprint");
    B.Property("GraphName", &FBlueprintGraphInfo::GraphName).Property("GraphKind", &FBlueprintGraphInfo::GraphKind);
    B.Property("NodeCount", &FBlueprintGraphInfo::NodeCount).Property("GraphPath", &FBlueprintGraphInfo::GraphPath);
})

IMPLEMENT_USTRUCT(FBlueprintGraphSummary, "/Script/KivlaneServices", [](TStructBuilder<FBlueprintGraphSummary>& B) {
    // Unlike the graph, pin and node records, the summary record carries no ToolTip metadata. It
    // is the out value of GetGraphSummary.
    B.Property("GraphName", &FBlueprintGraphSummary::GraphName).Property("GraphKind", &FBlueprintGraphSummary::GraphKind);
    B.Property("NodeCount", &FBlueprintGraphSummary::NodeCount).Property("ConnectionCount", &FBlueprintGraphSummary::ConnectionCount);
    B.Property("CompileStatus", &FBlueprintGraphSummary::CompileStatus).Property("EntryPoints", &FBlueprintGraphSummary::EntryPoints);
    B.Property("NodeTypeCounts", &FBlueprintGraphSummary::NodeTypeCounts);
})

IMPLEMENT_USTRUCT(FBlueprintPinInfo, "/Script/KivlaneServices", [](TStructBuilder<FBlueprintPinInfo>& B) {
    // The short pin record; the detailed record below adds category, visibility, split and link
    // data.
    B.Meta("ToolTip", "Information about a pin on a blueprint node");
    B.Property("PinName", &FBlueprintPinInfo::PinName).Property("PinType", &FBlueprintPinInfo::PinType);
    B.Property("bIsInput", &FBlueprintPinInfo::bIsInput).Property("bIsConnected", &FBlueprintPinInfo::bIsConnected);
    B.Property("DefaultValue", &FBlueprintPinInfo::DefaultValue).Property("DefaultObject", &FBlueprintPinInfo::DefaultObject);
})

IMPLEMENT_USTRUCT(FBlueprintNodeInfo, "/Script/KivlaneServices", [](TStructBuilder<FBlueprintNodeInfo>& B) {
    // Pins keeps full pin records while PinNames keeps only names. GetNodesInGraph's bIncludePins
    // is the flag its tooltip ties to pins.
    B.Meta("ToolTip", "Information about a blueprint node");
    B.Property("NodeId", &FBlueprintNodeInfo::NodeId).Property("NodeType", &FBlueprintNodeInfo::NodeType);
    B.Property("NodeTitle", &FBlueprintNodeInfo::NodeTitle).Property("PosX", &FBlueprintNodeInfo::PosX);
    B.Property("PosY", &FBlueprintNodeInfo::PosY).Property("PinNames", &FBlueprintNodeInfo::PinNames);
    B.Property("Pins", &FBlueprintNodeInfo::Pins);
})

IMPLEMENT_USTRUCT(FBlueprintPinDetailedInfo, "/Script/KivlaneServices", [](TStructBuilder<FBlueprintPinDetailedInfo>& B) {
    using F = FBlueprintPinDetailedInfo;
    // Feeds the InputPins and OutputPins lists of the detailed node record below; Connections
    // holds this pin's links.
    B.Property("PinName", &F::PinName).Property("DisplayName", &F::DisplayName).Property("PinCategory", &F::PinCategory);
    B.Property("PinSubCategory", &F::PinSubCategory).Property("TypePath", &F::TypePath).Property("bIsInput", &F::bIsInput);
    B.Property("bIsConnected", &F::bIsConnected).Property("bIsHidden", &F::bIsHidden).Property("bIsArray", &F::bIsArray);
    B.Property("bIsReference", &F::bIsReference).Property("bCanSplit", &F::bCanSplit).Property("bIsSplit", &F::bIsSplit);
    B.Property("DefaultValue", &F::DefaultValue).Property("Tooltip", &F::Tooltip).Property("Connections", &F::Connections);
})

IMPLEMENT_USTRUCT(FBlueprintNodeDetailedInfo, "/Script/KivlaneServices", [](TStructBuilder<FBlueprintNodeDetailedInfo>& B) {
    using F = FBlueprintNodeDetailedInfo;
    // The out value of GetNodeDetails. FunctionName, FunctionClass and VariableName carry the
    // node's target, which that function's tooltip describes.
    B.Property("NodeId", &F::NodeId).Property("NodeClass", &F::NodeClass).Property("NodeTitle", &F::NodeTitle);
    B.Property("FullTitle", &F::FullTitle).Property("GraphName", &F::GraphName).Property("GraphScope", &F::GraphScope);
    B.Property("Category", &F::Category).Property("Tooltip", &F::Tooltip).Property("PosX", &F::PosX).Property("PosY", &F::PosY);
    B.Property("bIsPure", &F::bIsPure).Property("bIsLatent", &F::bIsLatent).Property("FunctionName", &F::FunctionName);
    B.Property("FunctionClass", &F::FunctionClass).Property("VariableName", &F::VariableName);
    B.Property("InputPins", &F::InputPins).Property("OutputPins", &F::OutputPins);
})

IMPLEMENT_USTRUCT(FBlueprintConnectionInfo, "/Script/KivlaneServices", [](TStructBuilder<FBlueprintConnectionInfo>& B) {
    using F = FBlueprintConnectionInfo;
    // Each link names both ends by node id, title and pin; GetConnections returns one such record
    // per link.
    B.Property("SourceNodeId", &F::SourceNodeId).Property("SourceNodeTitle", &F::SourceNodeTitle);
    B.Property("SourcePinName", &F::SourcePinName).Property("TargetNodeId", &F::TargetNodeId);
    B.Property("TargetNodeTitle", &F::TargetNodeTitle).Property("TargetPinName", &F::TargetPinName);
})

IMPLEMENT_USTRUCT(FBlueprintFocusContext, "/Script/KivlaneServices", [](TStructBuilder<FBlueprintFocusContext>& B) {
    using F = FBlueprintFocusContext;
    B.Meta("ToolTip", "Snapshot of the graph the user is currently looking at");
    // Python field names come from these reflected names. GetFocusedGraphContext's tooltip reads
    // found, asset_path and graph_name for bFound, AssetPath and GraphName, so renaming one here
    // means changing that text too.
    B.Property("bFound", &F::bFound).Property("AssetPath", &F::AssetPath).Property("AssetName", &F::AssetName);
    B.Property("EditorType", &F::EditorType).Property("GraphName", &F::GraphName).Property("GraphKind", &F::GraphKind);
    B.Property("GraphNodeCount", &F::GraphNodeCount).Property("SelectedNodes", &F::SelectedNodes);
})

IMPLEMENT_USTRUCT(FVariableTypeInfo, "/Script/KivlaneServices", [](TStructBuilder<FVariableTypeInfo>& B) {
    // Category takes the values SearchVariableTypes filters on: Basic, Structure or Object.
    B.Meta("ToolTip", "Search result for variable types");
    B.Property("TypeName", &FVariableTypeInfo::TypeName).Property("TypePath", &FVariableTypeInfo::TypePath);
    B.Property("Category", &FVariableTypeInfo::Category).Property("Description", &FVariableTypeInfo::Description);
})

IMPLEMENT_UCLASS(UBlueprintService, "/Script/KivlaneServices", CLASS_None, [](TClassBuilder<UBlueprintService>& B) {
    // This ToolTip is the class docstring, and its Usage line matches the docstring audit's
    // qualified-call pattern. unreal.BlueprintService.list_graphs must therefore stay bound, and
    // renaming ListGraphs fails the audit until this line follows.
    B.Meta("BlueprintType", "true")
        .Meta("IncludePath", "PythonAPI/UBlueprintService.h")
        .Meta("ModuleRelativePath", "Public/PythonAPI/UBlueprintService.h")
        .Meta("ToolTip", "Blueprint service exposed directly to Python.\n\n"
                         "Usage: graphs = unreal.BlueprintService.list_graphs(\"/Game/BP_Player\")\n\n"
                         "All methods are static; out parameters become Python return values.");

    // The Python name is the C++ name in snake case, as each Example shows (ListGraphs as
    // list_graphs). The strings after the member pointer name the parameters in order.
    Document(StaticFunction(B, "ListGraphs", &UBlueprintService::ListGraphs, "BlueprintPath"), Base,
             "List every graph of a Blueprint: event graph pages, functions, macros and delegate signatures.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@return One record per graph with its name, kind, node count and unique graph_path\n"
             "Example: unreal.BlueprintService.list_graphs(\"/Game/BP_Player\")");
    // OutSummary is listed as a parameter, but out parameters come back as return values, which is
    // why the example passes only two arguments.
    Document(StaticFunction(B, "GetGraphSummary", &UBlueprintService::GetGraphSummary, "BlueprintPath", "GraphName", "OutSummary"), Base,
             "Fixed-size overview of one graph: node and link counts, compile status, entry points and a node-class "
             "histogram. Use it as the default first read on any graph; read nodes with get_nodes_in_graph afterwards.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param GraphName - Graph name, graph_path from list_graphs, or Name#index\n"
             "@param OutSummary - The summary\n"
             "@return True when the Blueprint and the graph were found\n"
             "Example: unreal.BlueprintService.get_graph_summary(\"/Game/BP_Player\", \"EventGraph\")");
    // A name followed by "=" carries a default: MaxNodes 0, NameFilter empty, bIncludePins true.
    // Calls may therefore stop after GraphName; the example overrides all three.
    Document(StaticFunction(B, "GetNodesInGraph", &UBlueprintService::GetNodesInGraph, "BlueprintPath", "GraphName", "MaxNodes=0",
                            "NameFilter=", "bIncludePins=true"),
             Base,
             "The nodes of a graph with their pins. Narrow large graphs with a name filter and a cap.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param GraphName - Graph name, graph_path from list_graphs, or Name#index\n"
             "@param MaxNodes - At most this many nodes; 0 for all\n"
             "@param NameFilter - Keep nodes whose title, class or id contains this text (any case)\n"
             "@param bIncludePins - Include every pin, hidden ones too\n"
             "@return The node records\n"
             "Example: unreal.BlueprintService.get_nodes_in_graph(\"/Game/BP_Player\", \"EventGraph\", 25, \"Print\", False)");
    // The only function in the Nodes category; like the other out-record functions, the example
    // omits OutInfo.
    Document(StaticFunction(B, "GetNodeDetails", &UBlueprintService::GetNodeDetails, "BlueprintPath", "GraphName", "NodeId", "OutInfo"),
             NodesCategory,
             "Details of one node: titles, tooltip, scope, purity, target function or variable, and its visible pins "
             "with their links.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param GraphName - Graph name, graph_path from list_graphs, or Name#index\n"
             "@param NodeId - The node's id (32 hexadecimal digits)\n"
             "@param OutInfo - The details\n"
             "@return True when the node was found\n"
             "Example: unreal.BlueprintService.get_node_details(\"/Game/BP_Player\", \"EventGraph\", node_id)");
    // Has the same three leading parameters as GetNodeDetails but no out record; the pin list is
    // the result itself.
    Document(StaticFunction(B, "GetNodePins", &UBlueprintService::GetNodePins, "BlueprintPath", "GraphName", "NodeId"), Base,
             "Every pin of one node, hidden ones included.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param GraphName - Graph name, graph_path from list_graphs, or Name#index\n"
             "@param NodeId - The node's id\n"
             "@return The pin records\n"
             "Example: unreal.BlueprintService.get_node_pins(\"/Game/BP_Player\", \"EventGraph\", node_id)");
    // Works on a whole graph, so it takes no node id; the graph-name forms of the other reading
    // functions apply.
    Document(StaticFunction(B, "GetConnections", &UBlueprintService::GetConnections, "BlueprintPath", "GraphName"), Base,
             "Every link of a graph, once each, from its output side.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param GraphName - Graph name, graph_path from list_graphs, or Name#index\n"
             "@return The link records\n"
             "Example: unreal.BlueprintService.get_connections(\"/Game/BP_Player\", \"EventGraph\")");

    // Takes no parameters, so nothing follows the member pointer.
    Document(StaticFunction(B, "GetFocusedGraphContext", &UBlueprintService::GetFocusedGraphContext), Base,
             "The graph the user is looking at in the active Blueprint editor, with the selected nodes, so the user "
             "need not name the asset or graph. Its asset_path and graph_name feed the other functions.\n"
             "@return found is False when no Blueprint editor shows a graph\n"
             "Example: ctx = unreal.BlueprintService.get_focused_graph_context()");
    // "BlueprintPath=" gives an empty default, which lets the example call it with no arguments.
    Document(StaticFunction(B, "GetSelectedNodes", &UBlueprintService::GetSelectedNodes, "BlueprintPath="), Base,
             "The nodes selected in an open Blueprint editor; with an empty path, the first open editor that has a "
             "selection. The records carry no graph name: pair them with get_focused_graph_context or "
             "get_nodes_in_graph.\n"
             "@param BlueprintPath - Full path to the blueprint, or empty for any open Blueprint editor\n"
             "@return The selected node records\n"
             "Example: unreal.BlueprintService.get_selected_nodes()");

    // Returns its text directly rather than through an out parameter, so a failure shows as empty
    // text.
    Document(StaticFunction(B, "GetParentClass", &UBlueprintService::GetParentClass, "BlueprintPath"), Base,
             "The name of the Blueprint's parent class (Actor, Character, BP_Base_C).\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@return The class name, or an empty text\n"
             "Example: unreal.BlueprintService.get_parent_class(\"/Game/BP_Player\")");
    // The only function in the Exists category.
    Document(StaticFunction(B, "BlueprintExists", &UBlueprintService::BlueprintExists, "BlueprintPath"), Exists,
             "Whether an asset of any kind exists at the path; nothing is loaded.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@return True when the asset exists\n"
             "Example: unreal.BlueprintService.blueprint_exists(\"/Game/BP_Player\")");
    // The name must be the native one, keeping the b prefix, even though record fields lose that
    // prefix in Python (bFound reads as found).
    Document(StaticFunction(B, "GetProperty", &UBlueprintService::GetProperty, "BlueprintPath", "PropertyName", "OutValue"), Base,
             "One class default of the Blueprint as text. Takes the native property name, so bool properties keep "
             "their leading b (bReplicates); values come back as texts such as True and False. Returns one value, "
             "not a pair.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param PropertyName - The property's native name\n"
             "@param OutValue - The value as text\n"
             "@return True when the property was found\n"
             "Example: unreal.BlueprintService.get_property(\"/Game/BP_Player\", \"bReplicates\")");
    // An editing function; its tooltip, like those of the layout and comment functions, limits
    // edits to Blueprints under /Game/.
    Document(StaticFunction(B, "AddInterface", &UBlueprintService::AddInterface, "BlueprintPath", "InterfacePath"), Base,
             "Add a Blueprint Interface to the Blueprint and compile it, as adding an interface in the editor's class "
             "settings does. A short name works only when the interface Blueprint is already loaded. Edits Blueprints "
             "under /Game/ only.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param InterfacePath - The interface's asset path or short name (\"BPI_TestInterface\" or "
             "\"/Game/interface/BPI_TestInterface\")\n"
             "@return True when the interface was added or is already implemented\n"
             "Example: unreal.BlueprintService.add_interface(\"/Game/BP_Player\", \"/Game/interface/BPI_TestInterface\")");
    // OutDifferences is the third parameter, so the example passes only the two paths.
    Document(StaticFunction(B, "DiffBlueprints", &UBlueprintService::DiffBlueprints, "BlueprintPathA", "BlueprintPathB", "OutDifferences"),
             Base,
             "Compare two Blueprints' outlines: parent class, own member variables and components (names and classes).\n"
             "@param BlueprintPathA - Full path to the first blueprint\n"
             "@param BlueprintPathB - Full path to the second blueprint\n"
             "@param OutDifferences - One line per difference, or \"Blueprints are identical\"\n"
             "@return True when both Blueprints loaded, whether or not they differ\n"
             "Example: unreal.BlueprintService.diff_blueprints(\"/Game/BP_A\", \"/Game/BP_B\")");

    // Grouped under BatchGraph with the other layout functions; OutError carries the reason on
    // failure.
    Document(StaticFunction(B, "AutoLayoutGraph", &UBlueprintService::AutoLayoutGraph, "BlueprintPath", "GraphName", "OutError"),
             BatchGraph,
             "Arrange every node of a graph: a topological order on execution flow with layered positioning; "
             "connections and node logic stay, only positions change. Comment boxes around nodes are refitted. "
             "Edits Blueprints under /Game/ only.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param GraphName - Graph name or graph_path\n"
             "@param OutError - Why the layout failed\n"
             "@return True when the graph was laid out\n"
             "Example: unreal.BlueprintService.auto_layout_graph(\"/Game/BP_Player\", \"EventGraph\")");
    // NodeIds comes before OutError, so Python callers pass path, graph and ids, with ids being a
    // list of node ids.
    Document(StaticFunction(B, "AutoLayoutSelectedNodes", &UBlueprintService::AutoLayoutSelectedNodes, "BlueprintPath", "GraphName",
                            "NodeIds", "OutError"),
             BatchGraph,
             "Arrange only the listed nodes with the same layering, starting where they stand; all others stay "
             "untouched. Edits Blueprints under /Game/ only.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param GraphName - Graph name or graph_path\n"
             "@param NodeIds - Node ids as get_nodes_in_graph returns them\n"
             "@param OutError - Why the layout failed\n"
             "@return True when the nodes were laid out\n"
             "Example: unreal.BlueprintService.auto_layout_selected_nodes(\"/Game/BP_Player\", \"EventGraph\", ids)");
    // Defaults are written as text with six decimals: Padding 40 and colour R 1, G 0.95, B 0.4, A
    // 0.4. That lets the example pass only the four leading values.
    Document(StaticFunction(B, "AddCommentAroundNodes", &UBlueprintService::AddCommentAroundNodes, "BlueprintPath", "GraphName",
                            "CommentText", "NodeIds", "Padding=40.000000", "R=1.000000", "G=0.950000", "B=0.400000", "A=0.400000"),
             Base,
             "Wrap nodes in a new comment box, as selecting them and pressing C does; the box covers their bounding "
             "box plus the margin. The default colour is the standard pale yellow. Edits Blueprints under /Game/ only.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param GraphName - Graph name\n"
             "@param CommentText - The comment's text\n"
             "@param NodeIds - The nodes to wrap\n"
             "@param Padding - Margin around the nodes, in graph units\n"
             "@param R - Red\n@param G - Green\n@param B - Blue\n@param A - Opacity\n"
             "@return The new comment's node id, or an empty text\n"
             "Example: unreal.BlueprintService.add_comment_around_nodes(\"/Game/BP_Player\", \"EventGraph\", \"Setup\", ids)");
    // OutReportJson and OutError are both out values, which the example unpacks as report, error.
    // The tooltip sends agents to auto_layout_selected_nodes, so that function's Python name must
    // stay as written there.
    Document(StaticFunction(B, "AnalyzeGraphLayout", &UBlueprintService::AnalyzeGraphLayout, "BlueprintPath", "GraphName",
                            "OutReportJson", "OutError"),
             BatchGraph,
             "Measure a graph's layout without changing it: overlaps, wire crossings, backward execution wires, long "
             "wires, bounds and every node's estimated box, as JSON. Build with auto layout, analyze, and when "
             "`issues` is not empty fix the placement (auto_layout_selected_nodes) and measure again.\n"
             "@param BlueprintPath - Full path to the blueprint\n"
             "@param GraphName - Graph name or graph_path\n"
             "@param OutReportJson - The report\n"
             "@param OutError - Why the graph could not be measured\n"
             "@return True with the report\n"
             "Example: report, error = unreal.BlueprintService.analyze_graph_layout(\"/Game/BP_Player\", \"EventGraph\")");

    // All three parameters have defaults (empty term, empty category, 20 results), so the first
    // example passes only the term and the second sets MaxResults to 0.
    Document(StaticFunction(B, "SearchVariableTypes", &UBlueprintService::SearchVariableTypes, "SearchTerm=", "Category=", "MaxResults=20"),
             Base,
             "Search for available variable types. Use this to discover valid type names/paths before creating variables.\n"
             "@param SearchTerm - Search term to filter types (partial match, case-insensitive)\n"
             "@param Category - Basic, Structure or Object; empty for all\n"
             "@param MaxResults - Maximum number of results to return (default 20)\n"
             "@return The matching types in table order\n"
             "Example: unreal.BlueprintService.search_variable_types(\"Vector\")\n"
             "Example: unreal.BlueprintService.search_variable_types(\"\", \"Structure\", 0)");
})
