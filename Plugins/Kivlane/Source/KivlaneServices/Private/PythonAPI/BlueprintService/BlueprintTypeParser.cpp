/*
 * Converts type text from the Blueprint service into an editor pin type, and converts a pin type
 * back into readable text. Parsing resolves an alias, then tries the basic-type table,
 * TSubclassOf, a kind picked by the F/U/A/E initial, and finally a Blueprint class. After that it
 * applies the array or set container. Class, struct and enum lookups search objects already in
 * memory by path, name or native-prefixed name. The Blueprint fallback may load assets through the
 * shared resolution helpers. All tables are function-local statics built on first use.
 */
#include "PythonAPI/BlueprintTypeParser.h"

#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/Enum.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/ScriptStruct.h"
#include "PythonAPI/BlueprintService/BlueprintResolution.h"

#include <type_traits>
#include <unordered_map>

namespace
{
    const TCaseInsensitiveMap<FString>& GetTypeAliases()
    {
        // Only a whole, case-insensitive match is replaced: "vec" becomes "FVector", but
        // "TArray<Vec>" is left unchanged.
        static const TCaseInsensitiveMap<FString> Aliases = {
            {"Bool", "bool"},
            {"Int", "int"},
            {"Float", "float"},
            {"String", "FString"},
            {"Name", "FName"},
            {"Text", "FText"},
            {"Vec", "FVector"},
            {"Vector", "FVector"},
            {"Rot", "FRotator"},
            {"Rotator", "FRotator"},
            {"Transform", "FTransform"},
            {"Actor", "AActor"},
            {"Pawn", "APawn"},
            {"Character", "ACharacter"},
            {"PlayerController", "APlayerController"},
            {"StaticMeshComponent", "UStaticMeshComponent"},
            {"SkeletalMeshComponent", "USkeletalMeshComponent"},
        };
        return Aliases;
    }

    const TCaseInsensitiveMap<FName>& GetBasicTypeMap()
    {
        using K2 = UEdGraphSchema_K2;
        // "float" and "double" share PC_Real; ParseBasicType sets the subcategory that tells them
        // apart. Keys ignore case, so "FSTRING" also counts as basic.
        static const TCaseInsensitiveMap<FName> Basic = {
            {"bool", K2::PC_Boolean}, {"byte", K2::PC_Byte},     {"int", K2::PC_Int},     {"int32", K2::PC_Int},
            {"int64", K2::PC_Int64},  {"float", K2::PC_Real},    {"double", K2::PC_Real}, {"FName", K2::PC_Name},
            {"FString", K2::PC_String}, {"FText", K2::PC_Text},
        };
        return Basic;
    }

    bool IsSubclassOfText(const FString& Text)
    {
        return Str::StartsWith(Text, "TSubclassOf<") || Str::StartsWith(Text, "SubclassOf<");
    }

    // First by object path, then over every object of the kind in memory by name or, when asked,
    // by the reflected native prefix followed by the name ("AActor", "FVector").
    template <class T>
    T* FindTypeByName(const FString& Name, bool bTryPrefix)
    {
        // The null outer makes Name act as a full object path, such as "/Script/Engine.Actor".
        if (T* Found = FindObject<T>(nullptr, Name))
        {
            return Found;
        }
        TArray<UObject*> Objects;
        GetObjectsOfClass(T::StaticClass(), Objects);
        for (UObject* Object : Objects)
        {
            T* Type = static_cast<T*>(Object);
            // Each object is checked by plain name and then by prefixed name before moving on, so
            // the first object in iteration order that passes either check wins.
            if (Str::EqualsIgnoreCase(Type->GetName(), Name))
            {
                return Type;
            }
            // Only structs and classes have a native prefix, so enums are never matched by prefix,
            // whatever bTryPrefix says.
            if constexpr (std::is_base_of_v<UStruct, T>)
            {
                // Example: "AActor" matches no object by plain name, but the Actor class's prefix
                // "A" plus "Actor" equals it.
                if (bTryPrefix && Str::EqualsIgnoreCase(Type->GetPrefixCPP() + Type->GetName(), Name))
                {
                    return Type;
                }
            }
        }
        return nullptr;
    }

