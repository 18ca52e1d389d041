/*
 * Builds the JSON documents the schema service hands to agents, and holds the built-in example
 * catalogue. The catalogue lives in a fixed table that Initialize copies into the Examples member
 * the first time any caller needs it, so GetExampleScripts and GenerateAPIDocumentation (which
 * calls it) work even if Initialize was never called from outside. Each Generate method fills a
 * JSON object field by field and passes it to the shared Write helper. Write turns a serializer
 * failure into an OPERATION_FAILED error carrying that method's own message.
 */
#include "PythonAPI/PythonSchemaService.h"

#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"

namespace
{
    // Each entry gives title, description, category, code and tags, in that order.
    // GetExampleScripts matches category strings ignoring case, so the two "Asset Management"
    // entries come back together for "asset management". The tags are never written into the
    // documentation output.
    const KIV::FPythonExampleScript ExampleCatalogue[] = {
        {"Load and Modify Asset", "Load a blueprint asset and modify a component property", "Asset Management",
         "import unreal\n"
         "\n"
         "# Load the Blueprint asset\n"
         "asset = unreal.load_asset('/Game/Blueprints/BP_MyActor')\n"
         "if asset:\n"
         "    # Take its default object\n"
         "    cdo = asset.get_default_object()\n"
         "    # Find its static mesh component\n"
         "    component = cdo.get_component_by_class(unreal.StaticMeshComponent)\n"
         "    if component:\n"
         "        # Change a property\n"
         "        component.set_editor_property('Mass', 100.0)\n"
         "        print(f\"Updated {asset.get_name()}\")\n"
         "    # Save the asset\n"
         "    unreal.EditorAssetLibrary.save_asset(asset.get_path_name())\n",
         {"asset", "blueprint", "property"}},
        {"Spawn Actor in Level", "Spawn an actor in the current level at a specific location", "Level Editing",
         "import unreal\n"
         "\n"
         "# Get the editor actor subsystem\n"
         "actor_subsystem = unreal.get_editor_subsystem(unreal.EditorActorSubsystem)\n"
         "# Load the Blueprint class\n"
         "actor_class = unreal.load_class(None, '/Game/Blueprints/BP_MyActor.BP_MyActor_C')\n"
         "if actor_class:\n"
         "    # Spawn it above the origin\n"
         "    actor = actor_subsystem.spawn_actor_from_class(actor_class, unreal.Vector(0, 0, 100), unreal.Rotator(0, 0, 0))\n"
         "    if actor:\n"
         "        # Name it\n"
         "        actor.set_actor_label('SpawnedActor')\n"
         "        print(f\"Spawned: {actor.get_actor_label()}\")\n",
         {"level", "actor", "spawn"}},
        {"List All Level Actors", "Get all actors in the current level and print their names", "Discovery",
         "import unreal\n"
         "\n"
         "# Get the editor actor subsystem\n"
         "actor_subsystem = unreal.get_editor_subsystem(unreal.EditorActorSubsystem)\n"
         "# Get every actor of the level\n"
         "actors = actor_subsystem.get_all_level_actors()\n"
         "print(f\"Found {len(actors)} actors in level:\")\n"
         "# Print each one\n"
         "for actor in actors:\n"
         "    print(f\"  - {actor.get_actor_label()} ({actor.get_class().get_name()})\")\n",
         {"discovery", "actors"}},
        {"Find Assets by Type", "Search for all assets of a specific type in Content Browser", "Asset Management",
         "import unreal\n"
         "\n"
         "# Get the asset registry\n"
         "asset_registry = unreal.AssetRegistryHelpers.get_asset_registry()\n"
         "# Filter: Blueprints under /Game\n"
         "asset_filter = unreal.ARFilter(class_names=['Blueprint'], package_paths=['/Game'], recursive_paths=True)\n"
         "# Run the query\n"
         "assets = asset_registry.get_assets(asset_filter)\n"
         "print(f\"Found {len(assets)} Blueprint assets:\")\n"
         "# Print each one\n"
         "for asset_data in assets:\n"
         "    print(f\"  - {asset_data.asset_name}\")\n",
         {"asset", "search", "discovery"}},
    };

