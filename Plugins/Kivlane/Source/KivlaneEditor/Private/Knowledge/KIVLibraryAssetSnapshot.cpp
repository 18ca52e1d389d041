/*
 * Builds a JSON snapshot of one asset's structure, and a JSON map of an asset's registry tags.
 * BuildLibraryAssetSnapshot checks the path and loads the object. It then writes its path and
 * class, and hands it to WriteKind, which runs one writer chosen by the first kind that matches.
 * All writers fill the same FSnapshot: its document gets their sections, and its Omitted counter
 * is passed into every default-comparing PropertiesToJson call. That counter is written only after
 * the writer returns. The two UKivlaneSkills methods only forward to the builders.
 */
#include "Knowledge/KIVLibraryAssetSnapshot.h"

#include "Bridge/KIVToolResult.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"
#include "Editor/World/Actor.h"
#include "Editor/World/ActorComponent.h"
#include "Editor/World/World.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Blueprint/SimpleConstructionScript.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/EdGraph/EdGraphNode.h"
#include "Graph/EdGraph/EdGraphPin.h"
#include "Knowledge/KIVSnapshotRecords.h"
#include "KivlaneSkills.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Reflection/JsonObjectConverter.h"
#include "Objects/Tables/DataTable.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/Enum.h"
#include "Objects/UObject/Function.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/ScriptStruct.h"

namespace
{
    // Replaces a whole value when its own name looks secret; otherwise only the secret-looking
    // fields inside the value are redacted through RedactSecretFields.
    const char* const Redacted = "[redacted]";
    // Written beside a Blueprint's "properties" so that a reader knows the list is a difference
    // from the parent class defaults, not every property.
    const char* const PropertiesMode = "values differing from the parent class defaults, plus properties new in this Blueprint";

    // A null object gives an empty string, so a missing class, schema, interface or default object
    // still produces its field, with "" as the value.
    FString PathOf(const UObject* Object)
    {
        return Object ? Object->GetPathName() : FString();
    }

    // Wraps an object or a string as a JSON value so it can be pushed into an FJsonArray.
    TSharedPtr<FJsonValue> Value(TSharedPtr<FJsonObject> Object)
    {
        return MakeShared<FJsonValueObject>(std::move(Object));
    }

    TSharedPtr<FJsonValue> Value(const FString& Text)
    {
        return MakeShared<FJsonValueString>(Text);
    }

    // One snapshot in progress: the document and the count of values left out as equal to their defaults.
    struct FSnapshot
    {
        TSharedPtr<FJsonObject> Document = MakeShared<FJsonObject>();
        int32 Omitted = 0;

        // An object's properties compared with its class's default object.
        FJsonArray ObjectProperties(const UObject* Object)
        {
            // The comparison base is the object's own class default object, so only the values
            // this instance changed are listed; each call adds its left-out values to the shared
            // Omitted count.
            return KIVEditor::PropertiesToJson(Object->GetClass(), Object, Object->GetClass()->GetDefaultObject(), &Omitted);
        }
    };

    TSharedPtr<FJsonObject> VariableRecord(const FBPVariableDescription& Variable)
    {
        TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
        const FString Name = Variable.VarName.ToString();
        Record->SetStringField("name", Name);
        Record->SetObjectField("type", KIVEditor::SnapshotPinTypeToJson(Variable.VarType));
        // A decimal string keeps every bit of the flag mask, which a JSON number stored as a
        // double could round.
        Record->SetStringField("flags", std::to_string(Variable.PropertyFlags));
        Record->SetStringField("repNotify", Variable.RepNotifyFunc.ToString());
        // The replication condition's enum value as a plain number.
        Record->SetNumberField("replicationCondition", static_cast<double>(Variable.ReplicationCondition));
        Record->SetStringField("category", Variable.Category.ToString());
        // A secret-looking variable name hides the whole declared default; any other default text
        // still has its secret-looking fields redacted.
        Record->SetStringField("declaredDefault", KIVEditor::IsSecretLookingName(Name)
                                                      ? FString(Redacted)
                                                      : KIVEditor::RedactSecretFields(Variable.DefaultValue));
        return Record;
    }