    FString LastPathElement(const FString& Path)
    {
        const size_t Slash = Path.rfind('/');
        const FString Element = Slash == FString::npos ? Path : Path.substr(Slash + 1);
        // "/Game/BP/BP_Enemy" and "/Game/BP/BP_Enemy.BP_Enemy" both give "BP_Enemy".
        return Element.substr(0, Element.find('.'));
    }

    FString ElementTypeName(const FEdGraphPinType& PinType)
    {
        using K2 = UEdGraphSchema_K2;
        static const std::unordered_map<FName, FString> Fixed = {
            {K2::PC_Boolean, "bool"}, {K2::PC_Byte, "byte"},   {K2::PC_Int, "int"},         {K2::PC_Int64, "int64"},
            {K2::PC_Double, "double"}, {K2::PC_Name, "FName"}, {K2::PC_String, "FString"}, {K2::PC_Text, "FText"},
        };
        const FName& Category = PinType.PinCategory;
        // A byte pin is reported as "byte" even when it carries an enum, because the table is
        // checked before the object.
        if (const auto Found = Fixed.find(Category); Found != Fixed.end())
        {
            return Found->second;
        }
        if (Category == K2::PC_Real)
        {
            return PinType.PinSubCategory == K2::PSC_Double ? "double" : "float";
        }
        const UObject* Object = PinType.PinSubCategoryObject.Get();
        const bool bTyped = Category == K2::PC_Struct || Category == K2::PC_Object || Category == K2::PC_Class;
        // Other categories, and typed categories missing their object, fall back to the raw
        // category name.
        if (!Object || !bTyped)
        {
            return Category.ToString();
        }
        return Category == K2::PC_Class ? "TSubclassOf<" + Object->GetName() + ">" : Object->GetName();
    }

    void SetTyped(FEdGraphPinType& OutPinType, const FName& Category, UObject* Object)
    {
        OutPinType.PinCategory = Category;
        OutPinType.PinSubCategoryObject = Object;
    }
}

bool FBlueprintTypeParser::ParseTypeString(const FString& TypeString, FEdGraphPinType& OutPinType, bool bIsArray,
                                           const FString& ContainerType, FString& OutError)
{
    if (TypeString.empty())
    {
        OutError = "Type string cannot be empty";
        return false;
    }
    const FString Type = ResolveTypeAlias(TypeString);
    // Stale fields from an earlier type are cleared first. On failure the output may still hold a
    // partly filled type.
    OutPinType.ResetToDefaults();
    bool bParsed = false;
    if (IsBasicType(Type))
    {
        bParsed = ParseBasicType(Type, OutPinType, OutError);
    }
    else if (IsClassType(Type))
    {
        bParsed = ParseClassType(Type, OutPinType, OutError);
    }
    else
    {
        // A Blueprint may carry an F/U/A/E initial ("Enemy"): its own name is tried once the prefixed
        // kind found nothing, and the kind's own error stands when no Blueprint has that name either.
        FString KindError;
        // Example: "Enemy" starts with E, so it is tried as an enum first. If that fails it is
        // tried as a Blueprint, and if both fail the enum error is reported. Text with no F/U/A/E
        // initial, such as "BP_Cube", goes straight to the Blueprint lookup and keeps that
        // lookup's error.
        const bool bKindParsed = Str::StartsWith(Type, "F")                                   ? ParseStructType(Type, OutPinType, KindError)
                                 : Str::StartsWith(Type, "U") || Str::StartsWith(Type, "A") ? ParseObjectType(Type, OutPinType, KindError)
                                 : Str::StartsWith(Type, "E")                                 ? ParseEnumType(Type, OutPinType, KindError)
                                                                                              : false;
        // The Blueprint lookup runs only when the kind lookup failed.
        bParsed = bKindParsed || ParseBlueprintType(Type, OutPinType, OutError);
        if (!bParsed && !KindError.empty())
        {
            OutError = KindError;
        }
    }
    if (!bParsed)
    {
        return false;
    }
    if (!bIsArray && ContainerType.empty())
    {
        return true;
    }
    // A named container takes priority over bIsArray: "Set" gives a set even when bIsArray is
    // true. An unknown name together with bIsArray false leaves the element type plain and still
    // returns true.
    EPinContainerType Kind = GetContainerTypeEnum(ContainerType);
    if (Kind == EPinContainerType::None)
    {
        Kind = bIsArray ? EPinContainerType::Array : EPinContainerType::None;
    }
    // A map is rejected only after the element type has been written to OutPinType.
    if (Kind == EPinContainerType::Map)
    {
        OutError = "Map container type requires explicit key and value types (not yet fully supported via this API)";
        return false;
    }
    OutPinType.ContainerType = Kind;
    return true;
}