    // One row of the Python-to-JSON type table; both sides point at string literals.
    struct FTypeMapping
    {
        const char* PythonType;
        const char* JsonType;
    };

    // The lookup runs top to bottom and stops at the first match; list and tuple both map to
    // array.
    const FTypeMapping TypeMappings[] = {
        {"str", "string"}, {"int", "integer"}, {"float", "number"}, {"bool", "boolean"},
        {"list", "array"}, {"tuple", "array"}, {"dict", "object"},
    };

    // Wraps each text as a JSON string value, keeping the order. An empty input gives an empty
    // array, so the field still appears as an empty list rather than going missing.
    TArray<TSharedPtr<FJsonValue>> StringValues(const TArray<FString>& Values)
    {
        TArray<TSharedPtr<FJsonValue>> Out;
        for (const FString& Value : Values)
        {
            Out.push_back(MakeShared<FJsonValueString>(Value));
        }
        return Out;
    }

    // The shared last step of every Generate method: on success the serialized text moves into the
    // result; on failure the text is dropped and the caller's message becomes the error.
    TResult<FString> Write(const TSharedPtr<FJsonObject>& Document, const char* FailureMessage)
    {
        FString Text;
        if (!FJsonSerializer::Serialize(Document, Text))
        {
            return TResult<FString>::Error("OPERATION_FAILED", FailureMessage);
        }
        return TResult<FString>::Success(std::move(Text));
    }
}

namespace KIV
{
    FPythonSchemaService::FPythonSchemaService(TSharedPtr<FServiceContext> InContext) : FServiceBase(std::move(InContext)) {}

    // The flag makes repeated calls copy the table only once, including the call at the top of
    // each GetExampleScripts.
    void FPythonSchemaService::Initialize()
    {
        if (!bExamplesInitialized)
        {
            InitializeExamples();
            bExamplesInitialized = true;
        }
    }

    void FPythonSchemaService::InitializeExamples()
    {
        // assign replaces rather than appends, so Examples holds exactly the table's entries.
        Examples.assign(std::begin(ExampleCatalogue), std::end(ExampleCatalogue));
        LogInfo(Str::Printf("Initialized %d Python example scripts", static_cast<int32>(Examples.size())));
    }

    TResult<TArray<FPythonExampleScript>> FPythonSchemaService::GetExampleScripts(const FString& Category)
    {
        // A lazy fill, so callers need not call Initialize first.
        Initialize();
        // An empty category is the request for everything; GenerateAPIDocumentation relies on this
        // to get the whole catalogue.
        if (Category.empty())
        {
            return TResult<TArray<FPythonExampleScript>>::Success(Examples);
        }
        TArray<FPythonExampleScript> Matching;
        for (const FPythonExampleScript& Script : Examples)
        {
            // The match is the whole text, ignoring case: "Asset" does not select "Asset
            // Management".
            if (Str::EqualsIgnoreCase(Script.Category, Category))
            {
                Matching.push_back(Script);
            }
        }
        return TResult<TArray<FPythonExampleScript>>::Success(std::move(Matching));
    }

    TResult<FString> FPythonSchemaService::GenerateClassSchema(const FPythonClassInfo& ClassInfo) const
    {
        // Fields are written unconditionally, so an empty docstring still appears as an empty
        // description string.
        auto Schema = MakeShared<FJsonObject>();
        Schema->SetStringField("type", "object");
        Schema->SetStringField("name", ClassInfo.Name);
        Schema->SetStringField("full_path", ClassInfo.FullPath);
        Schema->SetStringField("description", ClassInfo.Docstring);
        TArray<TSharedPtr<FJsonValue>> Methods;
        // Method entries carry name, signature and docstring only; parameter and return type lists
        // are not used here.
        for (const FPythonFunctionInfo& Method : ClassInfo.Methods)
        {
            auto Entry = MakeShared<FJsonObject>();
            Entry->SetStringField("name", Method.Name);
            Entry->SetStringField("signature", Method.Signature);
            Entry->SetStringField("description", Method.Docstring);
            Methods.push_back(MakeShared<FJsonValueObject>(Entry));
        }
        Schema->SetArrayField("methods", Methods);
        // Properties are bare names, written as a list of strings.
        Schema->SetArrayField("properties", StringValues(ClassInfo.Properties));
        return Write(Schema, "Failed to serialize class schema to JSON");
    }

