// The eight tools the services module brings to its registry: an image capture, web research,
// real-world terrain data and five Python tools. Their catalogue is data; each row's execute function
// belongs to the service that does the work. The registrars run while the library loads, in table
// order, so the tools reach the registry queued and in this order.
#include "Core/ToolMetadata.h"
#include "Placeholders/KIVServicesPlaceholders.h"
#include "Tools/PythonToolFunctions.h"

namespace
{
    // Builds a parameter the caller may leave out. The helper takes name, type and description in
    // the order the table rows read, while the FToolParameter constructor takes the description
    // before the type, so swapping the arguments here would store the type text as the
    // description.
    FToolParameter Optional(const char* Name, const char* Type, const char* Description)
    {
        // The fourth argument marks the parameter not required and the fifth leaves its default
        // text empty. Any default a row mentions lives only in its description; the execute
        // function applies it itself, as GetToolIntParam(Params, "max_items", 100) does for
        // discover_python_module.
        return FToolParameter(Name, Description, Type, false, "");
    }

    // Same as Optional but marks the parameter required. The Python execute functions read a
    // missing value as empty text, and discover_python_class answers PYTHON_INVALID_PARAMS when
    // its class list comes out empty.
    FToolParameter Required(const char* Name, const char* Type, const char* Description)
    {
        return FToolParameter(Name, Description, Type, true, "");
    }

    // Assembles one registry row from the table's literal text. Fields are filled by name, so the
    // argument order here only has to match the calls in the table.
    FToolRegistration Tool(const char* Name, const char* Category, const char* Description,
                           TArray<FToolParameter> Parameters, FString (*Execute)(const FToolParameterMap&))
    {
        FToolRegistration Registration;
        Registration.Name = Name;
        Registration.Description = Description;
        Registration.Category = Category;
        // The list is taken by value and moved in, so the braced list written in each row ends up
        // owned by the registration.
        Registration.Parameters = std::move(Parameters);
        // A plain function pointer, not a capturing callable, so every row must name a free
        // function that takes the parameter map and returns its answer text. The five Python ones
        // are declared in PythonToolFunctions.h.
        Registration.ExecuteFunction = Execute;
        return Registration;
    }

