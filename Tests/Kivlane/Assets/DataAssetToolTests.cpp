/*
 * Tests the per-type data tools (enum, struct, data table, string table, curve table and curve) on
 * assets made through kiv_asset_create. Create makes an asset that is editable at once, Data calls
 * a tool and returns its "data" section, and RunCases runs a table of argument sets, checking each
 * for success or its exact refusal. ExpectUndoRestores undoes one step and compares the inspect
 * data with an earlier snapshot. The cases in one RunCases table run in order against the same
 * asset, so later cases rely on what earlier accepted ones changed.
 */
#include "AssetToolTest.h"

#include "Core/Text/Str.h"
#include "Objects/Curves/CurveBase.h"
#include "Objects/Tables/CurveTable.h"
#include "Objects/Tables/DataTable.h"
#include "Objects/Transactions/TransBuffer.h"

namespace
{
    // Used to reach length limits: 257-character enum names, 4096- and 5000-character cells, and
    // 65536- and 65537-character string-table text.
    FString Repeat(char Letter, int32 Count)
    {
        return FString(static_cast<size_t>(Count), Letter);
    }
}

// Adds helpers that create assets through the create tool and that check data sections, case
// tables and undo.
class FKivlaneDataAssetTools : public FAssetToolTest
{
protected:
    // A new asset of the catalogue type made through kiv_asset_create (so it is editable at once).
    UObject* Create(const FString& Type, FMembers Extra = {})
    {
        // Objects outlive a test in this process, so a counter gives each created asset a new
        // package such as "/Game/DataTests/Enum_0".
        static int32 Counter = 0;
        const FString Package = "/Game/DataTests/" + Type + "_" + std::to_string(Counter++);
        auto Arguments = MakeShared<FJsonObject>();
        Arguments->SetStringField("type", Type);
        Arguments->SetStringField("asset", Package);
        for (const auto& [Key, Value] : Extra)
        {
            Arguments->SetField(Key, Value);
        }
        const FKIVToolResult Result = KIVEditor::ExecuteAssetTool("kiv_asset_create", Arguments);
        EXPECT_FALSE(IsError(Result)) << Type << ": " << Text(Result);
        const TSharedPtr<FJsonObject> Answer = KIVEditor::ParseJsonObject(Text(Result));
        // The object is looked up by the "asset" path in the answer, not by the package path
        // passed in. Failure gives null, which callers check with ASSERT_TRUE.
        return Answer ? StaticFindObject(UObject::StaticClass(), nullptr, Answer->GetStringField("asset")) : nullptr;
    }

    // The data section of a successful call.
    TSharedPtr<FJsonObject> Data(const FString& Tool, const UObject* Asset, FMembers Members)
    {
        const TSharedPtr<FJsonObject> Answer = CallOk(Tool, Asset, Members);
        EXPECT_TRUE(Answer && Answer->HasField("data")) << Tool;
        // The data tools only change memory; the answer must never report saved as true.
        EXPECT_FALSE(Answer && Answer->GetBoolField("saved")) << Tool;
        return Answer ? Answer->GetObjectField("data") : nullptr;
    }

    // Compact JSON text, so these comparisons depend on field order and on how numbers are
    // formatted.
    static FString Json(const TSharedPtr<FJsonObject>& Object) { return KIVEditor::JsonToString(Object, false); }

    // After the call's one undo step is undone, inspection shows what it showed before.
    void ExpectUndoRestores(const UObject* Asset, const FString& Before)
    {
        // ASSERT_TRUE stops only this helper on failure. The comparison needs the inspect data to
        // match byte for byte after one undo.
        ASSERT_TRUE(GetTransactionBuffer()->Undo());
        EXPECT_EQ(Json(CallOk("kiv_asset_inspect", Asset)->GetObjectField("data")), Before);
    }

    struct FCase
    {
        const char* Name;
        std::initializer_list<std::pair<const char*, TSharedPtr<FJsonValue>>> Members;
        // An empty string means the call must succeed; any other text is the exact refusal
        // expected.
        const char* Refusal; // "" accepted
    };