    TResult<FString> FPythonSchemaService::GenerateFunctionSignature(const FPythonFunctionInfo& FunctionInfo) const
    {
        // A ready signature wins and is appended to the name as is: Name "spawn" with Signature
        // "(cls, loc)" gives "spawn(cls, loc)", and the parameter lists are ignored.
        if (!FunctionInfo.Signature.empty())
        {
            return TResult<FString>::Success(FunctionInfo.Name + FunctionInfo.Signature);
        }
        TArray<FString> Parameters;
        for (size_t I = 0; I < FunctionInfo.Parameters.size(); ++I)
        {
            // Types pair with parameters by index, and a missing or empty type leaves that
            // parameter bare: Parameters [a, b] with ParamTypes [int] give "a: int, b".
            const bool bTyped = I < FunctionInfo.ParamTypes.size() && !FunctionInfo.ParamTypes[I].empty();
            Parameters.push_back(FunctionInfo.Parameters[I] + (bTyped ? ": " + FunctionInfo.ParamTypes[I] : FString()));
        }
        FString Signature = FunctionInfo.Name + "(" + Str::Join(Parameters, ", ") + ")";
        // An empty return type adds nothing, and so does "Any" in any letter case. ReturnType
        // "bool" turns "f(a: int, b)" into "f(a: int, b) -> bool".
        if (!FunctionInfo.ReturnType.empty() && !Str::EqualsIgnoreCase(FunctionInfo.ReturnType, "Any"))
        {
            Signature += " -> " + FunctionInfo.ReturnType;
        }
        return TResult<FString>::Success(std::move(Signature));
    }

    TResult<FString> FPythonSchemaService::GenerateAPIDocumentation(const FPythonModuleInfo& ModuleInfo, bool bIncludeExamples)
    {
        auto Document = MakeShared<FJsonObject>();
        Document->SetStringField("module", ModuleInfo.ModuleName);
        Document->SetNumberField("total_members", ModuleInfo.TotalMembers);
        Document->SetArrayField("classes", StringValues(ModuleInfo.Classes));
        Document->SetArrayField("functions", StringValues(ModuleInfo.Functions));
        // When asked, the whole catalogue is embedded with title, description, category and code,
        // and with the tags left out.
        if (bIncludeExamples)
        {
            TArray<TSharedPtr<FJsonValue>> Scripts;
            const TResult<TArray<FPythonExampleScript>> Catalogue = GetExampleScripts(FString());
            // GetValue is read without a success check; every return path of GetExampleScripts is
            // a Success.
            for (const FPythonExampleScript& Script : Catalogue.GetValue())
            {
                auto Entry = MakeShared<FJsonObject>();
                Entry->SetStringField("title", Script.Title);
                Entry->SetStringField("description", Script.Description);
                Entry->SetStringField("category", Script.Category);
                Entry->SetStringField("code", Script.Code);
                Scripts.push_back(MakeShared<FJsonValueObject>(Entry));
            }
            Document->SetArrayField("examples", Scripts);
        }
        return Write(Document, "Failed to serialize API documentation to JSON");
    }

    FString FPythonSchemaService::ConvertPythonTypeToJsonType(const FString& PythonType)
    {
        for (const FTypeMapping& Mapping : TypeMappings)
        {
            // The match ignores case but is otherwise exact: "Dict" gives "object", while
            // "dict[str, int]" or "Optional[int]" fall through to "any".
            if (Str::EqualsIgnoreCase(PythonType, Mapping.PythonType))
            {
                return Mapping.JsonType;
            }
        }
        return "any";
    }
}
