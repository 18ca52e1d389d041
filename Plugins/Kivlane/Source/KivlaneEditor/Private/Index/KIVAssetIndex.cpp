#include "Index/KIVAssetIndex.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Index/KIVSearchDocument.h"
#include "Objects/AssetRegistry/AssetData.h"
#include "Objects/Packages/PackageName.h"

namespace
{
    constexpr int32 RecordVersion = 2;
    constexpr int32 MaxTagChars = 300;
    // Registry tags that say what an asset is for, copied into its record in this order.
    const char* const IndexedTags[] = {"BlueprintDescription", "BlueprintDisplayName", "BlueprintCategory",
                                       "ImplementedInterfaces", "NativeParentClass",   "RowStructure",
                                       "PrimaryAssetType",     "Skeleton",              "TargetSkeleton",
                                       "Parent"};

    struct FHeldIndex
    {
        TSharedPtr<FJsonObject> Index;
        // The file the index belongs to: an editor never changes project, but a test process does.
        FString Path;
    };

    FHeldIndex& Held()
    {
        static FHeldIndex State;
        return State;
    }

    TSharedPtr<FJsonObject>& HeldIndex()
    {
        return Held().Index;
    }

    bool IsCurrent(const TSharedPtr<FJsonObject>& Record, const FString& Modified)
    {
        FString Stored;
        double Version = 0;
        return Record && Record->TryGetStringField("modified", Stored) && Str::EqualsIgnoreCase(Stored, Modified) &&
               Record->TryGetNumberField("v", Version) && Version == RecordVersion;
    }

    TSharedPtr<FJsonObject> CopiedTags(const FAssetData& Asset)
    {
        auto Tags = MakeShared<FJsonObject>();
        for (const char* Tag : IndexedTags)
        {
            FString Value;
            if (Asset.GetTagValue(FName(Tag), Value) && !Value.empty() && !Str::EqualsIgnoreCase(Value, "None"))
            {
                Tags->SetStringField(Tag, Str::Left(Value, MaxTagChars));
            }
        }
        return Tags;
    }
}

namespace KIVEditor
{
    void LoadAssetIndex()
    {
        FHeldIndex& State = Held();
        const FString Path = AssetIndexPath();
        if (State.Index && State.Path == Path)
        {
            return;
        }
        State.Path = Path;
        State.Index = LoadJsonFile(Path);
        if (!State.Index)
        {
            State.Index = MakeShared<FJsonObject>();
        }
        ClearSearchDocumentCache();
    }

    const TSharedPtr<FJsonObject>& CurrentAssetIndex()
    {
        return HeldIndex();
    }

    void ResetAssetIndex()
    {
        Held().Index = MakeShared<FJsonObject>();
        Held().Path = AssetIndexPath();
    }

    bool SaveAssetIndex()
    {
        return HeldIndex() && SaveJsonFile(AssetIndexPath(), HeldIndex());
    }

    FString AssetIndexPath()
    {
        return FPaths::Combine(FPaths::ProjectDir(), ".kivlane/index/assets.json");
    }

    FString PackageFileTimeStamp(const FString& PackageName)
    {
        FString File;
        if (!FPackageName::DoesPackageExist(PackageName, &File))
        {
            return FDateTime().ToIso8601();
        }
        return IFileManager::Get().GetTimeStamp(File).ToIso8601();
    }

    FString AssetFolderOfKey(const FString& Key)
    {
        const FString Folder = FPackageName::GetLongPackagePath(FPackageName::ObjectPathToPackageName(Key));
        return Str::StartsWith(Folder, "/Game") ? Str::RightChop(Folder, 5) : Folder;
    }

    bool UpdateAssetRecord(const FAssetData& Asset)
    {
        const TSharedPtr<FJsonObject>& Index = HeldIndex();
        const FString Key = Asset.GetObjectPathString();
        const FString Modified = PackageFileTimeStamp(Asset.PackageName.ToString());
        const TSharedPtr<FJsonValue> Existing = Index->TryGetField(Key);
        TSharedPtr<FJsonObject> Record = Existing ? Existing->AsObject() : nullptr;
        if (IsCurrent(Record, Modified))
        {
            return false;
        }
        if (!Record)
        {
            Record = MakeShared<FJsonObject>();
        }
        Record->SetStringField("name", Asset.AssetName.ToString());
        Record->SetStringField("class", Asset.AssetClassPath.ToString());
        Record->SetStringField("modified", Modified);
        Record->SetNumberField("v", RecordVersion);
        Record->SetStringField("parent", Asset.GetTagValueRef(FName("ParentClass")));
        const TSharedPtr<FJsonObject> Tags = CopiedTags(Asset);
        if (Tags->Values.empty())
        {
            Record->RemoveField("tags");
        }
        else
        {
            Record->SetObjectField("tags", Tags);
        }
        Index->SetObjectField(Key, Record);
        return true;
    }
}
