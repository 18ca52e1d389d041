// The test classes of the asset tool suites, declared as data like the engine's own asset types.
#include "AssetToolTest.h"

#include "Objects/Reflection/ReflectionDeclarations.h"
#include "Objects/Reflection/Registration.h"
#include "Core/Text/Str.h"

namespace
{
    // Builds 250 int32 properties named from the index with a three-digit pad (index 7 gives
    // "P007"). Each defaults to its own index, so 100-property pages split them 100, 100 and 50.
    TArray<FPropertyDecl> ManyProperties()
    {
        TArray<FPropertyDecl> Properties;
        for (int32 Index = 0; Index < 250; ++Index)
        {
            Properties.push_back({"int32", Str::Printf("P%03d", Index), std::to_string(Index)});
        }
        return Properties;
    }

    // Row's Amount shows the name "Damage", which clashes with the real Damage field and makes the
    // table test's "damage" column ambiguous. Base mixes editable properties with ones that lack
    // CPF_Edit or are EditConst, transient or deprecated. Derived adds Speed, and Leaf adds
    // nothing.
    FReflectionDeclarations TestDeclarations()
    {
        FReflectionDeclarations Decls;
        Decls.Structs = {
            {KivAssetTestClasses::Row,
             "",
             {{"float", "Damage", "1.5"},
              {"FString", "Label"},
              {"int32", "Count", "2", CPF_Edit | CPF_BlueprintVisible, {{"DisplayName", "Item Count"}}},
              {"int32", "Amount", "", CPF_Edit | CPF_BlueprintVisible, {{"DisplayName", "Damage"}}}}},
        };
        Decls.Classes = {
            {KivAssetTestClasses::Base,
             "/Script/CoreUObject.Object",
             CLASS_None,
             {{"int32", "Count", "3", CPF_Edit | CPF_BlueprintVisible, {{"Category", "Stats"}}},
              {"FString", "Label"},
              {"FVector", "Point", "(X=1.0,Y=2.0,Z=3.0)"},
              {"int32", "Hidden", "", CPF_BlueprintVisible},
              {"int32", "Locked", "", CPF_Edit | CPF_EditConst},
              {"int32", "Scratch", "", CPF_Edit | CPF_Transient},
              {"int32", "Old", "", CPF_Edit | CPF_Deprecated}}},
            {KivAssetTestClasses::Derived, KivAssetTestClasses::Base, CLASS_None, {{"float", "Speed", "1.5"}}},
            {KivAssetTestClasses::Leaf, KivAssetTestClasses::Derived},
            {KivAssetTestClasses::Many, "/Script/CoreUObject.Object", CLASS_None, ManyProperties()},
            {KivAssetTestClasses::Inner, "/Script/CoreUObject.Object", CLASS_None, {{"int32", "Depth"}}},
        };
        return Decls;
    }

    // This object lives at namespace scope, so it is built during static initialisation with
    // TestDeclarations. The tests' Class() lookups by path depend on these declarations.
    StandIn::Reflection::FDeclarationRegistration GTestTypes(&TestDeclarations);
}