    // LinkCount rises once per link written from this pin. A wire between an output and an input
    // pin is therefore counted twice when both nodes are in the snapshot, once from each end,
    // which is why the total is named linkEndpointCount.
    TSharedPtr<FJsonObject> PinRecord(const UEdGraphPin& Pin, int32& LinkCount)
    {
        TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
        const FString Name = Pin.PinName.ToString();
        const bool bSecret = KIVEditor::IsSecretLookingName(Name);
        Record->SetStringField("id", Pin.PinId.ToString());
        Record->SetStringField("name", Name);
        Record->SetStringField("direction", Pin.Direction == EGPD_Output ? "out" : "in");
        Record->SetObjectField("type", KIVEditor::SnapshotPinTypeToJson(Pin.PinType));
        // A secret-looking pin name hides both the default and the text default; otherwise only
        // the plain default goes through RedactSecretFields.
        Record->SetStringField("default", bSecret ? FString(Redacted) : KIVEditor::RedactSecretFields(Pin.DefaultValue));
        Record->SetStringField("defaultText", bSecret ? FString(Redacted) : Pin.DefaultTextValue.ToString());
        Record->SetStringField("defaultObject", PathOf(Pin.DefaultObject));
        FJsonArray Links;
        for (const UEdGraphPin* Linked : Pin.LinkedTo)
        {
            // A null link, or a linked pin with no owning node, is skipped and not counted.
            const UEdGraphNode* Node = Linked ? Linked->GetOwningNode() : nullptr;
            if (!Node)
            {
                continue;
            }
            TSharedPtr<FJsonObject> Link = MakeShared<FJsonObject>();
            // The node guid and the pin id match the "id" fields of the node and pin records, so a
            // reader can join the two ends of a link.
            Link->SetStringField("node", Node->NodeGuid.ToString());
            Link->SetStringField("pin", Linked->PinId.ToString());
            Link->SetStringField("name", Linked->PinName.ToString());
            Links.push_back(Value(Link));
            ++LinkCount;
        }
        Record->SetArrayField("links", std::move(Links));
        return Record;
    }

    TSharedPtr<FJsonObject> NodeRecord(const UEdGraphNode& Node, int32& LinkCount)
    {
        TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
        Record->SetStringField("id", Node.NodeGuid.ToString());
        Record->SetStringField("class", PathOf(Node.GetClass()));
        // The list-view form of the node's title.
        Record->SetStringField("title", Node.GetNodeTitle(ENodeTitleType::ListView).ToString());
        Record->SetStringField("comment", Node.NodeComment);
        Record->SetNumberField("x", Node.NodePosX);
        Record->SetNumberField("y", Node.NodePosY);
        // "ref" is present only when DescribeGraphNodeReference returns an object for this node.
        if (const TSharedPtr<FJsonObject> Reference = KIVEditor::DescribeGraphNodeReference(&Node))
        {
            Record->SetObjectField("ref", Reference);
        }
        FJsonArray Pins;
        for (const UEdGraphPin* Pin : Node.Pins)
        {
            Pins.push_back(Value(PinRecord(*Pin, LinkCount)));
        }
        Record->SetArrayField("pins", std::move(Pins));
        return Record;
    }

