/*
 * Dispatches each asset tool call by name and applies the rules the family shares.
 * ExecuteAssetTool refuses every call when the catalogue is empty, and sends catalog, create and
 * import calls to their own handlers. Every other call has its asset and optional subobject
 * resolved through ResolveAsset. Inspect records both paths in the session-wide InspectedObjects
 * set and answers the inspection. Every other name goes through Change, which checks the profile,
 * the Blueprint pin types and that inspection, and then RunChangingTool picks edit, save, a
 * data-asset tool or an unbuilt-tool answer.
 */
#include "Assets/KIVAssetTools.h"

#include "Assets/KIVAssetCatalog.h"
#include "Assets/KIVAssetCatalogTools.h"
#include "Assets/KIVAssetInspectData.h"
#include "Assets/KIVAssetInspection.h"
#include "Assets/KIVAssetProfile.h"
#include "Assets/KIVAssetPropertyText.h"
#include "Assets/KIVDataAssetTools.h"
#include "Bridge/KIVSafety.h"
#include "Bridge/KIVToolArgs.h"
#include "Bridge/KIVToolCatalogue.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/Transactions/ScopedTransaction.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Placeholders/KIVToolFamilies.h"

namespace
{
    using FArgs = const TSharedPtr<FJsonObject>&;

    const char* const ToolFamily = "assets";
    const char* const CatalogMissing = "Bundled asset catalog missing; reinstall the plugin";
    const char* const OutsideGame = "Asset must be under /Game/";
    const char* const AssetNotFound = "Asset not found";
    const char* const NotInCatalog = "Asset class is not in the catalog";
    const char* const BadSubobject = "object must be a persistent owned subobject of this asset; inspect first";
    const char* const InspectFirst = "Inspect this asset before editing/saving";
    const char* const InspectTargetFirst = "Inspect the target subobject before editing it";
    const char* const UnknownOperation = "Unknown asset operation";
    const char* const CompileBeforeSave = "Compile Blueprint successfully before saving";
    const char* const SaveFailed = "Package save failed";

    // The editor's inspected-object set: lives as long as the module, never saved.
    TCaseInsensitiveSet& InspectedObjects()
    {
        // The set is a function-local static, so it is created on the first call and shared by
        // every later tool call.
        static TCaseInsensitiveSet Paths;
        return Paths;
    }

    FString Arg(FArgs Arguments, std::string_view Key)
    {
        return KIVEditor::GetJsonStringOr(Arguments, Key, FString());
    }

    struct FAssetCall
    {
        // Asset is the loaded top-level asset; Target is the object an edit applies to, and it
        // equals Asset when no "object" is given.
        UObject* Asset = nullptr;
        UObject* Target = nullptr;
    };

    // The asset and the object the call names, or the refusal.
    bool ResolveAsset(FArgs Arguments, FAssetCall& Out, FString& OutRefusal)
    {
        const FString Path = Arg(Arguments, "asset");
        // The prefix is checked before loading, so no path outside /Game/ is loaded.
        if (!Str::StartsWith(Path, "/Game/"))
        {
            OutRefusal = OutsideGame;
            return false;
        }
        Out.Asset = StaticLoadObject(UObject::StaticClass(), nullptr, Path);
        // A loaded object that is not an asset itself is reported the same as one that does not
        // exist.
        if (!Out.Asset || !Out.Asset->IsAsset())
        {
            OutRefusal = AssetNotFound;
            return false;
        }
        // Only catalogue classes pass here; whether the profile enables the class is checked later
        // in Change, so inspection also works on disabled types.
        if (!KIVEditor::FindCatalogEntryForObject(Out.Asset))
        {
            OutRefusal = NotInCatalog;
            return false;
        }
        const FString ObjectPath = Arg(Arguments, "object");
        if (ObjectPath.empty())
        {
            Out.Target = Out.Asset;
            return true;
        }
        Out.Target = StaticFindObject(UObject::StaticClass(), nullptr, ObjectPath);
        // The named object must lie inside Asset and must not be transient; StaticFindObject only
        // finds objects already in memory.
        if (!Out.Target || !Out.Target->IsIn(Out.Asset) || Out.Target->HasAnyFlags(RF_Transient))
        {
            OutRefusal = BadSubobject;
            return false;
        }
        return true;
    }

