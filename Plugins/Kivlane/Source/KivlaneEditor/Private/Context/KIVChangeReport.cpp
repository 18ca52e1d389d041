#include "Context/KIVChangeReport.h"

#include "Bridge/KIVSettings.h"
#include "Context/KIVAssetSnapshot.h"
#include "Context/KIVGraphPicture.h"
#include "Context/KIVWidgetPreview.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"
#include "Domains/UMG/Editor/WidgetBlueprint.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/UObject/ObjectGlobals.h"

#include <algorithm>

namespace
{
    // Each part of a picture name keeps at most this many characters, well inside file-name limits.
    constexpr size_t MaxPictureNamePart = 64;

    // The Blueprint in memory at "<package>.<short name>"; nothing is loaded for the report.
    UBlueprint* LoadedBlueprint(const FString& Package)
    {
        UObject* Found = StaticFindObject(nullptr, nullptr, Package + "." + FPackageName::GetShortName(Package));
        return Found && Found->IsA<UBlueprint>() ? static_cast<UBlueprint*>(Found) : nullptr;
    }

    FString SafePictureNamePart(const FString& Text)
    {
        FString Safe;
        size_t Pos = 0;
        while (Pos < Text.size() && Safe.size() < MaxPictureNamePart)
        {
            const char32_t C = Utf8::Decode(Text, Pos);
            const bool bKept = C < 128 && (Str::IsAlnum(C) || C == '_' || C == '-');
            Safe.push_back(bKept ? char(C) : '_');
        }
        return Safe.empty() ? FString("_") : Safe;
    }

    UEdGraph* FindGraph(const TArray<UEdGraph*>& Graphs, const FString& Name)
    {
        const auto Found = std::find_if(Graphs.begin(), Graphs.end(), [&Name](const UEdGraph* Graph) {
            return Graph && Str::EqualsIgnoreCase(Graph->GetName(), Name);
        });
        return Found == Graphs.end() ? nullptr : *Found;
    }

    TArray<FGuid> FocusGuids(const TSharedPtr<FJsonObject>& GraphObject)
    {
        TArray<FGuid> Guids;
        for (const TSharedPtr<FJsonValue>& Value : GraphObject->GetArrayField("focus"))
        {
            FGuid Guid;
            if (FGuid::Parse(Value->AsString(), Guid))
            {
                Guids.push_back(Guid);
            }
        }
        return Guids;
    }

    // Pictures of the asset's changed graphs while fewer than Max pictures exist in the report.
    struct FGraphPictures
    {
        FString Folder;
        int32 Max = 0;
        int32 Count = 0;
        TCaseInsensitiveSet UsedNames;

        void AddTo(const TSharedPtr<FJsonObject>& Asset, const UBlueprint& Blueprint)
        {
            TArray<UEdGraph*> Graphs;
            Blueprint.GetAllGraphs(Graphs);
            for (const TSharedPtr<FJsonValue>& Value : Asset->GetArrayField("graphs"))
            {
                const TSharedPtr<FJsonObject> GraphObject = Value->AsObject();
                UEdGraph* Graph = Count < Max ? FindGraph(Graphs, GraphObject->GetStringField("name")) : nullptr;
                if (!Graph)
                {
                    continue;
                }
                const FString Path = FPaths::Combine(
                    Folder, KIVEditor::ChangePictureName(Asset->GetStringField("name"), Graph->GetName(), UsedNames));
                if (KIVEditor::RenderGraphPicture(Graph, FocusGuids(GraphObject), Path))
                {
                    GraphObject->SetStringField("image", Path);
                    ++Count;
                }
            }
        }
    };

    struct FPreviewSize
    {
        int32 Width;
        int32 Height;
    };
    const FPreviewSize PreviewSizes[] = {{1920, 1080}, {1280, 720}};
    constexpr int32 MaxPreviewedWidgets = 3;

    FString LayoutOkLine()
    {
        return KIVEditor::IsItalianUi()
                   ? "\xE2\x9C\x93 Layout corretto a 1920x1080 e 1280x720: niente fuori schermo, tagliato o illeggibile"
                   : "\xE2\x9C\x93 Layout OK at 1920x1080 and 1280x720: nothing off screen, cut or unreadable";
    }

    // Previews of the first few changed Widget Blueprints at both screen sizes, with their layout checks.
    struct FWidgetPreviews
    {
        FString Folder;
        int32 Count = 0;

        void AddTo(const TSharedPtr<FJsonObject>& Asset, UBlueprint& Blueprint, TCaseInsensitiveSet& UsedNames)
        {
            if (!Blueprint.IsA<UWidgetBlueprint>() || Count >= MaxPreviewedWidgets)
            {
                return;
            }
            ++Count;
            FJsonArray Previews;
            TArray<FString> Problems;
            for (const FPreviewSize& Size : PreviewSizes)
            {
                const FString Label = Str::Printf("%dx%d", Size.Width, Size.Height);
                const FString Path =
                    FPaths::Combine(Folder, KIVEditor::ChangePictureName(Asset->GetStringField("name"), Label, UsedNames));
                if (KIVEditor::RenderWidgetPreview(&Blueprint, Size.Width, Size.Height, Path, Problems))
                {
                    TSharedPtr<FJsonObject> Preview = MakeShared<FJsonObject>();
                    Preview->SetStringField("size", Label);
                    Preview->SetStringField("image", Path);
                    Previews.push_back(MakeShared<FJsonValueObject>(Preview));
                }
            }
            if (!Previews.empty() && Problems.empty())
            {
                Problems.push_back(LayoutOkLine());
            }
            FJsonArray Checks;
            for (const FString& Problem : Problems)
            {
                Checks.push_back(MakeShared<FJsonValueString>(Problem));
            }
            Asset->SetArrayField("previews", std::move(Previews));
            Asset->SetArrayField("checks", std::move(Checks));
        }
    };
}

namespace KIVEditor
{
    FString ChangePictureName(const FString& AssetName, const FString& GraphName, TCaseInsensitiveSet& UsedNames)
    {
        const FString Stem = SafePictureNamePart(AssetName) + "-" + SafePictureNamePart(GraphName);
        FString Name = Stem + ".png";
        for (int32 Suffix = 2; UsedNames.contains(Name); ++Suffix)
        {
            Name = Stem + "-" + std::to_string(Suffix) + ".png";
        }
        UsedNames.insert(Name);
        return Name;
    }

    TSharedPtr<FJsonObject> BuildChangeReport(const TArray<FKIVAssetSnapshot>& Snapshots,
                                              const TArray<FString>& OtherPackages, const FString& PicturesFolder,
                                              int32 MaxGraphPictures)
    {
        FGraphPictures Pictures;
        Pictures.Folder = PicturesFolder;
        Pictures.Max = MaxGraphPictures;
        FWidgetPreviews Previews;
        Previews.Folder = PicturesFolder;
        TArray<TSharedPtr<FJsonObject>> Assets;
        for (const FKIVAssetSnapshot& Before : Snapshots)
        {
            UBlueprint* Blueprint = LoadedBlueprint(Before.Package);
            if (const TSharedPtr<FJsonObject> Asset =
                    Blueprint ? DiffAssetSnapshots(Before, SnapshotAsset(Blueprint, false)) : nullptr)
            {
                Pictures.AddTo(Asset, *Blueprint);
                Previews.AddTo(Asset, *Blueprint, Pictures.UsedNames);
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