    // Writes every graph GetAllGraphs returns, and then the totals across all of them. graphCount
    // is taken from the number of records, so it always matches the length of "graphs".
    void WriteGraphs(const UBlueprint& Blueprint, FJsonObject& Document)
    {
        TArray<UEdGraph*> Graphs;
        Blueprint.GetAllGraphs(Graphs);
        FJsonArray Records;
        int32 NodeCount = 0;
        // Shared by every node of every graph, so the total covers the whole Blueprint.
        int32 LinkCount = 0;
        for (const UEdGraph* Graph : Graphs)
        {
            TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
            Record->SetStringField("id", Graph->GraphGuid.ToString());
            Record->SetStringField("name", Graph->GetName());
            Record->SetStringField("path", Graph->GetPathName());
            Record->SetStringField("schema", PathOf(Graph->Schema));
            FJsonArray Nodes;
            for (const UEdGraphNode* Node : Graph->Nodes)
            {
                Nodes.push_back(Value(NodeRecord(*Node, LinkCount)));
                ++NodeCount;
            }
            Record->SetArrayField("nodes", std::move(Nodes));
            Records.push_back(Value(Record));
        }
        const int32 GraphCount = static_cast<int32>(Records.size());
        Document.SetArrayField("graphs", std::move(Records));
        Document.SetNumberField("graphCount", GraphCount);
        Document.SetNumberField("nodeCount", NodeCount);
        Document.SetNumberField("linkEndpointCount", LinkCount);
    }

    // Returns an empty array when the Blueprint has no construction script. A construction-script
    // node without a template gets no "properties" key. Template properties are compared with the
    // template class defaults and add to the snapshot's Omitted count.
    FJsonArray ComponentRecords(const UBlueprint& Blueprint, FSnapshot& Snapshot)
    {
        FJsonArray Records;
        if (!Blueprint.SimpleConstructionScript)
        {
            return Records;
        }
        for (const USCS_Node* Node : Blueprint.SimpleConstructionScript->GetAllNodes())
        {
            TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
            Record->SetStringField("name", Node->GetVariableName().ToString());
            Record->SetStringField("class", PathOf(Node->ComponentClass));
            Record->SetStringField("parent", Node->ParentComponentOrVariableName.ToString());
            if (Node->ComponentTemplate)
            {
                Record->SetArrayField("properties", Snapshot.ObjectProperties(Node->ComponentTemplate));
            }
            Records.push_back(Value(Record));
        }
        return Records;
    }

    // Walks from the generated class up through each superclass; a null class gives an empty
    // array. On native levels only Blueprint events are kept, while script-defined levels keep
    // every function. For example, with BP_Child above BP_Parent above a native class, every own
    // function of the two Blueprint classes is listed, plus only the Blueprint events of the
    // native classes.
    FJsonArray FunctionRecords(const UClass* Generated)
    {
        FJsonArray Records;
        for (const UClass* Level = Generated; Level; Level = Level->GetSuperClass())
        {
            for (const UFunction* Function : Level->GetOwnFunctions())
            {
                if (Level->HasAnyClassFlags(CLASS_Native) && !Function->HasAnyFunctionFlags(FUNC_BlueprintEvent))
                {
                    continue;
                }
                TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
                Record->SetStringField("name", Function->GetName());
                Record->SetStringField("owner", PathOf(Level));
                // Flags cast to uint32 and written as a decimal string.
                Record->SetStringField("flags", std::to_string(static_cast<uint32>(Function->FunctionFlags)));
                // Parameters come from the function's own properties, with no instance and no
                // default, so nothing is compared and Omitted is not passed.
                Record->SetArrayField("parameters", KIVEditor::PropertiesToJson(Function, nullptr, nullptr, nullptr));
                Records.push_back(Value(Record));
            }
        }
        return Records;
    }

