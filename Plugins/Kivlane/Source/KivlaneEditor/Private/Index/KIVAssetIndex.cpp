/*
 * Holds the project's asset index (.kivlane/index/assets.json) in memory as one JSON object, whose
 * members map each asset's object path to a record of name, class, file time stamp, parent and
 * chosen registry tags. A side map from key to member position makes lookups fast, and it is
 * rebuilt whenever its size or the key at a looked-up position disagrees with the object. Every
 * write notes its key for the change feed. Generation counts replacements of the held object, and
 * KeysRevision counts changes to the key set.
 */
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

#include <utility>

namespace
{
    // Raising this makes IsCurrent refuse every stored record, so all of them are rewritten on the
    // next update.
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
        // Key -> position in Index->Values. The object's own lookup walks every member, which made a
        // lookup per asset quadratic at ten thousand assets.
        TCaseInsensitiveMap<size_t> Positions;
        // Generation rises when the held object is replaced by a load or reset. KeysRevision rises
        // then too, and also when members are added or removed through this file.
        uint64 Generation = 0;
        uint64 KeysRevision = 0;
        TCaseInsensitiveSet WrittenKeys;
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

    void MapPositions(FHeldIndex& State)
    {
        State.Positions.clear();
        if (!State.Index)
        {
            return;
        }
        State.Positions.reserve(State.Index->Values.size());
        for (size_t Position = 0; Position < State.Index->Values.size(); ++Position)
        {
            State.Positions.emplace(State.Index->Values[Position].Key, Position);
        }
    }

    // The member position of Key, or the member count when missing. A member added or removed past
    // SetAssetRecord / RemoveAssetRecordsNotIn leaves the map stale; it is made again when its size or the
    // key at the mapped position says so.
    size_t PositionOf(const FString& Key)
    {
        FHeldIndex& State = Held();
        const TArray<FJsonMember>& Members = State.Index->Values;
        const auto MappedPosition = [&State, &Members, &Key]
        {
            const auto Found = State.Positions.find(Key);
            return Found == State.Positions.end() ? Members.size() : Found->second;
        };
        // A size mismatch is a sure sign of changes made directly on the object, so the map is
        // rebuilt before any entry is trusted.
        if (State.Positions.size() != Members.size())
        {
            MapPositions(State);
        }
        const size_t Position = MappedPosition();
        // A found position is used only if the member there still has Key; otherwise the map is
        // rebuilt and the lookup runs again.
        if (Position == Members.size() || (Position < Members.size() && Str::EqualsIgnoreCase(Members[Position].Key, Key)))
        {
            return Position;
        }
        MapPositions(State);
        return MappedPosition();
    }

    template <typename FPredicate>
    int32 RemoveRecordsWhere(FPredicate&& ShouldRemove)
    {
        FHeldIndex& State = Held();
        TArray<FJsonMember>& Members = State.Index->Values;
        const size_t Before = Members.size();
        // Removed keys are noted as written, so the change feed revisits their packages.
        std::erase_if(Members, [&State, &ShouldRemove](const FJsonMember& Member)
        {
            const bool bRemoved = ShouldRemove(Member.Key);
            if (bRemoved)
            {
                State.WrittenKeys.insert(Member.Key);
            }
            return bRemoved;
        });
        if (Members.size() != Before)
        {
            // Erasing shifts the later members, so every stored position has to be rebuilt.
            MapPositions(State);
            ++State.KeysRevision;
        }
        return static_cast<int32>(Before - Members.size());
    }

    bool IsCurrent(const TSharedPtr<FJsonObject>& Record, const FString& Modified)
    {
        FString Stored;
        double Version = 0;
        // A record is current only when both the time stamp (compared ignoring case) and the
        // record version match; a null record is never current.
        return Record && Record->TryGetStringField("modified", Stored) && Str::EqualsIgnoreCase(Stored, Modified) &&
               Record->TryGetNumberField("v", Version) && Version == RecordVersion;
    }