    void RunCases(const FString& Tool, const UObject* Asset, std::initializer_list<FCase> Cases)
    {
        for (const FCase& Case : Cases)
        {
            const FKIVToolResult Result = Call(Tool, Asset, Case.Members);
            // Error and non-empty Refusal must agree. For accepted cases the answer is not checked
            // further here.
            EXPECT_EQ(IsError(Result), *Case.Refusal != 0) << Case.Name << ": " << Text(Result);
            if (*Case.Refusal)
            {
                EXPECT_EQ(Text(Result), Case.Refusal) << Case.Name;
            }
        }
    }

    // Wraps members into a JSON object value for nested arguments such as "values", "valueType"
    // and "factoryProperties".
    static TSharedPtr<FJsonValue> Object(FMembers Members)
    {
        auto Value = MakeShared<FJsonObject>();
        for (const auto& [Key, Member] : Members)
        {
            Value->SetField(Key, Member);
        }
        return MakeShared<FJsonValueObject>(Value);
    }
};

TEST_F(FKivlaneDataAssetTools, EnumOperations)
{
    // A new enum starts with one enumerator, so the first accepted add makes the count 2, as the
    // later refusals report.
    UObject* Enum = Create("Enum");
    ASSERT_TRUE(Enum);
    const FString Index = "index must be an existing zero-based index (count %d)";
    // Names match without regard to case ("red" duplicates "Red"), and so do operations ("ADD").
    // Indices must be whole numbers within the count. Trace: [first, Red] becomes [Green, Red]
    // after the rename, then [Red, Green] after the move, and moving 1 to 1 changes nothing.
    RunCases("kiv_asset_enum", Enum,
             {
                 {"add", {{"operation", S("add")}, {"name", S("Red")}}, ""},
                 {"add duplicate", {{"operation", S("add")}, {"name", S("red")}}, "Enum display name is empty, reserved or duplicated"},
                 {"add empty", {{"operation", S("ADD")}}, "Enum display name is empty, reserved or duplicated"},
                 {"add long", {{"operation", S("add")}, {"name", S(Repeat('n', 257))}}, "Enum display name is empty, reserved or duplicated"},
                 {"rename without index", {{"operation", S("rename")}, {"name", S("Blue")}}, "index must be an existing zero-based index (count 2)"},
                 {"fractional index", {{"operation", S("rename")}, {"index", N(1.5)}}, "index must be an existing zero-based index (count 2)"},
                 {"negative index", {{"operation", S("remove")}, {"index", N(-1)}}, "index must be an existing zero-based index (count 2)"},
                 {"unknown", {{"operation", S("sort")}, {"index", N(0)}}, "Unknown enum operation"},
                 {"move target", {{"operation", S("move")}, {"index", N(0)}, {"toIndex", N(2)}}, "toIndex must be an existing zero-based index (count 2)"},
                 {"rename", {{"operation", S("rename")}, {"index", N(0)}, {"name", S("Green")}}, ""},
                 {"move", {{"operation", S("move")}, {"index", N(1)}, {"toIndex", N(0)}}, ""},
                 {"move in place", {{"operation", S("move")}, {"index", N(1)}, {"toIndex", N(1)}}, ""},
             });
    const FJsonArray Entries = CallOk("kiv_asset_inspect", Enum)->GetObjectField("data")->GetArrayField("entries");
    ASSERT_EQ(Entries.size(), 2u);
    // Red keeps its internal name but now reports value 0, its new position after the move.
    EXPECT_EQ(Json(Entries[0]->AsObject()), R"({"index":0,"internalName":")" + Enum->GetName() +
                                                R"(::NewEnumerator1","name":"Red","value":0})");
    EXPECT_EQ(Entries[1]->AsObject()->GetStringField("name"), "Green");

    const FString Before = Json(CallOk("kiv_asset_inspect", Enum)->GetObjectField("data"));
    // Removes index 0 as one undo step. The snapshot taken just before must come back exactly
    // after the undo.
    Data("kiv_asset_enum", Enum, {{"operation", S("remove")}, {"index", N(0)}});
    ExpectUndoRestores(Enum, Before);
}