    void WriteBlueprint(const UBlueprint& Blueprint, FSnapshot& Snapshot)
    {
        FJsonObject& Document = *Snapshot.Document;
        Document.SetStringField("parent", PathOf(Blueprint.ParentClass));
        // The Blueprint's compile status as an enum number at the moment of reading; the snapshot
        // never compiles.
        Document.SetNumberField("compileStatusAtRead", static_cast<double>(Blueprint.Status));
        Document.SetNumberField("blueprintType", static_cast<double>(Blueprint.BlueprintType));
        FJsonArray Interfaces;
        for (const FBPInterfaceDescription& Interface : Blueprint.ImplementedInterfaces)
        {
            // Interface entries whose class is null are skipped.
            if (Interface.Interface)
            {
                Interfaces.push_back(Value(PathOf(Interface.Interface)));
            }
        }
        Document.SetArrayField("interfaces", std::move(Interfaces));
        FJsonArray Dispatchers;
        for (const UEdGraph* Graph : Blueprint.DelegateSignatureGraphs)
        {
            Dispatchers.push_back(Value(Graph->GetName()));
        }
        Document.SetArrayField("dispatchers", std::move(Dispatchers));
        FJsonArray Variables;
        for (const FBPVariableDescription& Variable : Blueprint.NewVariables)
        {
            Variables.push_back(Value(VariableRecord(Variable)));
        }
        Document.SetArrayField("variables", std::move(Variables));
        // Properties are written only when a generated class exists. Its default object is
        // compared with the parent's default object, or with null when there is no superclass.
        // PropertiesMode is written only alongside them.
        if (const UClass* Generated = Blueprint.GeneratedClass)
        {
            const UClass* Parent = Generated->GetSuperClass();
            Document.SetArrayField("properties",
                                   KIVEditor::PropertiesToJson(Generated, Generated->GetDefaultObject(),
                                                               Parent ? Parent->GetDefaultObject() : nullptr,
                                                               &Snapshot.Omitted));
            Document.SetStringField("propertiesMode", PropertiesMode);
        }
        // FunctionRecords is given GeneratedClass even when that is null, which yields an empty
        // "functions" array.
        Document.SetArrayField("components", ComponentRecords(Blueprint, Snapshot));
        Document.SetArrayField("functions", FunctionRecords(Blueprint.GeneratedClass));
        WriteGraphs(Blueprint, Document);
    }

    // The engine's JSON export of a table: one object per row, "Name" first, then the row's fields.
    FString RowsJson(const UDataTable& Table)
    {
        // Rows follow the order of GetRowNames.
        FJsonArray Rows;
        const UScriptStruct* RowStruct = Table.GetRowStruct();
        for (const FName& RowName : Table.GetRowNames())
        {
            TSharedPtr<FJsonObject> Row = MakeShared<FJsonObject>();
            Row->SetStringField("Name", RowName.ToString());
            // Fields are copied after "Name". A table with no row struct, or a row whose
            // conversion returns null, keeps only its "Name".
            if (const TSharedPtr<FJsonObject> Fields =
                    RowStruct ? FJsonObjectConverter::UStructToJsonObject(RowStruct, Table.FindRowUnchecked(RowName)) : nullptr)
            {
                for (const FJsonMember& Member : Fields->Values)
                {
                    Row->SetField(Member.Key, Member.Value);
                }
            }
            Rows.push_back(Value(Row));
        }
        const TSharedPtr<FJsonValue> All = MakeShared<FJsonValueArray>(std::move(Rows));
        // Redaction runs over the whole row array before it is serialized, so secret-looking
        // members are caught at any depth.
        KIVEditor::RedactSecretMembers(All);
        FString Text;
        // The rows become one JSON text, which WriteDataTable stores as a string field; the
        // document therefore nests JSON text rather than objects.
        FJsonSerializer::Serialize(All->AsArray(), Text);
        return Text;
    }

    void WriteDataTable(const UDataTable& Table, FSnapshot& Snapshot)
    {
        const UScriptStruct* RowStruct = Table.GetRowStruct();
        Snapshot.Document->SetStringField("rowStruct", PathOf(RowStruct));
        // The rows are written even without a row struct; the struct's field list (with no
        // instance or defaults) is written only when a row struct exists.
        Snapshot.Document->SetStringField("rowsJson", RowsJson(Table));
        if (RowStruct)
        {
            Snapshot.Document->SetArrayField("properties", KIVEditor::PropertiesToJson(RowStruct, nullptr, nullptr, nullptr));
        }
    }

