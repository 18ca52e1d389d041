#include "Assets/KIVAssetCatalogTools.h"

#include "Assets/KIVAssetCatalog.h"
#include "Assets/KIVAssetImportSource.h"
#include "Assets/KIVAssetProfile.h"
#include "Assets/KIVAssetPropertyText.h"
#include "Assets/KIVAssetTools.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Text/Str.h"
#include "Editor/AssetTools/AssetImportTask.h"
#include "Editor/AssetTools/AssetTools.h"
#include "Editor/AssetTools/Factory.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/Transactions/ScopedTransaction.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

#include <algorithm>

namespace
{
    using FArgs = const TSharedPtr<FJsonObject>&;

    const char* const InvalidProfile = "Invalid project profile";
    const char* const UnknownType = "Unknown catalog type";
    const char* const ClassUnavailable =
        "Class unavailable in this Editor. Enable its dependency plugin and restart, or inspect the catalog notes.";
    const char* const BadNewPackage = "Use a new /Game/... package path without an object suffix";
    const char* const DestinationExists = "Destination already exists; inspect/edit it or choose another path";
    const char* const TemplateRoot = "Template must be a project or Engine asset";
    const char* const TemplateClass = "Template must match the requested asset class";
    const char* const TemplateFailed = "Template duplication failed";
    const char* const FactoryUnavailable = "Factory is not available for this type/operation; discover it in kiv_asset_catalog";
    const char* const FactoryFirst = "Select a factory before supplying factoryProperties";
    const char* const NoCreationFactory =
        "Select a discovered creation factory, or supply a compatible template/import source";
    const char* const FactoryRejected =
        "Factory rejected creation. Inspect its required skeleton/row structure/parent/template properties.";
    const char* const BadDestination = "Import destination must be a new /Game/... folder";
    const char* const BadSource = "Import requires an existing absolute source filename";
    const char* const DestinationNotEmpty = "Import into a new empty folder to preserve existing assets";
    const char* const NothingImported = "Import produced no assets. Inspect Editor logs and source/factory settings.";

    FString Arg(FArgs Arguments, std::string_view Key)
    {
        return KIVEditor::GetJsonStringOr(Arguments, Key, FString());
    }

    // Keeps an object of this call from garbage collection until the call ends.
    class FCallRoot
    {
    public:
        explicit FCallRoot(UObject* InObject) : Object(InObject)
        {
            if (Object)
            {
                Object->AddToRoot();
            }
        }
        ~FCallRoot()
        {
            if (Object)
            {
                Object->RemoveFromRoot();
            }
        }
        FCallRoot(const FCallRoot&) = delete;
        FCallRoot& operator=(const FCallRoot&) = delete;

    private:
        UObject* Object;
    };

    const UFactory* DefaultFactory(const UClass* FactoryClass)
    {
        return FactoryClass->GetDefaultObject<UFactory>();
    }

    TSharedPtr<FJsonObject> FactoryRecord(const UClass* FactoryClass, bool bWithProperties)
    {
        const UFactory* Default = DefaultFactory(FactoryClass);
        auto Record = MakeShared<FJsonObject>();
        Record->SetStringField("class", FactoryClass->GetPathName());
        Record->SetBoolField("canCreate", Default->CanCreateNew());
        if (bWithProperties)
        {
            Record->SetArrayField("properties", KIVEditor::ListEditableProperties(Default, 0, true));
        }
        return Record;
    }

    TSharedPtr<FJsonObject> ListedEntry(const FKIVAssetCatalogEntry& Entry, bool bWithProperties)
    {
        auto Listed = MakeShared<FJsonObject>(*Entry);
        const UClass* Class = KIVEditor::FindCatalogClass(Entry);
        FString Ignored;
        Listed->SetBoolField("available", Class != nullptr);
        Listed->SetBoolField("enabled", KIVEditor::IsAssetTypeEnabled(KIVEditor::GetJsonStringOr(Entry, "id", FString()), Ignored));
        FJsonArray Factories;
        for (const UClass* Factory : KIVEditor::ListFactoriesForClass(Class, false))
        {
            Factories.push_back(MakeShared<FJsonValueObject>(FactoryRecord(Factory, bWithProperties)));
        }
        Listed->SetArrayField("factories", std::move(Factories));
        return Listed;
    }

