// kiv_editor_context: what the user has open and selected, read fresh from the editor at each call.
// Facilities this editor lacks (a Content Browser, a level viewport) leave their keys out.
#include "Context/KIVContextLogTools.h"
#include "Context/KIVEditorContext.h"
#include "Context/KIVRecentAssets.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Selection/Selection.h"
#include "Editor/Subsystems/AssetEditorSubsystem.h"
#include "Editor/World/Actor.h"
#include "Editor/World/ActorComponent.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Objects/Reflection/JsonObjectConverter.h"
#include "Objects/Reflection/Property.h"

#include <algorithm>

namespace
{
    // The cap on entries in the blueprintEditors array.
    constexpr size_t MaxBlueprintEditors = 5;
    // The cap on selectedActors entries, separate from FKIVEditorContext::MaxItems, which caps the
    // string lists.
    constexpr size_t MaxActors = 50;
    // Sent word for word as the tip member of every answer.
    constexpr std::string_view Tip =
        "\"this\" usually means the first selected asset, else the most recently focused editor; selectedNodes "
        "GUIDs work directly with kiv_blueprint_graph and kiv_blueprint_edit.";
    // Editor names that get a selectedNodes key; IsBlueprintEditorName compares them ignoring
    // case.
    constexpr std::string_view BlueprintEditorNames[] = {"BlueprintEditor", "WidgetBlueprintEditor",
                                                         "AnimationBlueprintEditor"};

    FJsonArray StringArray(const TArray<FString>& Texts)
    {
        FJsonArray Values;
        for (const FString& Text : Texts)
        {
            Values.push_back(MakeShared<FJsonValueString>(Text));
        }
        return Values;
    }

    // The root component's location; the zero vector without one.
    TSharedPtr<FJsonObject> ActorLocation(const AActor& Actor)
    {
        // The zeros stay whenever any step below fails: no root, no such property, or a value that
        // is not an object.
        double X = 0.0;
        double Y = 0.0;
        double Z = 0.0;
        const USceneComponent* Root = Actor.GetRootComponent();
        // Read through reflection by property name, so this is the root's relative location, which
        // is the actor's world position only when the actor is attached to nothing.
        const FProperty* Location = Root ? Root->GetClass()->FindPropertyByName(FName("RelativeLocation")) : nullptr;
        const TSharedPtr<FJsonValue> Value =
            Location ? FJsonObjectConverter::UPropertyToJsonValue(Location, Location->ContainerPtrToValuePtr<void>(Root))
                     : nullptr;
        if (const TSharedPtr<FJsonObject> Vector = Value ? Value->AsObject() : nullptr)
        {
            X = Vector->GetNumberField("X");
            Y = Vector->GetNumberField("Y");
            Z = Vector->GetNumberField("Z");
        }
        // VectorToJson rounds each axis to one decimal.
        return KIVEditor::VectorToJson(X, Y, Z);
    }

    FJsonArray DescribeSelectedActors()
    {
        FJsonArray Actors;
        // With no editor or no selection the array stays empty.
        const USelection* Selection = GEditor ? GEditor->GetSelectedActors() : nullptr;
        for (UObject* Object : Selection ? Selection->GetSelectedObjects() : TArray<UObject*>())
        {
            // The cap is tested before the type, so only actors count towards the fifty.
            if (Actors.size() >= MaxActors)
            {
                break;
            }
            if (!Object || !Object->IsA<AActor>())
            {
                continue;
            }
            const AActor& Actor = *static_cast<AActor*>(Object);
            TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
            Entry->SetStringField("label", Actor.GetActorLabel());
            Entry->SetStringField("name", Actor.GetName());
            // The class is given by its full object path rather than its short name.
            Entry->SetStringField("class", Actor.GetClass()->GetPathName());
            Entry->SetObjectField("location", ActorLocation(Actor));
            Actors.push_back(MakeShared<FJsonValueObject>(Entry));
        }
        return Actors;
    }

    bool IsBlueprintEditorName(const FString& Name)
    {
        return std::any_of(std::begin(BlueprintEditorNames), std::end(BlueprintEditorNames),
                           [&Name](std::string_view Known) { return Str::EqualsIgnoreCase(Name, Known); });
    }
}

namespace KIVEditor
{
    FJsonArray DescribeBlueprintEditors()
    {
        FJsonArray Editors;
        UAssetEditorSubsystem* Subsystem = GEditor ? GEditor->GetEditorSubsystem<UAssetEditorSubsystem>() : nullptr;
        if (!Subsystem)
        {
            return Editors;
        }
        TArray<std::pair<double, UObject*>> Timed;
        for (UObject* Asset : Subsystem->GetAllEditedAssets())
        {
            // Only Blueprint assets whose editor instance is found are kept.
            const IAssetEditorInstance* Instance = Asset && Asset->IsA<UBlueprint>()
                                                       ? Subsystem->FindEditorForAsset(Asset, false)
                                                       : nullptr;
            if (Instance)
            {
                Timed.emplace_back(Instance->GetLastActivationTime(), Asset);
            }
        }
        // Sorted newest activation first; stable_sort keeps listing order among equal times.
        std::stable_sort(Timed.begin(), Timed.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
        for (size_t Index = 0; Index < Timed.size() && Index < MaxBlueprintEditors; ++Index)
        {
            UObject* Asset = Timed[Index].second;
            // The editor is looked up again for its name; if it is not found the name is empty and
            // no selectedNodes key is added.
            const IAssetEditorInstance* Instance = Subsystem->FindEditorForAsset(Asset, false);
            const FString EditorName = Instance ? Instance->GetEditorName().ToString() : FString();
            TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
            Entry->SetStringField("asset", Asset->GetPathName());
            Entry->SetStringField("editor", EditorName);
            if (IsBlueprintEditorName(EditorName))
            {
                // The editors here are records without graph panels: no graph has focus, no node is
                // selected.
                Entry->SetArrayField("selectedNodes", FJsonArray());
            }
            Editors.push_back(MakeShared<FJsonValueObject>(Entry));
        }
        return Editors;
    }

    FKIVToolResult HandleEditorContextTool()
    {
        // Captured fresh on each call, so the answer matches the editor at that moment.
        const FKIVEditorContext Context = CaptureEditorContext();
        TSharedPtr<FJsonObject> Answer = MakeShared<FJsonObject>();
        // Empty when there is no editor or the level lies outside /Game/.
        Answer->SetStringField("level", Context.Level);
        // Always an empty array here, because CaptureEditorContext never fills SelectedAssets.
        Answer->SetArrayField("selectedAssets", StringArray(Context.SelectedAssets));
        Answer->SetArrayField("openAssets", StringArray(Context.OpenAssets));
        Answer->SetArrayField("blueprintEditors", DescribeBlueprintEditors());
        Answer->SetArrayField("selectedActors", DescribeSelectedActors());
        // True only while a play world exists, that is during a play-in-editor session.
        Answer->SetBoolField("playInEditor", GEditor && GEditor->PlayWorld != nullptr);
        // The strings from GetRecentAssets, passed on as they are.
        Answer->SetArrayField("droppedOnPanel", StringArray(GetRecentAssets()));
        Answer->SetStringField("tip", FString(Tip));
        return BuildJsonSuccessResult(Answer);
    }
}