// The created enum has one entry. The loop adds 252 more (E1–E252) and "Last" brings the count to
// 254, at indices 0–253. The next add is refused.
TEST_F(FKivlaneDataAssetTools, EnumLimitIs254Enumerators)
{
    UObject* Enum = Create("Enum");
    for (int32 Index = 1; Index < 253; ++Index)
    {
        Data("kiv_asset_enum", Enum, {{"operation", S("add")}, {"name", S("E" + std::to_string(Index))}});
    }
    const FJsonArray Entries = Data("kiv_asset_enum", Enum, {{"operation", S("add")}, {"name", S("Last")}})->GetArrayField("entries");
    ASSERT_EQ(Entries.size(), 254u);
    EXPECT_EQ(Entries[253]->AsObject()->GetNumberField("index"), 253);
    EXPECT_EQ(Refusal("kiv_asset_enum", Enum, {{"operation", S("add")}, {"name", S("More")}}),
              "Enum is at the supported byte-enumerator limit");
}

TEST_F(FKivlaneDataAssetTools, StructOperations)
{
    // A new struct holds one field. The tests keep its GUID as First, and the added field's GUID
    // as Health.
    UObject* Struct = Create("Struct");
    ASSERT_TRUE(Struct);
    const TSharedPtr<FJsonObject> Added =
        Data("kiv_asset_struct", Struct, {{"operation", S("add")}, {"category", S("int")}, {"name", S("Health")}});
    const FJsonArray Fields = Added->GetArrayField("fields");
    ASSERT_EQ(Fields.size(), 2u);
    EXPECT_TRUE(Added->GetBoolField("valid"));
    EXPECT_EQ(Added->GetStringField("validation"), "");
    const FString First = Fields[0]->AsObject()->GetStringField("guid");
    const FString Health = Fields[1]->AsObject()->GetStringField("guid");
    EXPECT_EQ(Fields[1]->AsObject()->GetStringField("category"), "int");
    // Field GUIDs come back as 32-character strings; later cases pass them back as "field" and
    // "relativeTo".
    EXPECT_EQ(Health.size(), 32u);

    // Names match without regard to case ("health"), and renaming a field to its own name counts
    // as a duplicate. A non-numeric default, removing the only field left and an unknown operation
    // all get the same generic engine refusal. Trace: Health moves above First, then First is
    // removed, which leaves Health with default 100.
    RunCases("kiv_asset_struct", Struct,
             {
                 {"add without type", {{"operation", S("add")}, {"name", S("X")}},
                  "Unsupported pin category; use bool/byte/int/int64/float/double/name/string/text/struct/object/softobject/class/softclass/interface"},
                 {"duplicate name", {{"operation", S("add")}, {"category", S("bool")}, {"name", S("health")}}, "Field name is empty or duplicated"},
                 {"blank name", {{"operation", S("add")}, {"category", S("bool")}, {"name", S("  ")}}, "Field name is empty or duplicated"},
                 {"rename to itself", {{"operation", S("rename")}, {"field", S(Health)}, {"name", S("Health")}}, "Field name is empty or duplicated"},
                 {"no field", {{"operation", S("rename")}, {"name", S("Y")}}, "Existing field GUID required; inspect this struct"},
                 {"default missing", {{"operation", S("default")}, {"field", S(Health)}}, "valueText required (max 65536 characters)"},
                 {"default rejected", {{"operation", S("default")}, {"field", S(Health)}, {"valueText", S("lots")}},
                  "Engine rejected struct operation. Check name, type, default and remaining fields (a struct cannot be empty)."},
                 {"move without position", {{"operation", S("move")}, {"field", S(Health)}, {"relativeTo", S(First)}},
                  "Existing relativeTo GUID and above/below position required"},
                 {"same type", {{"operation", S("type")}, {"field", S(Health)}, {"category", S("int")}}, ""},
                 {"default", {{"operation", S("default")}, {"field", S(Health)}, {"valueText", S("100")}}, ""},
                 {"move", {{"operation", S("move")}, {"field", S(Health)}, {"relativeTo", S(First)}, {"position", S("ABOVE")}}, ""},
                 {"remove", {{"operation", S("remove")}, {"field", S(First)}}, ""},
                 {"remove the last", {{"operation", S("remove")}, {"field", S(Health)}},
                  "Engine rejected struct operation. Check name, type, default and remaining fields (a struct cannot be empty)."},
                 {"unknown", {{"operation", S("sort")}, {"field", S(Health)}},
                  "Engine rejected struct operation. Check name, type, default and remaining fields (a struct cannot be empty)."},
             });
    const TSharedPtr<FJsonObject> After = CallOk("kiv_asset_inspect", Struct)->GetObjectField("data");
    ASSERT_EQ(After->GetArrayField("fields").size(), 1u);
    EXPECT_EQ(After->GetArrayField("fields")[0]->AsObject()->GetStringField("default"), "100");

    // A map member writes its value type; the saved struct reads back with its members.
    Data("kiv_asset_struct", Struct,
         {{"operation", S("add")}, {"category", S("name")}, {"name", S("Lookup")}, {"container", S("map")},
          {"valueType", Object({{"category", S("float")}})}});
    // The struct is saved before the snapshot, so undoing the rename is compared with the saved
    // shape.
    CallOk("kiv_asset_save", Struct);
    const FString Before = Json(CallOk("kiv_asset_inspect", Struct)->GetObjectField("data"));
    // The float value type reads back as category "real" with subcategory "float".
    EXPECT_NE(Before.find(R"("container":"map","valueType":{"category":"real","subcategory":"float","subtype":"","container":"single"})"),
              FString::npos)
        << Before;
    Data("kiv_asset_struct", Struct, {{"operation", S("rename")}, {"field", S(Health)}, {"name", S("Vitality")}});
    ExpectUndoRestores(Struct, Before);
}