    // A new /Game/ long package name, the form both creation and import destinations take.
    bool IsNewGamePackageName(const FString& Name)
    {
        return Str::StartsWith(Name, "/Game/") && FPackageName::IsValidLongPackageName(Name) && !Str::Contains(Name, ".");
    }

    // The type, its class and the profile's checks shared by creation and import.
    struct FTypeCheck
    {
        FKIVAssetCatalogEntry Entry;
        UClass* Class = nullptr;
    };

    bool CheckType(FArgs Arguments, FTypeCheck& Out, FString& OutRefusal)
    {
        Out.Entry = KIVEditor::FindCatalogEntryById(Arg(Arguments, "type"));
        if (!Out.Entry)
        {
            OutRefusal = UnknownType;
            return false;
        }
        if (!KIVEditor::IsAssetTypeEnabled(KIVEditor::GetJsonStringOr(Out.Entry, "id", FString()), OutRefusal))
        {
            return false;
        }
        Out.Class = KIVEditor::FindCatalogClass(Out.Entry);
        if (!Out.Class)
        {
            OutRefusal = ClassUnavailable;
            return false;
        }
        return !Out.Class->IsChildOf(UBlueprint::StaticClass()) || KIVEditor::IsBlueprintEditingEnabled(OutRefusal);
    }

    // The factory the call selects (null: none, not a refusal), set up with factoryProperties.
    bool SelectFactory(FArgs Arguments, const UClass* AssetClass, bool bCreate, UFactory*& OutFactory, FString& OutRefusal)
    {
        OutFactory = nullptr;
        const TArray<UClass*> Candidates = KIVEditor::ListFactoriesForClass(AssetClass, bCreate);
        const FString Requested = Arg(Arguments, "factory");
        const UClass* Chosen = nullptr;
        if (!Requested.empty())
        {
            const auto Found = std::find_if(Candidates.begin(), Candidates.end(), [&Requested](const UClass* Class) {
                return Str::EqualsIgnoreCase(Class->GetPathName(), Requested);
            });
            if (Found == Candidates.end())
            {
                OutRefusal = FactoryUnavailable;
                return false;
            }
            Chosen = *Found;
        }
        else if (bCreate && Candidates.size() == 1)
        {
            Chosen = Candidates[0];
        }
        else
        {
            const bool bPropertiesGiven = Arguments && Arguments->HasField("factoryProperties");
            OutRefusal = bPropertiesGiven ? FactoryFirst : FString();
            return !bPropertiesGiven;
        }
        OutFactory = NewObject<UFactory>(GetTransientPackage(), const_cast<UClass*>(Chosen));
        return KIVEditor::ApplyFactoryProperties(OutFactory, Arguments, OutRefusal);
    }

    IAssetTools& AssetTools()
    {
        return FModuleManager::LoadModuleChecked<FAssetToolsModule>(FAssetToolsModule::ModuleName).Get();
    }

    FKIVToolResult AnswerNewAsset(UObject* Asset)
    {
        Asset->MarkPackageDirty();
        KIVEditor::MarkAssetInspected(Asset->GetPathName());
        return KIVEditor::BuildJsonTextResult(KIVEditor::BuildAssetAnswerBase(Asset));
    }