FString FBlueprintTypeParser::GetFriendlyTypeName(const FEdGraphPinType& PinType)
{
    const FString Element = ElementTypeName(PinType);
    switch (PinType.ContainerType)
    {
    case EPinContainerType::Array:
        return "TArray<" + Element + ">";
    case EPinContainerType::Set:
        return "TSet<" + Element + ">";
    case EPinContainerType::Map:
        // The key type is not shown, so a map is printed with "?" in the key position.
        return "TMap<?, " + Element + ">";
    default:
        return Element;
    }
}

UClass* FBlueprintTypeParser::FindClassByName(const FString& Name) { return FindTypeByName<UClass>(Name, true); }

UScriptStruct* FBlueprintTypeParser::FindStructByName(const FString& Name) { return FindTypeByName<UScriptStruct>(Name, true); }

UEnum* FBlueprintTypeParser::FindEnumByName(const FString& Name) { return FindTypeByName<UEnum>(Name, false); }

UClass* FBlueprintTypeParser::TryFindBlueprintClass(const FString& NameOrPath)
{
    if (NameOrPath.empty())
    {
        return nullptr;
    }
    if (UClass* Found = FindClassByName(NameOrPath))
    {
        return Found;
    }
    const bool bHasSuffix = Str::EndsWith(NameOrPath, "_C");
    // A bare name such as "BP_Cube" is also tried as its generated class name, "BP_Cube_C".
    if (UClass* Found = bHasSuffix ? nullptr : FindClassByName(NameOrPath + "_C"))
    {
        return Found;
    }
    // "/Game/X/BP_Cube_C" is trimmed to "/Game/X/BP_Cube" and loaded as "/Game/X/BP_Cube.BP_Cube".
    const FString Base = bHasSuffix ? Str::LeftChop(NameOrPath, 2) : NameOrPath;
    if (Str::StartsWith(Base, "/"))
    {
        const UBlueprint* Blueprint = Cast<UBlueprint>(StaticLoadObject(
            UBlueprint::StaticClass(), nullptr, Base + "." + LastPathElement(Base), nullptr, LOAD_NoWarn | LOAD_Quiet));
        return Blueprint ? Blueprint->GeneratedClass : nullptr;
    }
    // A relative path containing "/" is refused instead of being looked up as an asset name.
    return Str::Contains(Base, "/") ? nullptr : KIV::FindBlueprintAssetClassByName(Base);
}

bool FBlueprintTypeParser::IsBasicType(const FString& TypeString) { return GetBasicTypeMap().contains(TypeString); }

bool FBlueprintTypeParser::IsClassType(const FString& TypeString) { return IsSubclassOfText(TypeString); }

bool FBlueprintTypeParser::IsEnumType(const FString& TypeString) { return Str::StartsWith(TypeString, "E"); }

bool FBlueprintTypeParser::IsObjectType(const FString& TypeString)
{
    // Requires a U or A initial; TSubclassOf text is excluded.
    return (Str::StartsWith(TypeString, "U") || Str::StartsWith(TypeString, "A")) && !IsSubclassOfText(TypeString);
}

bool FBlueprintTypeParser::IsStructType(const FString& TypeString)
{
    // "FString", "FName" and "FText" are basic types, so they are not treated as structs.
    return Str::StartsWith(TypeString, "F") && !IsBasicType(TypeString);
}

bool FBlueprintTypeParser::ParseBasicType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError)
{
    const auto Found = GetBasicTypeMap().find(TypeString);
    if (Found == GetBasicTypeMap().end())
    {
        OutError = Str::Printf("Unknown basic type '%s'", TypeString.c_str());
        return false;
    }
    OutPinType.PinCategory = Found->second;
    // Only "float" and "double" get a subcategory; every other basic type keeps the default left
    // by ResetToDefaults.
    if (Str::EqualsIgnoreCase(TypeString, "float"))
    {
        OutPinType.PinSubCategory = UEdGraphSchema_K2::PSC_Float;
    }
    else if (Str::EqualsIgnoreCase(TypeString, "double"))
    {
        OutPinType.PinSubCategory = UEdGraphSchema_K2::PSC_Double;
    }
    return true;
}