    void WriteEnum(const UEnum& Enum, FSnapshot& Snapshot)
    {
        FJsonArray Entries;
        // Every index the enum reports, in index order.
        for (int32 Index = 0; Index < Enum.NumEnums(); ++Index)
        {
            TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
            Entry->SetStringField("name", Enum.GetNameStringByIndex(Index));
            Entry->SetStringField("display", Enum.GetDisplayNameTextByIndex(Index));
            // The value is written as a decimal string.
            Entry->SetStringField("value", std::to_string(Enum.GetValueByIndex(Index)));
            Entries.push_back(Value(Entry));
        }
        Snapshot.Document->SetArrayField("entries", std::move(Entries));
    }

    void WriteStruct(const UScriptStruct& Struct, FSnapshot& Snapshot)
    {
        // At least one byte, so a zero-size struct still gets a buffer to initialize. Example:
        // size 0 gives a 1-byte buffer. InitializeStruct fills the struct defaults that
        // PropertiesToJson reads with nothing to compare against. DestroyStruct must run after the
        // read and before the buffer goes away.
        TArray<uint8> Memory(static_cast<size_t>(std::max(Struct.GetStructureSize(), 1)));
        Struct.InitializeStruct(Memory.data());
        Snapshot.Document->SetArrayField("properties", KIVEditor::PropertiesToJson(&Struct, Memory.data(), nullptr, nullptr));
        Struct.DestroyStruct(Memory.data());
    }

    void WriteWorld(const UWorld& World, FSnapshot& Snapshot)
    {
        FJsonArray Actors;
        // Each actor and each of its components is compared with its class defaults, so only
        // per-instance overrides appear; all of them add to the snapshot's Omitted count.
        for (AActor* Actor : World.GetActors())
        {
            TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
            Record->SetStringField("name", Actor->GetName());
            Record->SetStringField("label", Actor->GetActorLabel(true));
            Record->SetStringField("class", PathOf(Actor->GetClass()));
            Record->SetArrayField("properties", Snapshot.ObjectProperties(Actor));
            FJsonArray Components;
            for (const UActorComponent* Component : Actor->GetComponents())
            {
                TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
                Entry->SetStringField("name", Component->GetName());
                Entry->SetStringField("class", PathOf(Component->GetClass()));
                Entry->SetArrayField("properties", Snapshot.ObjectProperties(Component));
                Components.push_back(Value(Entry));
            }
            Record->SetArrayField("components", std::move(Components));
            Actors.push_back(Value(Record));
        }
        Snapshot.Document->SetArrayField("actors", std::move(Actors));
        const AWorldSettings* Settings = World.GetWorldSettings();
        // The world settings' overrides go under "properties"; with no settings the array is
        // empty.
        Snapshot.Document->SetArrayField("properties", Settings ? Snapshot.ObjectProperties(Settings) : FJsonArray());
    }

    void WriteOther(const UObject& Asset, FSnapshot& Snapshot)
    {
        Snapshot.Document->SetArrayField("properties", Snapshot.ObjectProperties(&Asset));
        TArray<UObject*> Owned;
        // With the nested flag set, objects owned indirectly through other owned objects are
        // listed too.
        GetObjectsWithOuter(&Asset, Owned, true);
        FJsonArray Records;
        for (const UObject* Object : Owned)
        {
            TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
            Record->SetStringField("path", Object->GetPathName());
            Record->SetStringField("class", PathOf(Object->GetClass()));
            Record->SetArrayField("properties", Snapshot.ObjectProperties(Object));
            Records.push_back(Value(Record));
        }
        Snapshot.Document->SetArrayField("ownedObjects", std::move(Records));
    }

