// The project-knowledge self-tests, run from the editor's automation window, and the harness they share.
#include "Index/KIVBlock6Tests.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolExecutor.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Index/KIVSemanticModel.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/Packages/PackageTools.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

namespace
{
    const uint32 Block6TestFlags = EAutomationTestFlags::EditorContext | EAutomationTestFlags::EngineFilter;
    const char* const NeedsEditor = "Run this test in the Editor without a PIE session.";
    const char* const NeedsModel =
        "Skipped: the local semantic model (Content/Semantic) is not installed with this build of Kivlane.";

    // The fixtures of the semantic search test: base name and description.
    const std::pair<const char*, const char*> SemanticFixtures[] = {
        {"BP_EnemyZombie", "Slow enemy that chases and bites the player"},
        {"BP_HealthPotion", "Restores the player's health when picked up"},
        {"BP_TreasureChest", "Opens and drops gold and items"},
        {"BP_SpeedBoost", "Makes the player run faster for a few seconds"},
    };

    bool IsEditorWithoutPlay()
    {
        return GEditor && !GEditor->PlayWorld;
    }

    TSharedPtr<FJsonObject> SearchIndex(const FString& Query, const FString& Mode)
    {
        auto Arguments = MakeShared<FJsonObject>();
        Arguments->SetStringField("query", Query);
        Arguments->SetStringField("mode", Mode);
        Arguments->SetNumberField("limit", 100);
        return KIVBlock6Tests::ResultJson(KIVBlock6Tests::CallTool("kiv_index_search", KIVEditor::JsonToString(Arguments, false)));
    }

    // The wanted asset's place among the test assets in the results; -1 when absent.
    int32 RankAmongTestAssets(const TSharedPtr<FJsonObject>& Answer, const TArray<FString>& TestNames, const FString& Wanted)
    {
        const FJsonArray* Results = nullptr;
        if (!Answer->TryGetArrayField("results", Results))
        {
            return -1;
        }
        int32 Rank = 0;
        for (const TSharedPtr<FJsonValue>& Item : *Results)
        {
            const TSharedPtr<FJsonObject> Object = Item->AsObject();
            const FString Name = Object ? Object->GetStringField("name") : FString();
            if (Str::EqualsIgnoreCase(Name, Wanted))
            {
                return Rank;
            }
            Rank += std::any_of(TestNames.begin(), TestNames.end(),
                                [&Name](const FString& Test) { return Str::EqualsIgnoreCase(Test, Name); }) ? 1 : 0;
        }
        return -1;
    }

    TSharedPtr<FJsonObject> SemanticOf(const TSharedPtr<FJsonObject>& Answer)
    {
        const TSharedPtr<FJsonObject>* Semantic = nullptr;
        return Answer->TryGetObjectField("semantic", Semantic) ? *Semantic : MakeShared<FJsonObject>();
    }
}

namespace KIVBlock6Tests
{
    TSharedPtr<FJsonObject> CallTool(const FString& ToolName, const FString& ArgumentText)
    {
        TSharedPtr<FJsonObject> Arguments = KIVEditor::ParseJsonObject(ArgumentText);
        return KIV::Call(ToolName, Arguments ? Arguments : MakeShared<FJsonObject>());
    }

    FString ResultText(const TSharedPtr<FJsonObject>& Result)
    {
        const FJsonArray* Content = nullptr;
        if (!Result || !Result->TryGetArrayField("content", Content) || Content->empty())
        {
            return FString();
        }
        const TSharedPtr<FJsonObject> Item = Content->front()->AsObject();
        FString Text;
        return Item && Item->TryGetStringField("text", Text) ? Text : FString();
    }

    TSharedPtr<FJsonObject> ResultJson(const TSharedPtr<FJsonObject>& Result)
    {
        const TSharedPtr<FJsonObject> Parsed = KIVEditor::ParseJsonObject(ResultText(Result));
        return Parsed ? Parsed : MakeShared<FJsonObject>();
    }

    bool IsErrorResult(const TSharedPtr<FJsonObject>& Result)
    {
        bool bError = false;
        return Result && Result->TryGetBoolField("isError", bError) && bError;
    }