TEST_F(FKivlaneDataAssetTools, DataTableRows)
{
    // The factory property Struct makes Row the table's row structure.
    UObject* Table = Create("DataTable", {{"factoryProperties", Object({{"Struct", S(KivAssetTestClasses::Row)}})}});
    ASSERT_TRUE(Table);
    // Columns match by name or display name without regard to case: "item count" finds Count.
    // Naming Count twice (as Count and as Item Count) is refused at the second key, and "damage"
    // is ambiguous because it matches both Damage and Amount's display name. Every Axe upsert is
    // refused, so removing Axe finds no row.
    RunCases("kiv_asset_table", Table,
             {
                 {"new row of defaults", {{"operation", S("upsert")}, {"row", S("Sword")}, {"values", Object({})}}, ""},
                 {"one column", {{"operation", S("upsert")}, {"row", S("Sword")}, {"values", Object({{"Label", S("Sharp")}})}}, ""},
                 {"by display name", {{"operation", S("upsert")}, {"row", S("Sword")}, {"values", Object({{"item count", S("7")}})}}, ""},
                 {"twice", {{"operation", S("upsert")}, {"row", S("Axe")}, {"values", Object({{"Count", S("2")}, {"Item Count", S("3")}})}},
                  "Unknown/duplicate column or non-string Unreal text value: Item Count"},
                 {"ambiguous", {{"operation", S("upsert")}, {"row", S("Axe")}, {"values", Object({{"damage", S("2")}})}}, "Ambiguous column name"},
                 {"object value", {{"operation", S("upsert")}, {"row", S("Axe")}, {"values", Object({{"Label", Object({})}})}},
                  "Unknown/duplicate column or non-string Unreal text value: Label"},
                 {"unknown column", {{"operation", S("upsert")}, {"row", S("Axe")}, {"values", Object({{"Weight", S("1")}})}},
                  "Unknown/duplicate column or non-string Unreal text value: Weight"},
                 {"bad cell", {{"operation", S("upsert")}, {"row", S("Axe")}, {"values", Object({{"Count", S("12 more")}})}}, "Invalid value for Count: "},
                 {"no values", {{"operation", S("upsert")}, {"row", S("Axe")}}, "values object required"},
                 {"blank row", {{"operation", S("upsert")}, {"row", S("   ")}, {"values", Object({})}}, "Valid non-empty row name required"},
                 {"None row", {{"operation", S("remove")}, {"row", S("None")}}, "Valid non-empty row name required"},
                 {"missing row", {{"operation", S("remove")}, {"row", S("Axe")}}, "Row does not exist"},
                 {"unknown", {{"operation", S("sort")}, {"row", S("Axe")}}, "Unknown table operation"},
             });
    const TSharedPtr<FJsonObject> Inspected = CallOk("kiv_asset_inspect", Table)->GetObjectField("data");
    EXPECT_EQ(Inspected->GetStringField("rowStruct"), KivAssetTestClasses::Row);
    // Columns follow the struct's order, so index 2 is Count, shown with its display name.
    EXPECT_EQ(Json(Inspected->GetArrayField("columns")[2]->AsObject()), R"({"name":"Count","type":"int32","friendlyName":"Item Count"})");
    const TSharedPtr<FJsonObject> Sword = Inspected->GetArrayField("rows")[0]->AsObject();
    // The sword row keeps the defaults it was not given: Damage 1.5 prints as "1.500000" and
    // Amount as "0".
    EXPECT_EQ(Json(Sword->GetObjectField("values")), R"({"Damage":"1.500000","Label":"Sharp","Count":"7","Amount":"0"})");

    // A cell longer than the inspection shows is flagged, and its cut text is not written back.
    const FString Long = Repeat('w', 5000);
    Data("kiv_asset_table", Table, {{"operation", S("upsert")}, {"row", S("Sword")}, {"values", Object({{"Label", S(Long)}})}});
    const TSharedPtr<FJsonObject> Row = CallOk("kiv_asset_inspect", Table)->GetObjectField("data")->GetArrayField("rows")[0]->AsObject();
    // The 5000-character cell is stored whole; inspect shows it cut to 4096 and lists Label under
    // truncatedColumns.
    EXPECT_EQ(Row->GetObjectField("values")->GetStringField("Label").size(), 4096u);
    EXPECT_NE(Json(Row).find(R"("truncatedColumns":["Label"])"), FString::npos);
    // Sending back exactly the 4096 characters shown is refused while the stored cell is longer,
    // so cut text never overwrites the full value. rfind at 0 checks that the refusal starts with
    // this text.
    EXPECT_EQ(Refusal("kiv_asset_table", Table,
                      {{"operation", S("upsert")}, {"row", S("Sword")}, {"values", Object({{"Label", S(Repeat('w', 4096))}})}})
                  .rfind("Cell Label holds more than 4096 characters", 0),
              0u);

    const FString Before = Json(CallOk("kiv_asset_inspect", Table)->GetObjectField("data"));
    Data("kiv_asset_table", Table, {{"operation", S("remove")}, {"row", S("Sword")}});
    ExpectUndoRestores(Table, Before);
}

