// Type texts to pin types and back: aliases, basic types, structs, classes, enums, Blueprints by name
// and path, containers, and every error text.
#include "BlueprintServiceFixture.h"
#include "Core/Text/Str.h"
#include "PythonAPI/BlueprintTypeParser.h"

namespace
{
    using K2 = UEdGraphSchema_K2;

    class FBlueprintTypeParserTest : public FBlueprintServiceTest
    {
    protected:
        // "<category>/<sub-category>/<object name>/<container>" or "error: <text>".
        static FString Parse(const FString& Text, bool bIsArray = false, const FString& Container = "")
        {
            FEdGraphPinType Type;
            FString Error;
            // ParseTypeString reports failure by returning false with the reason in Error, so the
            // helper prefixes "error: " and lets success and failure share one expected-string
            // column.
            if (!FBlueprintTypeParser::ParseTypeString(Text, Type, bIsArray, Container, Error))
            {
                return "error: " + Error;
            }
            // Basic types carry no subcategory object, so the third field stays empty, as in
            // "int///0"; struct, object, class and enum types put the resolved object's name
            // there.
            const UObject* Object = Type.PinSubCategoryObject.Get();
            // ContainerType is printed as its integer; the cases show 0 for none, 1 for array and
            // 2 for set, so "FName" with bIsArray true and Container "Set" yields "name///2".
            return Type.PinCategory.ToString() + "/" + Type.PinSubCategory.ToString() + "/" + (Object ? Object->GetName() : "") + "/" +
                   std::to_string(static_cast<int>(Type.ContainerType));
        }
    };
}

TEST_F(FBlueprintTypeParserTest, TypeTextsBecomePinTypes)
{
    struct FCase
    {
        FString Text;
        bool bIsArray;
        FString Container;
        FString Expected;
    };
    // Matching ignores case and aliases ("vec", "VECTOR" both give Vector), and a leading A is
    // dropped ("APawn" gives Pawn). A container comes only from the arguments: the bIsArray flag
    // or "array" both give 1, "Set" wins over bIsArray, and the unknown "List" is ignored. Generic
    // text such as "TArray<float>" is rejected.
    const TArray<FCase> Cases = {
        {"Float", false, "", "real/float//0"},
        {"float", false, "", "real/float//0"},
        {"double", false, "", "real/double//0"},
        {"int32", false, "", "int///0"},
        {"BOOL", false, "", "bool///0"},
        {"String", false, "", "string///0"},
        {"Vector", false, "", "struct//Vector/0"},
        {"vec", false, "", "struct//Vector/0"},
        {"VECTOR", false, "", "struct//Vector/0"},
        {"actor", false, "", "object//Actor/0"},
        {"APawn", false, "", "object//Pawn/0"},
        {"TSubclassOf<Actor>", false, "", "class//Actor/0"},
        {"SubclassOf< Pawn >", false, "", "class//Pawn/0"},
        {"EBlueprintType", false, "", "byte//EBlueprintType/0"},
        {"float", true, "", "real/float//1"},
        {"float", false, "array", "real/float//1"},
        {"FName", true, "Set", "name///2"},
        {"float", false, "List", "real/float//0"},
        {"", false, "", "error: Type string cannot be empty"},
        {"integer", false, "",
         "error: Unknown type 'integer' - not a basic type, struct, class, object, enum, or Blueprint asset. For Blueprint "
         "variables, use the Blueprint name (e.g. 'BP_Cube') or asset path (e.g. '/Game/StateTree/BP_Cube')."},
        {"TArray<float>", false, "",
         "error: Unknown type 'TArray<float>' - not a basic type, struct, class, object, enum, or Blueprint asset. For "
         "Blueprint variables, use the Blueprint name (e.g. 'BP_Cube') or asset path (e.g. '/Game/StateTree/BP_Cube')."},
        {"TSubclassOf<Actor", false, "", "error: Invalid TSubclassOf syntax: 'TSubclassOf<Actor'. Expected format: 'TSubclassOf<AActor>'"},
        {"TSubclassOf<NoClass>", false, "", "error: Class 'NoClass' not found in TSubclassOf<NoClass>"},
        {"UNoSuchThing", false, "", "error: Class 'UNoSuchThing' not found. Check spelling and module dependencies."},
        {"FNoSuchThing", false, "", "error: Struct 'FNoSuchThing' not found. Check spelling and ensure the struct is loaded."},
        {"ENoSuchThing", false, "", "error: Enum 'ENoSuchThing' not found. Check spelling and ensure enum is Blueprint-exposed."},
        {"float", false, "map", "error: Map container type requires explicit key and value types (not yet fully supported via this API)"},
    };
    for (const FCase& Case : Cases)
    {
        // Streaming Case.Text names the failing input, since every case shares this one assertion.
        EXPECT_EQ(Parse(Case.Text, Case.bIsArray, Case.Container), Case.Expected) << Case.Text;
    }
}

