#pragma once
// A throw-away project per test (the asset registry rescans when the project changes), assets saved
// into it, and a tiny generated embedding table in a folder of its own, so no test reads the shipped
// model or another test's index.
#include "Bridge/KIVPaths.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Time/Clock.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Index/KIVAssetIndex.h"
#include "Index/KIVIndexPass.h"
#include "Index/KIVSemanticModel.h"
#include "Objects/Curves/CurveBase.h"
#include "Objects/Packages/PackageTools.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

// A vocabulary and a table whose rows are chosen by the test: row r is (scale, components).
struct FTinyModel
{
    TArray<FString> Tokens;
    TArray<std::pair<float, TArray<int8>>> Rows;
    int32 Dims = 4;
    uint32 Version = 1;
    // Line break after the last token ("\n", "", "\n\n").
    FString VocabularyEnd = "\n";

    // Token i gets the unit-ish row with component (i % Dims) set.
    static FTinyModel OneHot(const TArray<FString>& Tokens, int32 Dims = 4)
    {
        FTinyModel Model;
        Model.Dims = Dims;
        Model.Tokens = Tokens;
        for (size_t I = 0; I < Tokens.size(); ++I)
        {
            TArray<int8> Components(Dims, 0);
            Components[I % Dims] = 100;
            Model.Rows.push_back({0.01f, Components});
        }
        return Model;
    }

    TArray<uint8> TableBytes() const
    {
        TArray<uint8> Bytes = {'K', 'I', 'V', 'E'};
        auto Put = [&Bytes](uint32 Value)
        {
            for (int32 Shift = 0; Shift < 32; Shift += 8)
            {
                Bytes.push_back(static_cast<uint8>(Value >> Shift));
            }
        };
        Put(Version);
        Put(static_cast<uint32>(Rows.size()));
        Put(static_cast<uint32>(Dims));
        for (const auto& [Scale, Components] : Rows)
        {
            uint32 Bits;
            std::memcpy(&Bits, &Scale, sizeof(Bits));
            Put(Bits);
            for (int8 Component : Components)
            {
                Bytes.push_back(static_cast<uint8>(Component));
            }
        }
        return Bytes;
    }

    FString VocabularyText() const
    {
        FString Text;
        for (size_t I = 0; I < Tokens.size(); ++I)
        {
            Text += Tokens[I] + (I + 1 < Tokens.size() ? "\n" : "");
        }
        return Text + VocabularyEnd;
    }

    void WriteTo(const FString& Folder, const TArray<uint8>* TableOverride = nullptr) const
    {
        std::filesystem::create_directories(Folder);
        const TArray<uint8> Table = TableOverride ? *TableOverride : TableBytes();
        std::ofstream(Folder + "/kiv-minilm-static.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(Table.data()), static_cast<std::streamsize>(Table.size()));
        std::ofstream(Folder + "/vocab.txt", std::ios::binary) << VocabularyText();
    }
};

class FIndexTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FString Template = (std::filesystem::temp_directory_path() / "kiv-index-XXXXXX").string();
        ASSERT_NE(::mkdtemp(Template.data()), nullptr);
        Root = Template;
        ProjectDir = Root + "/Project";
        std::filesystem::create_directories(ProjectDir + "/Content");
        std::ofstream(ProjectDir + "/IndexGame.uproject") << "{\"FileVersion\": 3}";
        FPaths::SetProjectFilePath(ProjectDir + "/IndexGame.uproject");
        // No model unless the test writes one.
        KIVEditor::SetSemanticModelDirOverride(ModelDir());
        KIVEditor::StopAssetIndex();
        KIVEditor::RebuildAssetIndex();
    }

    void TearDown() override
    {
        // Objects outlive a test in this process: unloading lets the next test reuse the names.
        FString Ignored;
        UPackageTools::UnloadPackages(Packages, Ignored);
        KIVEditor::StopAssetIndex();
        FClock::Get().SetReal();
        KIVEditor::SetSemanticModelDirOverride(FString());
        FPaths::SetProjectFilePath(FString());
        std::error_code NoMatter;
        std::filesystem::remove_all(Root, NoMatter);
    }

    FString ModelDir() const { return Root + "/Semantic"; }

    void UseModel(const FTinyModel& Model)
    {
        Model.WriteTo(ModelDir());
        KIVEditor::SetSemanticModelDirOverride(ModelDir());
    }

    // A saved actor Blueprint at /Game/<Folder>/<Name>.
    UBlueprint* SaveBlueprint(const FString& Folder, const FString& Name, const FString& Description = FString())
    {
        UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(
            AActor::StaticClass(), CreatePackage("/Game/" + Folder + "/" + Name), FName(Name), BPTYPE_Normal);
        Blueprint->BlueprintDescription = Description;
        Save(Blueprint);
        return Blueprint;
    }

    // A saved curve asset: the cheapest asset to make in bulk.
    UObject* SaveCurve(const FString& Folder, const FString& Name)
    {
        auto* Curve = NewObject<UCurveFloat>(CreatePackage("/Game/" + Folder + "/" + Name), UCurveFloat::StaticClass(),
                                             FName(Name), RF_Public | RF_Standalone);
        Save(Curve);
        return Curve;
    }

    void Save(UObject* Asset)
    {
        Packages.push_back(Asset->GetOutermost());
        FSavePackageArgs Args;
        ASSERT_TRUE(UPackage::SavePackage(Asset->GetOutermost(), Asset, nullptr, Args));
    }

    static TSharedPtr<FJsonObject> Record(const FString& Key)
    {
        KIVEditor::LoadAssetIndex();
        const TSharedPtr<FJsonValue> Value = KIVEditor::CurrentAssetIndex()->TryGetField(Key);
        return Value ? Value->AsObject() : nullptr;
    }

    FString Root;
    FString ProjectDir;
    TArray<UPackage*> Packages;
};