    // Nothing reads this array after construction; constructing each FToolAutoRegistrar is what
    // hands its row to the registry. The Python rows reuse the names the UPythonTools reflection
    // entries carry as ToolName metadata, adding longer descriptions and more options. Parameter
    // keys here must match the keys the execute functions look up: renaming one without the
    // matching GetToolParam call makes that option always read as empty. The type strings are only
    // stored; the Python tools parse every value from text. class_names is accepted as an alias of
    // class_name, though no row lists it.
    const FToolAutoRegistrar Registrars[] = {
        FToolAutoRegistrar(Tool(
            "capture_image", "Capture",
            "Capture a screenshot delivered as a REAL image (the client renders it — no base64 text blob, no token "
            "blowout). source='game' captures the PIE game viewport INCLUDING the Slate/UMG HUD (the thing "
            "CaptureViewport cannot see); 'window' captures the whole active editor window (any editor UI); 'editor' "
            "captures the active editor viewport scene (no UI). Also writes a PNG under Saved/KIV/Captures and returns "
            "its path.",
            {
                Optional("source", "string",
                         "'game' (PIE viewport incl. UMG HUD — requires a running PIE session), 'window' (active editor "
                         "window incl. all editor UI), or 'editor' (active editor viewport scene, no UI). Default: "
                         "'game' when PIE is running, else 'editor'."),
                Optional("max_width", "number",
                         "Downscale to at most this width in pixels, preserving aspect ratio (default 1600; 0 = keep "
                         "full size)."),
            },
            &KIV::ExecuteCaptureImageTool)),
        FToolAutoRegistrar(Tool(
            "deep_research", "Research",
            "Web research and GPS geocoding — no API key required. Use 'search' to look up any topic through a web "
            "search service: it returns real web results with titles, URLs and snippets. Use 'fetch_page' to read the "
            "full content of any URL as clean markdown (great for Unreal Engine documentation, Dev Community posts, API "
            "references). Use 'geocode' to convert any place name or address into GPS coordinates (lat/lng) for use with "
            "the terrain_data tool. Use 'reverse_geocode' to convert GPS coordinates back into a human-readable place "
            "name. Typical deep research workflow: search → fetch_page on the best URL → synthesize. Typical terrain "
            "workflow: geocode 'Mount Fuji' → pass lat/lng to terrain_data.",
            {
                Required("action", "string", "Action: search | fetch_page | geocode | reverse_geocode"),
                Optional("query", "string",
                         "For search: topic or question. For geocode: place name or address (e.g. 'Mount Fuji', "
                         "'Grand Canyon South Rim')."),
                Optional("url", "string",
                         "For fetch_page: the full URL to fetch and convert to markdown (e.g. "
                         "https://dev.dazadirazeva.com/documentation/en-us/dazadirazeva/blueprint-basics)"),
                Optional("lat", "number", "Latitude for reverse_geocode action."),
                Optional("lng", "number", "Longitude for reverse_geocode action."),
            },
            &KIV::ExecuteDeepResearchTool)),
        FToolAutoRegistrar(Tool(
            "terrain_data", "Terrain",
            "Real-world terrain from open data (no account or key): heightmaps, reference maps and water features for "
            "any location. Actions: preview_elevation, generate_heightmap, get_map_image, list_styles, "
            "get_water_features. Reaches the internet: use only when the user asks. Workflow: 1) preview_elevation for "
            "suggested base_level, height_scale, blur_passes, suggestedZScale and suggestedXYScales. 2) "
            "generate_heightmap with resolution = the landscape's vertex count (505, 1009, 2017, 4033, 8129). 3) Create "
            "the landscape with XY scale suggestedXYScales[resolution] (NOT the default 100) and Z scale "
            "suggestedZScale, then import the file (landscape skill). get_water_features returns rivers, lakes and "
            "coastlines from the open map database: waterways use ue5_points, water bodies ue5_rings, relative to the "
            "landscape center (+X East, +Y South). Files are saved under Saved/Terrain. Load the terrain-data skill "
            "first.",
            {
                Required("action", "string",
                         "preview_elevation | generate_heightmap | get_map_image | list_styles | get_water_features"),
                Optional("lng", "number", "Longitude of the center in decimal degrees (East positive), e.g. 138.7274"),
                Optional("lat", "number", "Latitude of the center in decimal degrees (North positive), e.g. 35.3606"),
                Optional("map_size", "number",
                         "Side of the square area in km (default 17.28). Use the same value for every action on one "
                         "landscape."),
                Optional("resolution", "number",
                         "generate_heightmap: output size NxN, must equal the landscape vertex count (505, 1009, 2017, "
                         "4033, 8129). Default 1081."),
                Optional("format", "string",
                         "generate_heightmap: png (16-bit grayscale, default) or raw (.r16 little-endian)"),
                Optional("base_level", "number",
                         "Elevation in meters mapped to heightmap value 0 (default: the lowest point). Use "
                         "suggested_base_level."),
                Optional("height_scale", "number",
                         "Vertical resolution 1-250 (default: suggested for the area). Landscape Z scale = 20000 / "
                         "height_scale."),
                Optional("blur_passes", "number",
                         "Smoothing passes for low ground (default 10): 5-10 rugged, 15-25 hills, 25-40 flat."),
                Optional("plains_height", "number",
                         "Meters above the lowest point that count as low ground for blur_passes (default 140)"),
                Optional("style", "string", "get_map_image: elevation (default), hillshade or slope"),
                Optional("width", "number", "get_map_image: image size in pixels, 128-2048 (default 1024)"),
                Optional("save_path", "string",
                         "Output file (default <Project>/Saved/Terrain/...). Relative paths go under Saved/Terrain; "
                         "absolute paths must be inside the project."),
            },
            &KIV::ExecuteTerrainDataTool)),
        FToolAutoRegistrar(Tool(
            "discover_python_class", "Python",
            "Discover methods and attributes of one or MORE Python classes in a single call. PREFER batching: "
            "class_name accepts a comma-separated list ('unreal.MaterialService, unreal.WidgetService') and "
            "method_filter ORs keywords with '|' ('create|delete|compile'). One batched call replaces several "
            "single-class calls.",
            {
                Required("class_name", "string",
                         "Fully qualified class name (e.g. 'unreal.BlueprintService'). Pass several at once as a "
                         "comma-separated list or JSON array (e.g. 'unreal.ComponentTypeInfo, "
                         "unreal.ComponentPropertyInfo') — the response then contains a 'classes' array with one entry "
                         "per class"),
                Optional("method_filter", "string",
                         "Filter methods by name substring (case-insensitive). OR several keywords in one call with '|' "
                         "or ',' (e.g. 'variable|component|compile' matches any of the three)"),
                Optional("max_methods", "number",
                         "Maximum methods to return (default 0 = unlimited). Use to limit large class results"),
                Optional("include_inherited", "boolean",
                         "Include inherited methods (default false). Set true for all methods including base class"),
                Optional("include_private", "boolean", "Include private methods starting with _ (default false)"),
            },
            &KIV::DiscoverPythonClassTool)),
        FToolAutoRegistrar(Tool(
            "discover_python_function", "Python", "Get signature and documentation for a Python function.",
            {
                Required("function_name", "string",
                         "Fully qualified function name (e.g. 'unreal.load_asset'). Alias: function_path"),
            },
            &KIV::DiscoverPythonFunctionTool)),
        FToolAutoRegistrar(Tool(
            "discover_python_module", "Python",
            "Discover contents of a Python module. IMPORTANT: The module name is 'unreal' (lowercase, not 'Unreal'). "
            "Use this before execute_python_code to find available classes/functions.",
            {
                Required("module_name", "string",
                         "Name of the Python module. Use 'unreal' (lowercase) for Unreal Engine APIs"),
                Optional("name_filter", "string",
                         "Filter results by name substring (case-insensitive). E.g. 'Blueprint' to find "
                         "Blueprint-related items"),
                Optional("max_items", "number",
                         "Maximum items to return (default 100, 0 = unlimited). Use lower values to prevent context "
                         "blowout"),
                Optional("include_classes", "boolean", "Include classes in results (default true)"),
                Optional("include_functions", "boolean", "Include functions in results (default true)"),
                Optional("case_sensitive", "boolean", "Whether filtering is case-sensitive (default false)"),
            },
            &KIV::DiscoverPythonModuleTool)),
        FToolAutoRegistrar(Tool(
            "execute_python_code", "Python",
            "Execute Python code in Unreal Engine. IMPORTANT: Use 'import unreal' (lowercase). For subsystems use: "
            "unreal.get_editor_subsystem(unreal.LevelEditorSubsystem). Returns stdout, stderr, and execution status.",
            {
                Required("code", "string",
                         "Python code to execute. Must start with 'import unreal' (lowercase). For editor subsystems "
                         "use unreal.get_editor_subsystem()"),
            },
            &KIV::ExecutePythonCodeTool)),
        FToolAutoRegistrar(Tool(
            "list_python_subsystems", "Python",
            "List all Unreal Engine editor subsystems. Access via: unreal.get_editor_subsystem(unreal.SubsystemName). "
            "Example: subsys = unreal.get_editor_subsystem(unreal.LevelEditorSubsystem)",
            {}, &KIV::ListPythonSubsystemsTool)),
    };
}
