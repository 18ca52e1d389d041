// The variable type search: a fixed table of common types filtered by a term and a category.
#include "PythonAPI/UBlueprintService.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Text/Str.h"

namespace
{
    // Builds the table once, on the first call, and hands every later search that same table. Row
    // order is the order results come out in: all the Basic rows, then the Structure rows, then
    // the Object rows.
    const TArray<FVariableTypeInfo>& VariableTypeTable()
    {
        // The third string of every row is one of Basic, Structure or Object. A category filter
        // that names any other value matches nothing.
        static const TArray<FVariableTypeInfo> Table = {
            {"Boolean", "bool", "Basic", "True or false value"},
            {"Byte", "byte", "Basic", "8-bit unsigned integer (0-255)"},
            {"Integer", "int", "Basic", "32-bit signed integer"},
            {"Integer64", "int64", "Basic", "64-bit signed integer"},
            {"Float", "float", "Basic", "Single precision floating point (32-bit)"},
            {"Double", "double", "Basic", "Double precision floating point (64-bit)"},
            {"Name", "FName", "Basic", "Unique identifier name"},
            {"String", "FString", "Basic", "Text string"},
            {"Text", "FText", "Basic", "Localizable text"},
            {"Vector", "FVector", "Structure", "3D vector (X, Y, Z)"},
            {"Vector2D", "FVector2D", "Structure", "2D vector (X, Y)"},
            {"Vector4", "FVector4", "Structure", "4D vector (X, Y, Z, W)"},
            {"Rotator", "FRotator", "Structure", "Rotation in 3D space (Pitch, Yaw, Roll)"},
            {"Transform", "FTransform", "Structure", "Location, rotation, and scale"},
            {"Quat", "FQuat", "Structure", "Quaternion rotation"},
            {"Color", "FColor", "Structure", "RGBA color (0-255)"},
            {"LinearColor", "FLinearColor", "Structure", "Linear RGBA color (0.0-1.0)"},
            {"DateTime", "FDateTime", "Structure", "Date and time"},
            {"Timespan", "FTimespan", "Structure", "Time duration"},
            {"Guid", "FGuid", "Structure", "Globally unique identifier"},
            {"IntPoint", "FIntPoint", "Structure", "2D integer point"},
            {"IntVector", "FIntVector", "Structure", "3D integer vector"},
            {"Box", "FBox", "Structure", "3D axis-aligned bounding box"},
            {"Box2D", "FBox2D", "Structure", "2D axis-aligned bounding box"},
            {"Object", "UObject", "Object", "Base Unreal object reference"},
            {"Actor", "AActor", "Object", "Actor reference"},
            {"Pawn", "APawn", "Object", "Pawn reference"},
            {"Character", "ACharacter", "Object", "Character reference"},
            {"PlayerController", "APlayerController", "Object", "Player controller reference"},
            {"ActorComponent", "UActorComponent", "Object", "Actor component reference"},
            {"SceneComponent", "USceneComponent", "Object", "Scene component reference"},
            {"StaticMeshComponent", "UStaticMeshComponent", "Object", "Static mesh component"},
            {"SkeletalMeshComponent", "USkeletalMeshComponent", "Object", "Skeletal mesh component"},
            {"Texture2D", "UTexture2D", "Object", "2D texture reference"},
            {"Material", "UMaterialInterface", "Object", "Material reference"},
            {"SoundBase", "USoundBase", "Object", "Sound reference"},
            {"ParticleSystem", "UParticleSystem", "Object", "Particle system reference"},
            {"DataTable", "UDataTable", "Object", "Data table reference"},
            {"CurveFloat", "UCurveFloat", "Object", "Float curve reference"},
            {"AnimMontage", "UAnimMontage", "Object", "Animation montage reference"},
            {"AnimSequence", "UAnimSequence", "Object", "Animation sequence reference"},
            {"Blueprint", "UBlueprint", "Object", "Blueprint asset reference"},
            {"UserWidget", "UUserWidget", "Object", "User widget reference"},
            {"World", "UWorld", "Object", "World reference"},
        };
        return Table;
    }

    // The category is checked first. An empty category lets every row through; any other category
    // must equal the row's category, ignoring case. After that, an empty term accepts the row, and
    // any other term must occur in the name, the path or the description. For example, term
    // "Vector" with category "structure" keeps Vector, Vector2D, Vector4 and IntVector.
    bool RowMatches(const FVariableTypeInfo& Row, const FString& SearchTerm, const FString& Category)
    {
        if (!Category.empty() && !Str::EqualsIgnoreCase(Row.Category, Category))
        {
            return false;
        }
        return SearchTerm.empty() || Str::Contains(Row.TypeName, SearchTerm) || Str::Contains(Row.TypePath, SearchTerm) ||
               Str::Contains(Row.Description, SearchTerm);
    }
}

// Walks the table in its order and copies out each matching row. MaxResults of zero or below means
// no limit.
TArray<FVariableTypeInfo> UBlueprintService::SearchVariableTypes(const FString& SearchTerm, const FString& Category, int32 MaxResults)
{
    TArray<FVariableTypeInfo> Rows;
    for (const FVariableTypeInfo& Row : VariableTypeTable())
    {
        if (!RowMatches(Row, SearchTerm, Category))
        {
            continue;
        }
        Rows.push_back(Row);
        // The count is checked after the push, so the search returns exactly MaxResults rows when
        // enough match. In the example above, MaxResults 2 returns Vector and Vector2D and never
        // looks at the Object rows.
        if (MaxResults > 0 && static_cast<int32>(Rows.size()) >= MaxResults)
        {
            break;
        }
    }
    // The count logged is the number of rows returned after the cap, not every row that could have
    // matched.
    UE_LOG(LogTemp, Log, "SearchVariableTypes: Found %d types matching '%s' (category: '%s')", static_cast<int32>(Rows.size()),
           SearchTerm.c_str(), Category.c_str());
    return Rows;
}