    FKIVToolResult Inspect(const FAssetCall& Call, FArgs Arguments)
    {
        // Both paths are marked, so a later edit of the target passes the target check in Edit as
        // well as the asset check in Change; with no "object" both calls mark the same path.
        KIVEditor::MarkAssetInspected(Call.Asset->GetPathName());
        KIVEditor::MarkAssetInspected(Call.Target->GetPathName());
        // Offset stays 0 when the arguments or the numeric "offset" field are absent.
        double Offset = 0;
        if (Arguments)
        {
            Arguments->TryGetNumberField("offset", Offset);
        }
        return KIVEditor::BuildJsonTextResult(KIVEditor::BuildInspectionAnswer(Call.Asset, Call.Target, Offset));
    }

    FKIVToolResult Edit(const FAssetCall& Call, FArgs Arguments)
    {
        // The target itself must have been inspected, not only its asset.
        if (!KIVEditor::WasAssetInspected(Call.Target->GetPathName()))
        {
            return KIVEditor::BuildToolErrorResult(InspectTargetFirst);
        }
        // The transaction wraps the property change so that one undo restores the previous value;
        // the Modify inside SetPropertyFromText records into it.
        const FScopedTransaction Transaction(NSLOCTEXT("Ostrelle", "EditAsset", "Ostrelle edit asset"));
        FString Refusal;
        if (!KIVEditor::SetPropertyFromText(Call.Target, Arg(Arguments, "property"), Arg(Arguments, "valueText"),
                                            false, Refusal))
        {
            return KIVEditor::BuildToolErrorResult(Refusal);
        }
        // Marking the package dirty makes the answer's "saved" false until kiv_asset_save
        // succeeds.
        Call.Asset->MarkPackageDirty();
        return KIVEditor::BuildJsonTextResult(KIVEditor::BuildAssetAnswerBase(Call.Asset));
    }

    FKIVToolResult Save(const FAssetCall& Call)
    {
        FString NotReady;
        // The reason from IsStructReady becomes the error text unchanged.
        if (!KIVEditor::IsStructReady(Call.Asset, NotReady))
        {
            return KIVEditor::BuildToolErrorResult(NotReady);
        }
        const UBlueprint* Blueprint = Cast<UBlueprint>(Call.Asset);
        // A Blueprint with uncompiled changes or a failed compile is refused.
        if (Blueprint && (Blueprint->Status == BS_Dirty || Blueprint->Status == BS_Error))
        {
            return KIVEditor::BuildToolErrorResult(CompileBeforeSave);
        }
        UPackage* Package = Call.Asset->GetOutermost();
        // The file name comes from the package's long name plus the asset package extension.
        const FString Filename =
            FPackageName::LongPackageNameToFilename(Package->GetName(), FPackageName::GetAssetPackageExtension());
        // The asset is passed as the package's base object, with default save arguments.
        if (!UPackage::SavePackage(Package, Call.Asset, Filename.c_str(), FSavePackageArgs()))
        {
            return KIVEditor::BuildToolErrorResult(SaveFailed);
        }
        return KIVEditor::BuildJsonTextResult(KIVEditor::BuildAssetAnswerBase(Call.Asset));
    }

    // Tools of the family whose operations are not in this build, with the family that will serve them.
    struct FUnbuiltTool
    {
        const char* Name;
        const char* Family;
    };

    // These names are answered with UnavailableToolResult only after Change's gates have passed,
    // so they still need a resolved, enabled and inspected asset.
    const FUnbuiltTool UnbuiltTools[] = {
        {"kiv_asset_material", "material tool"},
        {"kiv_asset_widget", "widget tool"},
    };

    // A family operation's answer: the asset after the change, with the operation's data.
    FKIVToolResult RunDataAssetTool(const FString& Name, const FAssetCall& Call, FArgs Arguments)
    {
        FString Refusal;
        TSharedPtr<FJsonObject> Data = KIVEditor::ExecuteDataAssetTool(Name, Call.Asset, Arguments, Refusal);
        if (!Data)
        {
            return KIVEditor::BuildToolErrorResult(Refusal);
        }
        TSharedPtr<FJsonObject> Answer = KIVEditor::BuildAssetAnswerBase(Call.Asset);
        Answer->SetObjectField("data", std::move(Data));
        return KIVEditor::BuildJsonTextResult(Answer);
    }

