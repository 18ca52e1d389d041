#include "Context/KIVChangeReport.h"

#include "Context/KIVAssetSnapshot.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/UObject/ObjectGlobals.h"

#include <algorithm>

namespace
{
    // The Blueprint in memory at "<package>.<short name>"; nothing is loaded for the report.
    UBlueprint* LoadedBlueprint(const FString& Package)
    {
        UObject* Found = StaticFindObject(nullptr, nullptr, Package + "." + FPackageName::GetShortName(Package));
        return Found && Found->IsA<UBlueprint>() ? static_cast<UBlueprint*>(Found) : nullptr;
    }
}

namespace KIVEditor
{
    TSharedPtr<FJsonObject> BuildChangeReport(const TArray<FKIVAssetSnapshot>& Snapshots,
                                              const TArray<FString>& OtherPackages, const FString&, int32)
    {
        TArray<TSharedPtr<FJsonObject>> Assets;
        for (const FKIVAssetSnapshot& Before : Snapshots)
        {
            UBlueprint* Blueprint = LoadedBlueprint(Before.Package);
            if (const TSharedPtr<FJsonObject> Asset =
                    Blueprint ? DiffAssetSnapshots(Before, SnapshotAsset(Blueprint, false)) : nullptr)
            {
                Assets.push_back(Asset);
            }
        }
        if (Assets.empty() && OtherPackages.empty())
        {
            return nullptr;
        }
        std::sort(Assets.begin(), Assets.end(), [](const TSharedPtr<FJsonObject>& A, const TSharedPtr<FJsonObject>& B) {
            return Str::CompareIgnoreCase(A->GetStringField("name"), B->GetStringField("name")) < 0;
        });
        FJsonArray AssetValues;
        for (const TSharedPtr<FJsonObject>& Asset : Assets)
        {
            AssetValues.push_back(MakeShared<FJsonValueObject>(Asset));
        }
        FJsonArray Other;
        for (const FString& Package : OtherPackages)
        {
            Other.push_back(MakeShared<FJsonValueString>(Package));
        }
        TSharedPtr<FJsonObject> Report = MakeShared<FJsonObject>();
        Report->SetArrayField("assets", std::move(AssetValues));
        Report->SetArrayField("other", std::move(Other));
        return Report;
    }
}