    TSharedPtr<FJsonObject> CopiedTags(const FAssetData& Asset)
    {
        auto Tags = MakeShared<FJsonObject>();
        for (const char* Tag : IndexedTags)
        {
            FString Value;
            // Empty values and the text "None" are left out, so an asset lacking every tag gets an
            // empty tags object. Each kept value is cut to MaxTagChars characters.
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
        // The file is read only once per path, so a second call for the same project keeps the
        // index in memory along with any unsaved edits.
        if (State.Index && State.Path == Path)
        {
            return;
        }
        State.Path = Path;
        State.Index = LoadJsonFile(Path);
        if (!State.Index)
        {
            // When nothing loads, an empty index is held.
            State.Index = MakeShared<FJsonObject>();
        }
        MapPositions(State);
        ++State.Generation;
        ++State.KeysRevision;
        ClearSearchDocumentCache();
    }

    const TSharedPtr<FJsonObject>& CurrentAssetIndex()
    {
        return HeldIndex();
    }

    void ResetAssetIndex()
    {
        // Replaces the index in memory only; nothing is written until SaveAssetIndex.
        Held().Index = MakeShared<FJsonObject>();
        Held().Path = AssetIndexPath();
        Held().Positions.clear();
        ++Held().Generation;
        ++Held().KeysRevision;
    }

    TSharedPtr<FJsonObject> FindAssetRecord(const FString& Key)
    {
        if (!HeldIndex())
        {
            return nullptr;
        }
        const size_t Position = PositionOf(Key);
        const TArray<FJsonMember>& Members = HeldIndex()->Values;
        return Position < Members.size() && Members[Position].Value ? Members[Position].Value->AsObject() : nullptr;
    }

    void SetAssetRecord(const FString& Key, const TSharedPtr<FJsonObject>& Record)
    {
        // Needs a held index, so LoadAssetIndex or ResetAssetIndex must run first.
        TArray<FJsonMember>& Members = HeldIndex()->Values;
        const size_t Position = PositionOf(Key);
        Held().WrittenKeys.insert(Key);
        if (Position < Members.size())
        {
            // Overwriting keeps the member's position and the key set, so KeysRevision does not
            // change.
            Members[Position].Value = MakeShared<FJsonValueObject>(Record);
            return;
        }
        Members.push_back({Key, MakeShared<FJsonValueObject>(Record)});
        // Position was the member count before the push, which is the index of the new member.
        Held().Positions.emplace(Key, Position);
        ++Held().KeysRevision;
    }

    int32 RemoveAssetRecordsNotIn(const TCaseInsensitiveSet& Keys)
    {
        // An empty Keys set removes every record.
        return RemoveRecordsWhere([&Keys](const FString& Key) { return !Keys.contains(Key); });
    }

    int32 RemoveAssetRecords(const TCaseInsensitiveSet& Keys)
    {
        // An empty Keys set returns 0 at once and leaves the map and the revision untouched.
        return Keys.empty() ? 0 : RemoveRecordsWhere([&Keys](const FString& Key) { return Keys.contains(Key); });
    }

    bool SaveAssetIndex()
    {
        // False when no index is held; otherwise the result of writing it.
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
            // A package with no file gets the text of a default FDateTime, so its records count as
            // changed once the file appears.
            return FDateTime().ToIso8601();
        }
        return IFileManager::Get().GetTimeStamp(File).ToIso8601();
    }

    uint64 AssetIndexGeneration()
    {
        return Held().Generation;
    }

    uint64 AssetIndexKeysRevision()
    {
        return Held().KeysRevision;
    }

    TCaseInsensitiveSet TakeWrittenAssetKeys()
    {
        return std::exchange(Held().WrittenKeys, TCaseInsensitiveSet());
    }

    FString AssetFolderOfKey(const FString& Key)
    {
        const FString Folder = FPackageName::GetLongPackagePath(FPackageName::ObjectPathToPackageName(Key));
        // Drops a leading "/Game": "/Game/UI/Menu.Menu" gives "/UI", while "/Engine/X/Y.Y" stays
        // "/Engine/X".
        return Str::StartsWith(Folder, "/Game") ? Str::RightChop(Folder, 5) : Folder;
    }

    bool UpdateAssetRecord(const FAssetData& Asset)
    {
        const FString Key = Asset.GetObjectPathString();
        const FString Modified = PackageFileTimeStamp(Asset.PackageName.ToString());
        TSharedPtr<FJsonObject> Record = FindAssetRecord(Key);
        if (IsCurrent(Record, Modified))
        {
            // False means the record was already current, and nothing was written or noted.
            return false;
        }
        if (!Record)
        {
            // Fields of a found record that are not set below are kept.
            Record = MakeShared<FJsonObject>();
        }
        Record->SetStringField("name", Asset.AssetName.ToString());
        Record->SetStringField("class", Asset.AssetClassPath.ToString());
        Record->SetStringField("modified", Modified);
        Record->SetNumberField("v", RecordVersion);
        Record->SetStringField("parent", Asset.GetTagValueRef(FName("ParentClass")));
        const TSharedPtr<FJsonObject> Tags = CopiedTags(Asset);
        // Removing "tags" when none apply keeps a reused record from holding stale tags.
        if (Tags->Values.empty())
        {
            Record->RemoveField("tags");
        }
        else
        {
            Record->SetObjectField("tags", Tags);
        }
        SetAssetRecord(Key, Record);
        return true;
    }
}