    FKIVToolResult RunChangingTool(const FString& Name, const FAssetCall& Call, FArgs Arguments)
    {
        // The order is edit, save, data-asset tools, unbuilt tools, and then the generic
        // unknown-operation refusal.
        if (KIVEditor::IsToolNameIn(Name, {"kiv_asset_edit"}))
        {
            return Edit(Call, Arguments);
        }
        if (KIVEditor::IsToolNameIn(Name, {"kiv_asset_save"}))
        {
            return Save(Call);
        }
        if (KIVEditor::IsDataAssetToolName(Name))
        {
            return RunDataAssetTool(Name, Call, Arguments);
        }
        for (const FUnbuiltTool& Tool : UnbuiltTools)
        {
            if (Str::EqualsIgnoreCase(Tool.Name, Name))
            {
                return KIVEditor::UnavailableToolResult(Name, Tool.Family);
            }
        }
        return KIVEditor::BuildToolErrorResult(UnknownOperation);
    }

    FKIVToolResult Change(const FString& Name, const FAssetCall& Call, FArgs Arguments)
    {
        FString Refusal;
        // The profile gate comes first, then the Blueprint pin-type preflight, then the inspection
        // check; each refusal returns before anything is changed.
        if (!KIVEditor::IsAssetClassEnabled(Call.Asset, Refusal))
        {
            return KIVEditor::BuildToolErrorResult(Refusal);
        }
        const UBlueprint* Blueprint = Cast<UBlueprint>(Call.Asset);
        if (Blueprint && !KIVEditor::PreflightBlueprintPinTypes(Blueprint, Refusal))
        {
            return KIVEditor::BuildToolErrorResult(Refusal);
        }
        if (!KIVEditor::WasAssetInspected(Call.Asset->GetPathName()))
        {
            return KIVEditor::BuildToolErrorResult(InspectFirst);
        }
        return RunChangingTool(Name, Call, Arguments);
    }
}

namespace KIVEditor
{
    FKIVToolResult ExecuteAssetTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments)
    {
        // An empty catalogue refuses every tool of the family, the catalogue listing included.
        if (GetAssetCatalog().empty())
        {
            return BuildToolErrorResult(CatalogMissing);
        }
        // Catalog, create and import take no existing asset, so they are dispatched before
        // ResolveAsset.
        if (IsToolNameIn(Name, {"kiv_asset_catalog"}))
        {
            return ExecuteAssetCatalogTool(Arguments);
        }
        if (IsToolNameIn(Name, {"kiv_asset_create"}))
        {
            return ExecuteAssetCreateTool(Arguments);
        }
        if (IsToolNameIn(Name, {"kiv_asset_import"}))
        {
            return ExecuteAssetImportTool(Arguments);
        }
        FAssetCall Call;
        FString Refusal;
        if (!ResolveAsset(Arguments, Call, Refusal))
        {
            return BuildToolErrorResult(Refusal);
        }
        // Any name other than inspect, known or not, goes through Change, so an unknown name is
        // refused only after the asset has passed all the gates.
        return IsToolNameIn(Name, {"kiv_asset_inspect"}) ? Inspect(Call, Arguments) : Change(Name, Call, Arguments);
    }

    void AppendAssetTools(FJsonArray& Tools)
    {
        KIVToolCatalogue::AppendFamily(Tools, ToolFamily);
    }

    TSharedPtr<FJsonObject> BuildAssetAnswerBase(const UObject* Object)
    {
        auto Answer = MakeShared<FJsonObject>();
        Answer->SetStringField("asset", Object->GetPathName());
        Answer->SetStringField("class", Object->GetClass()->GetPathName());
        // "saved" is true when the package holding the object has no unsaved changes.
        Answer->SetBoolField("saved", !Object->GetOutermost()->IsDirty());
        return Answer;
    }

    FKIVToolResult BuildJsonTextResult(const TSharedPtr<FJsonObject>& Answer)
    {
        auto Item = MakeShared<FJsonObject>();
        Item->SetStringField("type", "text");
        Item->SetStringField("text", JsonToPrettyString(Answer));
        auto Result = MakeShared<FJsonObject>();
        // "content" holds a single text item with the pretty-printed answer.
        Result->SetArrayField("content", {MakeShared<FJsonValueObject>(Item)});
        return Result;
    }

    void MarkAssetInspected(const FString& ObjectPath)
    {
        InspectedObjects().insert(ObjectPath);
    }

    bool WasAssetInspected(const FString& ObjectPath)
    {
        return InspectedObjects().contains(ObjectPath);
    }
}