    FKIVToolResult DuplicateTemplate(FArgs Arguments, const FTypeCheck& Type, const FString& Package)
    {
        const FString TemplatePath = Arg(Arguments, "template");
        if (!Str::StartsWith(TemplatePath, "/Game/") && !Str::StartsWith(TemplatePath, "/Engine/"))
        {
            return KIVEditor::BuildToolErrorResult(TemplateRoot);
        }
        UObject* Template = StaticLoadObject(UObject::StaticClass(), nullptr, TemplatePath);
        if (!Template || !Template->IsA(Type.Class))
        {
            return KIVEditor::BuildToolErrorResult(TemplateClass);
        }
        FString Refusal;
        if (!KIVEditor::IsAssetClassEnabled(Template, Refusal))
        {
            return KIVEditor::BuildToolErrorResult(Refusal);
        }
        UObject* Copy = AssetTools().DuplicateAsset(FPackageName::GetLongPackageAssetName(Package),
                                                    FPackageName::GetLongPackagePath(Package), Template);
        return Copy ? AnswerNewAsset(Copy) : KIVEditor::BuildToolErrorResult(TemplateFailed);
    }

    bool IsDestinationEmpty(const FString& Destination)
    {
        TArray<FAssetData> Assets;
        IAssetRegistry::Get().GetAssetsByPath(FName(Destination), Assets, true);
        return Assets.empty() && !FPaths::DirectoryExists(FPackageName::LongPackageNameToFilename(Destination));
    }

    TSharedPtr<FJsonObject> ImportedRecord(UObject* Object)
    {
        TSharedPtr<FJsonObject> Record = KIVEditor::BuildAssetAnswerBase(Object);
        FString Ignored;
        Record->SetBoolField("selected", KIVEditor::IsAssetClassEnabled(Object, Ignored));
        KIVEditor::MarkAssetInspected(Object->GetPathName());
        return Record;
    }
}

namespace KIVEditor
{
    TArray<UClass*> ListFactoriesForClass(const UClass* AssetClass, bool bCreationOnly)
    {
        TArray<UClass*> Factories;
        if (!AssetClass)
        {
            return Factories;
        }
        TArray<UClass*> Classes;
        GetDerivedClasses(UFactory::StaticClass(), Classes);
        for (UClass* Class : Classes)
        {
            if (Class->HasAnyClassFlags(CLASS_Abstract | CLASS_Deprecated))
            {
                continue;
            }
            const UClass* Supported = DefaultFactory(Class)->GetSupportedClass();
            if (Supported && AssetClass->IsChildOf(Supported) && (!bCreationOnly || DefaultFactory(Class)->CanCreateNew()))
            {
                Factories.push_back(Class);
            }
        }
        std::sort(Factories.begin(), Factories.end(), [AssetClass](const UClass* A, const UClass* B) {
            const bool bExactA = DefaultFactory(A)->GetSupportedClass() == AssetClass;
            const bool bExactB = DefaultFactory(B)->GetSupportedClass() == AssetClass;
            return bExactA != bExactB ? bExactA : Str::CompareIgnoreCase(A->GetPathName(), B->GetPathName()) < 0;
        });
        return Factories;
    }

    FKIVToolResult ExecuteAssetCatalogTool(const TSharedPtr<FJsonObject>& Arguments)
    {
        auto Answer = MakeShared<FJsonObject>();
        if (const FKIVAssetProfile Profile = LoadAssetProfile())
        {
            Answer->SetObjectField("profile", Profile);
        }
        else
        {
            Answer->SetStringField("profileError", InvalidProfile);
        }
        const FString Type = Arg(Arguments, "type");
        FJsonArray Types;
        for (const FKIVAssetCatalogEntry& Entry : GetAssetCatalog())
        {
            if (Type.empty() || Str::EqualsIgnoreCase(Type, GetJsonStringOr(Entry, "id", FString())))
            {
                Types.push_back(MakeShared<FJsonValueObject>(ListedEntry(Entry, !Type.empty())));
            }
        }
        Answer->SetArrayField("types", std::move(Types));
        return BuildJsonTextResult(Answer);
    }