TEST_F(FBlueprintTypeParserTest, BlueprintsResolveByNamePathAndDespiteAPrefixLetter)
{
    // Unique keeps asset names distinct so Blueprints made by other tests or runs under the same
    // folder cannot collide.
    const FString CubePath = "/Game/Types/" + Unique("BP_Cube");
    UBlueprint* Cube = MakeBlueprint(CubePath);
    UBlueprint* Enemy = MakeBlueprint("/Game/Types/" + Unique("Enemy"));
    UBlueprint* Friend = MakeBlueprint("/Game/Types/" + Unique("Friend"));
    ASSERT_TRUE(Cube && Enemy && Friend);
    // The expected subcategory object is the Blueprint's generated class, not the Blueprint asset,
    // so all three lookups compare against this class name.
    const FString CubeClass = Cube->GeneratedClass->GetName();

    EXPECT_EQ(Parse(Cube->GetName()), "object//" + CubeClass + "/0");
    EXPECT_EQ(Parse(CubeClass), "object//" + CubeClass + "/0");
    EXPECT_EQ(Parse(CubePath), "object//" + CubeClass + "/0");
    // Named with an enum's or a struct's initial, and still reachable by name.
    EXPECT_EQ(Parse(Enemy->GetName()), "object//" + Enemy->GeneratedClass->GetName() + "/0");
    EXPECT_EQ(Parse(Friend->GetName()), "object//" + Friend->GeneratedClass->GetName() + "/0");
    // Inside TSubclassOf, a Blueprint's name is not found, although the same name resolves as a
    // plain object type above.
    EXPECT_EQ(Parse("TSubclassOf<" + Cube->GetName() + ">"),
              "error: Class '" + Cube->GetName() + "' not found in TSubclassOf<" + Cube->GetName() + ">");
    // A missing asset path yields nullptr here instead of an error text.
    EXPECT_EQ(FBlueprintTypeParser::TryFindBlueprintClass("/Game/Types/Nothing"), nullptr);
}

TEST_F(FBlueprintTypeParserTest, FriendlyNamesWrapTheElementInItsContainer)
{
    // EXPECT_TRUE streams Error so a failed parse shows its reason, yet the lambda still returns
    // the friendly name of whatever Type holds.
    const auto Friendly = [](const FString& Text, bool bIsArray, const FString& Container) {
        FEdGraphPinType Type;
        FString Error;
        EXPECT_TRUE(FBlueprintTypeParser::ParseTypeString(Text, Type, bIsArray, Container, Error)) << Error;
        return FBlueprintTypeParser::GetFriendlyTypeName(Type);
    };
    EXPECT_EQ(Friendly("Float", false, ""), "float");
    EXPECT_EQ(Friendly("double", false, ""), "double");
    EXPECT_EQ(Friendly("int32", false, ""), "int");
    // An enum is named by its pin category, "byte", not by the enum's own name.
    EXPECT_EQ(Friendly("EBlueprintType", false, ""), "byte");
    EXPECT_EQ(Friendly("Vector", true, ""), "TArray<Vector>");
    EXPECT_EQ(Friendly("FName", false, "Set"), "TSet<FName>");
    EXPECT_EQ(Friendly("TSubclassOf<Actor>", false, ""), "TSubclassOf<Actor>");
    // The map is built by hand because the parser rejects maps; with no key type given, the key
    // prints as "?" and the int category names the value.
    FEdGraphPinType Map(K2::PC_Int, {}, nullptr, EPinContainerType::Map, false, {});
    EXPECT_EQ(FBlueprintTypeParser::GetFriendlyTypeName(Map), "TMap<?, int>");
    FEdGraphPinType Exec(K2::PC_Exec, {}, nullptr, EPinContainerType::None, false, {});
    EXPECT_EQ(FBlueprintTypeParser::GetFriendlyTypeName(Exec), "exec");
    // A struct pin whose struct object is null falls back to the bare category name.
    FEdGraphPinType Gone(K2::PC_Struct, {}, nullptr, EPinContainerType::None, false, {});
    EXPECT_EQ(FBlueprintTypeParser::GetFriendlyTypeName(Gone), "struct");
}

// These predicates need no fixture: "eThing" counts as an enum and "INT64" as basic with no
// lookup. "FString" is not a struct although it starts with F.
TEST(FBlueprintTypePredicateTest, PrefixTestsIgnoreCase)
{
    EXPECT_TRUE(FBlueprintTypeParser::IsBasicType("INT64"));
    EXPECT_TRUE(FBlueprintTypeParser::IsClassType("subclassof<Actor>"));
    EXPECT_TRUE(FBlueprintTypeParser::IsEnumType("eThing"));
    EXPECT_TRUE(FBlueprintTypeParser::IsObjectType("actor"));
    EXPECT_FALSE(FBlueprintTypeParser::IsObjectType("TSubclassOf<Actor>"));
    EXPECT_TRUE(FBlueprintTypeParser::IsStructType("FVector"));
    EXPECT_FALSE(FBlueprintTypeParser::IsStructType("FString"));
}