    // The coverage text, then the sections, by asset kind in the order the kinds are tested.
    void WriteKind(UObject& Asset, FSnapshot& Snapshot)
    {
        // The tests run in order and the first match wins, so anything that is not a Blueprint,
        // data table, enum, struct or world falls through to WriteOther. The coverage text names
        // which sections the document holds.
        FJsonObject& Document = *Snapshot.Document;
        if (const UBlueprint* Blueprint = Cast<UBlueprint>(&Asset))
        {
            Document.SetStringField("coverage", "blueprint_graphs_refs_variables_components_defaults_signatures");
            WriteBlueprint(*Blueprint, Snapshot);
        }
        else if (const UDataTable* Table = Cast<UDataTable>(&Asset))
        {
            Document.SetStringField("coverage", "datatable_rows_schema");
            WriteDataTable(*Table, Snapshot);
        }
        else if (const UEnum* Enum = Cast<UEnum>(&Asset))
        {
            Document.SetStringField("coverage", "enum_entries");
            WriteEnum(*Enum, Snapshot);
        }
        else if (const UScriptStruct* Struct = Cast<UScriptStruct>(&Asset))
        {
            Document.SetStringField("coverage", "struct_fields_defaults");
            WriteStruct(*Struct, Snapshot);
        }
        else if (const UWorld* World = Cast<UWorld>(&Asset))
        {
            Document.SetStringField("coverage", "map_actors_components_instance_overrides");
            WriteWorld(*World, Snapshot);
        }
        else
        {
            Document.SetStringField("coverage", "asset_properties_owned_objects");
            WriteOther(Asset, Snapshot);
        }
    }
}

namespace KIVEditor
{
    FString BuildLibraryAssetSnapshot(const FString& AssetPath)
    {
        // FSnapshot creates its document and a zero Omitted count on construction.
        FSnapshot Snapshot;
        FJsonObject& Document = *Snapshot.Document;
        // schema and runtimeVerified are written first, so they appear in every answer, error
        // answers included.
        Document.SetNumberField("schema", 2);
        Document.SetBoolField("runtimeVerified", false);
        // Only package paths starting with "/" are accepted. For example, "Game/Hero" is refused
        // here, before any load is attempted.
        if (!Str::StartsWith(AssetPath, "/"))
        {
            Document.SetStringField("error", "Expected a package path");
            return JsonToPrettyString(Snapshot.Document);
        }
        // Loads the object if it is not already in memory; a failed load answers with an error and
        // no sections.
        UObject* Asset = StaticLoadObject(UObject::StaticClass(), nullptr, AssetPath);
        if (!Asset)
        {
            Document.SetStringField("error", "Asset failed to load; inspect missing class/plugin dependencies");
            return JsonToPrettyString(Snapshot.Document);
        }
        Document.SetStringField("path", Asset->GetPathName());
        Document.SetStringField("class", PathOf(Asset->GetClass()));
        WriteKind(*Asset, Snapshot);
        // Written last, after WriteKind has finished every comparison that adds to the count.
        Document.SetNumberField("propertiesEqualToDefaultsOmitted", Snapshot.Omitted);
        return JsonToPrettyString(Snapshot.Document);
    }

    // Reads tags from the Asset Registry without loading the asset. A refused path or an asset
    // that is not registered gives an empty object.
    FString BuildLibraryAssetTags(const FString& ObjectPath)
    {
        TSharedPtr<FJsonObject> Tags = MakeShared<FJsonObject>();
        if (Str::StartsWith(ObjectPath, "/"))
        {
            const FAssetData Asset = IAssetRegistry::Get().GetAssetByObjectPath(FSoftObjectPath(ObjectPath));
            if (Asset.IsValid())
            {
                for (const auto& [Tag, TagValue] : Asset.TagsAndValues)
                {
                    // Each tag name becomes a key and its value is stored as a string.
                    Tags->SetStringField(Tag.ToString(), TagValue);
                }
            }
        }
        return JsonToPrettyString(Tags);
    }
}

// Forwards to the builder; the result is always JSON text, even on error.
FString UKivlaneSkills::LibraryAssetSnapshot(const FString& AssetPath)
{
    return KIVEditor::BuildLibraryAssetSnapshot(AssetPath);
}

FString UKivlaneSkills::LibraryAssetTags(const FString& ObjectPath)
{
    return KIVEditor::BuildLibraryAssetTags(ObjectPath);
}