    FKIVToolResult ExecuteAssetCreateTool(const TSharedPtr<FJsonObject>& Arguments)
    {
        FTypeCheck Type;
        FString Refusal;
        if (!CheckType(Arguments, Type, Refusal))
        {
            return BuildToolErrorResult(Refusal);
        }
        const FString Package = Arg(Arguments, "asset");
        if (!IsNewGamePackageName(Package))
        {
            return BuildToolErrorResult(BadNewPackage);
        }
        if (FindPackage(nullptr, Package) || FPackageName::DoesPackageExist(Package))
        {
            return BuildToolErrorResult(DestinationExists);
        }
        AssetTools();
        if (!Arg(Arguments, "template").empty())
        {
            return DuplicateTemplate(Arguments, Type, Package);
        }
        UFactory* Factory = nullptr;
        const bool bSelected = SelectFactory(Arguments, Type.Class, true, Factory, Refusal);
        const FCallRoot FactoryRoot(Factory);
        if (!bSelected || !Factory)
        {
            return BuildToolErrorResult(bSelected ? NoCreationFactory : Refusal);
        }
        const FScopedTransaction Transaction(NSLOCTEXT("Ostrelle", "CreateAsset", "Ostrelle create asset"));
        UObject* Asset = AssetTools().CreateAsset(FPackageName::GetLongPackageAssetName(Package),
                                                  FPackageName::GetLongPackagePath(Package), Type.Class, Factory,
                                                  FName("Ostrelle"));
        return Asset ? AnswerNewAsset(Asset) : BuildToolErrorResult(FactoryRejected);
    }

    FKIVToolResult ExecuteAssetImportTool(const TSharedPtr<FJsonObject>& Arguments)
    {
        FTypeCheck Type;
        FString Refusal;
        if (!CheckType(Arguments, Type, Refusal))
        {
            return BuildToolErrorResult(Refusal);
        }
        AssetTools();
        UFactory* Factory = nullptr;
        const bool bSelected = SelectFactory(Arguments, Type.Class, false, Factory, Refusal);
        const FCallRoot FactoryRoot(Factory);
        if (!bSelected)
        {
            return BuildToolErrorResult(Refusal);
        }
        const FString Destination = Arg(Arguments, "destination");
        if (!IsNewGamePackageName(Destination))
        {
            return BuildToolErrorResult(BadDestination);
        }
        const FString Filename = Arg(Arguments, "filename");
        if (Filename.empty() || FPaths::IsRelative(Filename) || !FPaths::FileExists(Filename))
        {
            return BuildToolErrorResult(BadSource);
        }
        if (!IsAllowedImportSource(Filename, Refusal))
        {
            return BuildToolErrorResult(Refusal);
        }
        if (!IsDestinationEmpty(Destination))
        {
            return BuildToolErrorResult(DestinationNotEmpty);
        }
        UAssetImportTask* Task = NewObject<UAssetImportTask>(GetTransientPackage());
        const FCallRoot TaskRoot(Task);
        Task->Filename = Filename;
        Task->DestinationPath = Destination;
        Task->bAutomated = true;
        Task->Factory = Factory;
        AssetTools().ImportAssetTasks({Task});
        const TArray<UObject*> Produced = Task->GetObjects();
        if (Produced.empty())
        {
            return BuildToolErrorResult(NothingImported);
        }
        FJsonArray Assets;
        bool bRequestedType = false;
        for (UObject* Object : Produced)
        {
            Assets.push_back(MakeShared<FJsonValueObject>(ImportedRecord(Object)));
            bRequestedType = bRequestedType || Object->IsA(Type.Class);
        }
        auto Answer = MakeShared<FJsonObject>();
        Answer->SetArrayField("assets", std::move(Assets));
        Answer->SetBoolField("requestedTypeProduced", bRequestedType);
        Answer->SetBoolField("saved", false);
        return BuildJsonTextResult(Answer);
    }
}