    FString ShortId()
    {
        return Str::Left(Str::ToUpper(FGuid::NewGuid().ToString(EGuidFormats::Digits)), 8);
    }

    UBlueprint* CreateTestBlueprint(const FString& Folder, const FString& Name, UClass* ParentClass)
    {
        UPackage* Package = CreatePackage(Folder + "/" + Name);
        UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(ParentClass, Package, FName(Name), BPTYPE_Normal);
        if (Blueprint)
        {
            IAssetRegistry::Get().AssetCreated(Blueprint);
        }
        return Blueprint;
    }

    void SaveAndScanAssets(const TArray<UObject*>& Assets)
    {
        TArray<FString> Files;
        for (UObject* Asset : Assets)
        {
            UPackage* Package = Asset->GetOutermost();
            FSavePackageArgs Args;
            UPackage::SavePackage(Package, Asset, nullptr, Args);
            Files.push_back(FPaths::ConvertRelativePathToFull(FPackageName::LongPackageNameToFilename(
                Package->GetName(), FPackageName::GetAssetPackageExtension())));
        }
        IAssetRegistry::Get().ScanFilesSynchronous(Files, true);
    }

    void MarkPackageClean(UObject* Object)
    {
        if (Object)
        {
            Object->GetOutermost()->SetDirtyFlag(false);
        }
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVIndexSearchSemanticTest, "Kivlane.IndexSearch.Semantic", Block6TestFlags)

bool FKIVIndexSearchSemanticTest::RunTest(const FString&)
{
    using namespace KIVBlock6Tests;
    AddExpectedMessagePlain("Failed to find object", ELogVerbosity::Warning, EAutomationExpectedMessageFlags::Contains, -1);
    KIVEditor::SetSemanticModelDirOverride(FString());
    // Without the shipped table nothing below can be checked: that is a skip, not a failure.
    if (!KIVEditor::IsSemanticModelAvailable())
    {
        MarkSkipped(NeedsModel);
        return true;
    }
    if (!IsEditorWithoutPlay())
    {
        AddError(NeedsEditor);
        return false;
    }
    TestEqual("256 dimensions", KIVEditor::SemanticModelDimensions(), 256);
    TArray<float> Zombie;
    TArray<float> Undead;
    TArray<float> Chest;
    KIVEditor::EmbedText("BP_EnemyZombie", Zombie);
    KIVEditor::EmbedText("undead", Undead);
    KIVEditor::EmbedText("treasure chest", Chest);
    TestTrue("undead is nearer a zombie than a chest",
             KIVEditor::DotProduct(Undead, Zombie) > KIVEditor::DotProduct(Undead, Chest));
    TArray<float> Nothing;
    TestFalse("No known word, no vector", KIVEditor::EmbedText("@@ ##", Nothing));

    const FString Id = ShortId();
    const FString Folder = "/Game/KivlaneTests/B6Sem_" + Id;
    TArray<FString> Names;
    TArray<UObject*> Assets;
    for (const auto& [Base, Description] : SemanticFixtures)
    {
        const FString Name = FString(Base) + "_" + Id;
        UBlueprint* Blueprint = CreateTestBlueprint(Folder, Name, AActor::StaticClass());
        if (!Blueprint)
        {
            continue;
        }
        Blueprint->BlueprintDescription = Description;
        Names.push_back(Name);
        Assets.push_back(Blueprint);
    }
    SaveAndScanAssets(Assets);
    const FString ZombieName = "BP_EnemyZombie_" + Id;

    const TSharedPtr<FJsonObject> Hybrid = SearchIndex("undead", "hybrid");
    TestEqual("hybrid answers in hybrid mode", Hybrid->GetStringField("mode"), FString("hybrid"));
    TestEqual("hybrid: the zombie comes first among the test assets for undead", RankAmongTestAssets(Hybrid, Names, ZombieName), 0);
    const TSharedPtr<FJsonObject> Model = SemanticOf(Hybrid);
    TestTrue("The answer describes the model",
             Model->GetBoolField("available") && Str::Contains(Model->GetStringField("license"), "Apache"));
    TestEqual("semantic: the potion comes first for medicine",
              RankAmongTestAssets(SearchIndex("medicine", "semantic"), Names, "BP_HealthPotion_" + Id), 0);
    TestEqual("keyword ranking alone does not find the zombie for undead",
              RankAmongTestAssets(SearchIndex("undead", "ranked"), Names, ZombieName), -1);
    const TSharedPtr<FJsonObject> Again = SemanticOf(SearchIndex("undead", "hybrid"));
    TestTrue("Incremental: nothing is embedded again when nothing changed",
             Again->GetNumberField("embedded") == 0 && Again->GetNumberField("cached") > 0);
    TestTrue("The vectors are kept in .kivlane/index/semantic.bin",
             IFileManager::Get().FileExists(FPaths::Combine(FPaths::ProjectDir(), ".kivlane/index/semantic.bin")));

    const FString NoModel = FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), "KivlaneTests/NoModel_" + Id));
    IFileManager::Get().MakeDirectory(NoModel, true);
    KIVEditor::SetSemanticModelDirOverride(NoModel);
    const TSharedPtr<FJsonObject> Missing = SearchIndex("monster", "hybrid");
    KIVEditor::SetSemanticModelDirOverride(FString());
    const TSharedPtr<FJsonObject> MissingModel = SemanticOf(Missing);
    TestEqual("Missing model: ranked mode", Missing->GetStringField("mode"), FString("ranked"));
    TestTrue("Missing model: available=false with a note",
             !MissingModel->GetBoolField("available") && Str::Contains(MissingModel->GetStringField("note"), "not available"));
    TestTrue("Missing model: keyword results still come (monster finds the enemy)",
             RankAmongTestAssets(Missing, Names, ZombieName) == 0);
    TestTrue("The model is back", KIVEditor::IsSemanticModelAvailable());

    // The fixtures go: packages, their files, and the registry's entries.
    TArray<UPackage*> Packages;
    for (UObject* Asset : Assets)
    {
        MarkPackageClean(Asset);
        Packages.push_back(Asset->GetOutermost());
    }
    FString Ignored;
    UPackageTools::UnloadPackages(Packages, Ignored);
    IFileManager::Get().DeleteDirectory(FPackageName::LongPackageNameToFilename(Folder), false, true);
    IAssetRegistry::Get().ScanPathsSynchronous({Folder}, true);
    IFileManager::Get().DeleteDirectory(NoModel, false, true);
    return true;
}