TEST_F(FKivlaneDataAssetTools, DataTableInspectionIsBounded)
{
    UObject* Table = Create("DataTable", {{"factoryProperties", Object({{"Struct", S(KivAssetTestClasses::Row)}})}});
    Data("kiv_asset_table", Table, {{"operation", S("upsert")}, {"row", S("R0")}, {"values", Object({})}});
    // AddRow copies R0's row data directly through the table, outside the tool, to reach 250 rows
    // quickly.
    auto* Rows = Cast<UDataTable>(Table);
    for (int32 Index = 1; Index < 250; ++Index)
    {
        Rows->AddRow(FName("R" + std::to_string(Index)), Rows->FindRowUnchecked("R0"));
    }
    const TSharedPtr<FJsonObject> Section = CallOk("kiv_asset_inspect", Table)->GetObjectField("data");
    // The inspection lists at most 100 rows but reports the true rowCount and sets truncated.
    EXPECT_EQ(Section->GetArrayField("rows").size(), 100u);
    EXPECT_EQ(Section->GetNumberField("rowCount"), 250);
    EXPECT_TRUE(Section->GetBoolField("truncated"));
}

TEST_F(FKivlaneDataAssetTools, StringTableEntries)
{
    UObject* Table = Create("StringTable");
    // An empty namespace is accepted while a missing one is refused. Text of 65536 characters is
    // accepted; 65537 gets the same refusal as missing text.
    RunCases("kiv_asset_string_table", Table,
             {
                 {"namespace missing", {{"operation", S("namespace")}}, "namespace string required"},
                 {"namespace empty", {{"operation", S("namespace")}, {"namespace", S("")}}, ""},
                 {"namespace", {{"operation", S("namespace")}, {"namespace", S("UI")}}, ""},
                 {"no key", {{"operation", S("set")}, {"text", S("Hi")}}, "Non-empty key required"},
                 {"no text", {{"operation", S("set")}, {"key", S("Hello")}}, "text string required"},
                 {"limit", {{"operation", S("set")}, {"key", S("Long")}, {"text", S(Repeat('t', 65536))}}, ""},
                 {"over limit", {{"operation", S("set")}, {"key", S("Long")}, {"text", S(Repeat('t', 65537))}}, "text string required"},
                 {"set", {{"operation", S("set")}, {"key", S("Hello")}, {"text", S("Hi")}}, ""},
                 {"missing", {{"operation", S("remove")}, {"key", S("Nope")}}, "String key does not exist"},
                 {"unknown", {{"operation", S("sort")}, {"key", S("Hello")}}, "Unknown string-table operation"},
             });
    const TSharedPtr<FJsonObject> Section = CallOk("kiv_asset_inspect", Table)->GetObjectField("data");
    EXPECT_EQ(Section->GetStringField("namespace"), "UI");
    // Two entries remain: Long and Hello.
    EXPECT_EQ(Section->GetNumberField("entryCount"), 2);
    const TSharedPtr<FJsonObject> Long = Section->GetArrayField("entries")[0]->AsObject();
    // The first entry is Long: its 65536-character text shows as 4096 characters with
    // textTruncated set.
    EXPECT_EQ(Long->GetStringField("text").size(), 4096u);
    EXPECT_TRUE(Long->GetBoolField("textTruncated"));
}

