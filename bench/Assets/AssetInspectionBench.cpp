// Speed goals of the asset tools: inspecting a 10,000-row data table stays under 100 ms (its answer is
// bounded to 100 rows, yet the table is counted and walked), and one page of the property listing of a
// 500-property class under 5 ms.
#include "Assets/KIVAssetInspectData.h"
#include "Assets/KIVAssetPropertyText.h"
#include "Core/Json/JsonObject.h"
#include "Objects/Reflection/ReflectionDeclarations.h"
#include "Objects/Reflection/Registration.h"
#include "Objects/Tables/DataTable.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Objects/UObject/ScriptStruct.h"

#include <benchmark/benchmark.h>

namespace
{
    FReflectionDeclarations BenchDeclarations()
    {
        FReflectionDeclarations Decls;
        Decls.Structs = {{"/Script/KivAssetsBench.BenchRow",
                          "",
                          {{"float", "Damage", "1.5"}, {"FString", "Label", "Sword"}, {"TArray<int32>", "Levels", "(1,2,3)"}}}};
        TArray<FPropertyDecl> Wide;
        for (int32 Index = 0; Index < 500; ++Index)
        {
            Wide.push_back({"float", "Value" + std::to_string(Index), "0.5"});
        }
        Decls.Classes = {{"/Script/KivAssetsBench.Wide", "/Script/CoreUObject.Object", CLASS_None, Wide}};
        return Decls;
    }

    StandIn::Reflection::FDeclarationRegistration GBenchTypes(&BenchDeclarations);

    void BM_InspectDataTable10000Rows(benchmark::State& State)
    {
        auto* Table = NewObject<UDataTable>(CreatePackage("/Game/Bench/DT_Large"), FName("DT_Large"), RF_Public | RF_Standalone);
        Table->RowStruct = FindObject<UScriptStruct>(nullptr, "/Script/KivAssetsBench.BenchRow");
        TArray<uint8> Row(static_cast<size_t>(Table->RowStruct->GetStructureSize()) + 16);
        Table->RowStruct->InitializeStruct(Row.data());
        for (int32 Index = 0; Index < 10000; ++Index)
        {
            Table->AddRow(FName("Row" + std::to_string(Index)), Row.data());
        }
        Table->RowStruct->DestroyStruct(Row.data());
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(KIVEditor::BuildAssetInspectData(Table));
        }
    }
    BENCHMARK(BM_InspectDataTable10000Rows)->Unit(benchmark::kMillisecond);

    void BM_ListPropertiesOf500PropertyClass(benchmark::State& State)
    {
        UObject* Object = NewObject<UObject>(GetTransientPackage(), FindObject<UClass>(nullptr, "/Script/KivAssetsBench.Wide"));
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(KIVEditor::ListEditableProperties(Object, 0));
        }
    }
    BENCHMARK(BM_ListPropertiesOf500PropertyClass)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