// The self-tests whose tools belong to subsystems not in this build: they are registered so the
// automation window lists them, and end skipped with the reason.
#define KIV_SKIPPED_BLOCK6_TEST(Class, Name, Reason) \
    IMPLEMENT_SIMPLE_AUTOMATION_TEST(Class, Name, Block6TestFlags) \
    bool Class::RunTest(const FString&) \
    { \
        MarkSkipped(Reason); \
        return true; \
    }

KIV_SKIPPED_BLOCK6_TEST(FKIVCodeExamplesTest, "Kivlane.CodeExamples",
                        "Skipped: kiv_code_examples is not available in this build of Kivlane.")
KIV_SKIPPED_BLOCK6_TEST(FKIVProjectMapTest, "Kivlane.ProjectMap",
                        "Skipped: kiv_project_map is not available in this build of Kivlane.")
KIV_SKIPPED_BLOCK6_TEST(FKIVWatchdogTest, "Kivlane.Watchdog",
                        "Skipped: the crash watchdog is not available in this build of Kivlane.")
KIV_SKIPPED_BLOCK6_TEST(FKIVBlock6ContractTest, "Kivlane.Block6.Contract",
                        "Skipped: the project map, code examples, gameplay tag and graph tools, the watchdog script and "
                        "the 30,522-token semantic table are not available in this build of Kivlane.")
KIV_SKIPPED_BLOCK6_TEST(FKIVCollapseToFunctionTest, "Kivlane.GraphEdit.CollapseToFunction",
                        "Skipped: kiv_blueprint_graph is not available in this build of Kivlane.")
KIV_SKIPPED_BLOCK6_TEST(FKIVTagRenameTest, "Kivlane.ProjectData.TagRename",
                        "Skipped: kiv_gameplay_tags is not available in this build of Kivlane.")