TEST_F(FKivlaneDataAssetTools, CurveTableRows)
{
    UObject* Table = Create("CurveTable");
    // Builds the "keys" argument from (time, value, interpolation) triples.
    auto Keys = [](std::initializer_list<std::tuple<double, double, const char*>> List) {
        FJsonArray Array;
        for (const auto& [Time, Value, Mode] : List)
        {
            auto Key = MakeShared<FJsonObject>();
            Key->SetNumberField("time", Time);
            Key->SetNumberField("value", Value);
            Key->SetStringField("interpolation", Mode);
            Array.push_back(MakeShared<FJsonValueObject>(Key));
        }
        return MakeShared<FJsonValueArray>(Array);
    };
    // The second set on Speed needs replace:true. 1.0 and 1.00000001 become the same float time,
    // and 1e39 is out of float range, so both are refused. Jump is never created, so removing it
    // fails.
    RunCases("kiv_asset_curve_table", Table,
             {
                 {"first row makes it rich", {{"operation", S("set")}, {"row", S("Speed")}, {"keys", Keys({{0, 1, "linear"}, {1, 2, "cubic"}})}}, ""},
                 {"exists", {{"operation", S("set")}, {"row", S("Speed")}, {"keys", Keys({})}}, "Row exists; inspect it and pass replace:true to replace its keys"},
                 {"replace", {{"operation", S("set")}, {"row", S("Speed")}, {"replace", MakeShared<FJsonValueBoolean>(true)}, {"keys", Keys({{2, 5, "constant"}})}}, ""},
                 {"same float time", {{"operation", S("set")}, {"row", S("Jump")}, {"keys", Keys({{1.0, 1, "linear"}, {1.00000001, 2, "linear"}})}},
                  "Keys require unique finite float times and values"},
                 {"too big", {{"operation", S("set")}, {"row", S("Jump")}, {"keys", Keys({{0, 1e39, "linear"}})}}, "Keys require unique finite float times and values"},
                 {"mode", {{"operation", S("set")}, {"row", S("Jump")}, {"keys", Keys({{0, 1, "smooth"}})}}, "Unknown interpolation"},
                 {"no keys", {{"operation", S("set")}, {"row", S("Jump")}}, "keys array required (max 1000)"},
                 {"empty row name", {{"operation", S("set")}, {"row", S("")}, {"keys", Keys({})}}, "Valid row name required"},
                 {"remove missing", {{"operation", S("remove")}, {"row", S("Jump")}}, "Unknown operation or missing curve row"},
             });
    const TSharedPtr<FJsonObject> Section = CallOk("kiv_asset_inspect", Table)->GetObjectField("data");
    // After the replace, Speed holds only the key (2, 5). This inspection shows no interpolation
    // per key, and the table reports simpleCurves false.
    EXPECT_EQ(Json(Section), R"({"rows":[{"name":"Speed","keys":[{"time":2,"value":5}],"keyCount":1}],"rowCount":1,"simpleCurves":false})");

    // A table of simple curves takes one linear or constant mode per row.
    auto* Simple = Cast<UCurveTable>(MakeAsset("/Script/Engine.CurveTable", "CT"));
    Simple->AddSimpleCurve("Base");
    CallOk("kiv_asset_inspect", Simple);
    // A simple table needs one linear or constant mode for all keys in a row. The mode matches
    // without regard to case ("CONSTANT").
    RunCases("kiv_asset_curve_table", Simple,
             {
                 {"mixed", {{"operation", S("set")}, {"row", S("Row")}, {"keys", Keys({{0, 1, "linear"}, {1, 1, "constant"}})}},
                  "Simple CurveTable requires the same linear/constant interpolation for every key; use a rich-curve table for cubic/mixed modes"},
                 {"constant", {{"operation", S("set")}, {"row", S("Row")}, {"keys", Keys({{0, 1, "constant"}, {1, 1, "CONSTANT"}})}}, ""},
             });
    EXPECT_TRUE(CallOk("kiv_asset_inspect", Simple)->GetObjectField("data")->GetBoolField("simpleCurves"));
}