bool FBlueprintTypeParser::ParseClassType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError)
{
    // The first '<' and the last '>' are used, so "TSubclassOf< AActor >" yields "AActor" after
    // trimming, and nested brackets stay inside the inner text.
    const size_t Open = TypeString.find('<');
    const size_t Close = TypeString.rfind('>');
    if (Open == FString::npos || Close == FString::npos || Close <= Open)
    {
        OutError = Str::Printf("Invalid TSubclassOf syntax: '%s'. Expected format: 'TSubclassOf<AActor>'", TypeString.c_str());
        return false;
    }
    const FString Inner = Str::TrimStartAndEnd(TypeString.substr(Open + 1, Close - Open - 1));
    UClass* Class = FindClassByName(Inner);
    if (!Class)
    {
        OutError = Str::Printf("Class '%s' not found in TSubclassOf<%s>", Inner.c_str(), Inner.c_str());
        return false;
    }
    SetTyped(OutPinType, UEdGraphSchema_K2::PC_Class, Class);
    return true;
}

bool FBlueprintTypeParser::ParseObjectType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError)
{
    UClass* Class = FindClassByName(TypeString);
    if (!Class)
    {
        OutError = Str::Printf("Class '%s' not found. Check spelling and module dependencies.", TypeString.c_str());
        return false;
    }
    SetTyped(OutPinType, UEdGraphSchema_K2::PC_Object, Class);
    return true;
}

bool FBlueprintTypeParser::ParseStructType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError)
{
    UScriptStruct* Struct = FindStructByName(TypeString);
    if (!Struct)
    {
        OutError = Str::Printf("Struct '%s' not found. Check spelling and ensure the struct is loaded.", TypeString.c_str());
        return false;
    }
    SetTyped(OutPinType, UEdGraphSchema_K2::PC_Struct, Struct);
    return true;
}

bool FBlueprintTypeParser::ParseEnumType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError)
{
    UEnum* Enum = FindEnumByName(TypeString);
    if (!Enum)
    {
        OutError = Str::Printf("Enum '%s' not found. Check spelling and ensure enum is Blueprint-exposed.", TypeString.c_str());
        return false;
    }
    // Enums are stored as byte pins with the enum as their subcategory object.
    SetTyped(OutPinType, UEdGraphSchema_K2::PC_Byte, Enum);
    return true;
}

bool FBlueprintTypeParser::ParseBlueprintType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError)
{
    UClass* Class = TryFindBlueprintClass(TypeString);
    if (!Class)
    {
        OutError = Str::Printf("Unknown type '%s' - not a basic type, struct, class, object, enum, or Blueprint asset. For "
                               "Blueprint variables, use the Blueprint name (e.g. 'BP_Cube') or asset path (e.g. "
                               "'/Game/StateTree/BP_Cube').",
                               TypeString.c_str());
        return false;
    }
    // Blueprint types become object pins of the generated class, just like native classes.
    SetTyped(OutPinType, UEdGraphSchema_K2::PC_Object, Class);
    return true;
}

FString FBlueprintTypeParser::ResolveTypeAlias(const FString& TypeString)
{
    const auto Found = GetTypeAliases().find(TypeString);
    return Found == GetTypeAliases().end() ? TypeString : Found->second;
}

EPinContainerType FBlueprintTypeParser::GetContainerTypeEnum(const FString& ContainerType)
{
    // Lookup ignores case; empty or unknown text gives None, which ParseTypeString treats as "no
    // container named".
    static const TCaseInsensitiveMap<EPinContainerType> Kinds = {
        {"Array", EPinContainerType::Array}, {"Set", EPinContainerType::Set}, {"Map", EPinContainerType::Map}};
    const auto Found = Kinds.find(ContainerType);
    return Found == Kinds.end() ? EPinContainerType::None : Found->second;
}