TEST_F(FKivlaneDataAssetTools, CurveKeys)
{
    // A float curve has one channel, so channel 1 is out of range (count 1).
    UObject* Curve = Create("CurveFloat");
    // A set at 1.00005 updates the key at 1 rather than adding one, while a remove at 1.001 finds
    // nothing. The interpolation is checked even on remove.
    RunCases("kiv_asset_curve", Curve,
             {
                 {"channel", {{"operation", S("set")}, {"channel", N(1)}, {"time", N(0)}, {"value", N(1)}},
                  "channel must be an existing zero-based index (count 1)"},
                 {"no value", {{"operation", S("set")}, {"channel", N(0)}, {"time", N(0)}}, "Finite float time/value required"},
                 {"set", {{"operation", S("set")}, {"channel", N(0)}, {"time", N(1)}, {"value", N(3)}, {"interpolation", S("cubic")}}, ""},
                 {"update", {{"operation", S("set")}, {"channel", N(0)}, {"time", N(1.00005)}, {"value", N(4)}}, ""},
                 {"mode on remove", {{"operation", S("remove")}, {"channel", N(0)}, {"time", N(1)}, {"interpolation", S("smooth")}}, "Unknown interpolation"},
                 {"far", {{"operation", S("remove")}, {"channel", N(0)}, {"time", N(1.001)}}, "No key at the requested time"},
                 {"unknown", {{"operation", S("sort")}, {"channel", N(0)}, {"time", N(1)}}, "Unknown curve operation"},
             });
    // The update without "interpolation" left the key linear, although the first set asked for
    // cubic. The key keeps its time of 1 with the new value 4.
    EXPECT_EQ(Json(CallOk("kiv_asset_inspect", Curve)->GetObjectField("data")),
              R"({"channels":[{"index":0,"name":"FloatCurve","keys":[{"time":1,"value":4,"interpolation":"linear"}],"keyCount":1,"truncated":false}]})");
    const FString Before = Json(CallOk("kiv_asset_inspect", Curve)->GetObjectField("data"));
    // 1.00005 again matches the key at 1, and the removal is one undo step.
    Data("kiv_asset_curve", Curve, {{"operation", S("remove")}, {"channel", N(0)}, {"time", N(1.00005)}});
    ExpectUndoRestores(Curve, Before);

    UObject* Color = Create("CurveLinearColor");
    // A linear-colour curve shows four channels.
    EXPECT_EQ(CallOk("kiv_asset_inspect", Color)->GetObjectField("data")->GetArrayField("channels").size(), 4u);
    // Each type tool checks the asset's class, so the enum tool refuses a curve asset.
    EXPECT_EQ(Refusal("kiv_asset_enum", Color, {{"operation", S("add")}}), "Expected UserDefinedEnum");
}
