/*
 * Reads the JSON type description into an FEdGraphPinType and writes one back as JSON. The
 * category word is looked up case-insensitively in CategoryWords, which gives the pin category and
 * subcategory and a subtype rule. The subtype path is loaded with StaticLoadObject and checked
 * against that rule, and the container word selects single, array, set or map. A map calls the
 * parser once more for its value type, with bMapValue set so that the value cannot be a container.
 * PinTypeToJson reverses this and takes its container word from the same ContainerWords table.
 */
#include "Assets/KIVPinTypeJson.h"

#include "Assets/KIVAssetCatalog.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Graph/EdGraph/EdGraphPinType.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/Enum.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/ScriptStruct.h"

namespace
{
    using K2 = UEdGraphSchema_K2;

    // Each category word carries one rule, which CheckSubtype applies to the loaded subtype
    // object.
    enum class ESubtypeRule : uint8
    {
        None,     // primitive: takes no subtype
        Enum,     // byte: none, or an enum
        Struct,   // a script struct is required
        Class,    // a class is required
        Interface // an interface class is required
    };

    struct FCategoryWord
    {
        const char* Word;
        const FName* SubCategory; // null: the word itself is the category; else a real number
        ESubtypeRule Rule;
    };

    // A default FName, given as the subcategory to every category whose entry has no precision
    // name.
    const FName NoSubCategory;

    // Only float, double and real have a precision name; they all become PC_Real, and real shares
    // PSC_Double with double. The other words become the pin category as the caller spelled them.
    const FCategoryWord CategoryWords[] = {
        {"bool", nullptr, ESubtypeRule::None},          {"byte", nullptr, ESubtypeRule::Enum},
        {"int", nullptr, ESubtypeRule::None},           {"int64", nullptr, ESubtypeRule::None},
        {"float", &K2::PSC_Float, ESubtypeRule::None},  {"double", &K2::PSC_Double, ESubtypeRule::None},
        {"real", &K2::PSC_Double, ESubtypeRule::None},  {"name", nullptr, ESubtypeRule::None},
        {"string", nullptr, ESubtypeRule::None},        {"text", nullptr, ESubtypeRule::None},
        {"struct", nullptr, ESubtypeRule::Struct},      {"object", nullptr, ESubtypeRule::Class},
        {"softobject", nullptr, ESubtypeRule::Class},   {"class", nullptr, ESubtypeRule::Class},
        {"softclass", nullptr, ESubtypeRule::Class},    {"interface", nullptr, ESubtypeRule::Interface},
    };

    const char* const UnsupportedCategory = "Unsupported pin category; use bool/byte/int/int64/float/double/name/"
                                            "string/text/struct/object/softobject/class/softclass/interface";
    const char* const SubtypeNotFound = "Subtype asset/class not found";
    const char* const StructSubtype = "Struct category requires a UScriptStruct subtype path";
    const char* const ByteSubtype = "Byte subtype must be an enum";
    const char* const ClassSubtype = "Object/class/interface category requires a compatible class subtype path";
    const char* const PrimitiveSubtype = "Primitive category does not take a subtype";
    const char* const NestedContainer = "Nested containers are not supported by Unreal pin types";
    const char* const MapValueRequired = "Map requires valueType";
    const char* const UnknownContainer = "Unknown container";

    struct FContainerWord
    {
        const char* Word;
        EPinContainerType Type;
    };

    const FContainerWord ContainerWords[] = {
        {"single", EPinContainerType::None},
        {"array", EPinContainerType::Array},
        {"set", EPinContainerType::Set},
        {"map", EPinContainerType::Map},
    };

    // Linear case-insensitive search; an unknown or empty word gives null.
    const FCategoryWord* FindCategory(const FString& Word)
    {
        for (const FCategoryWord& Entry : CategoryWords)
        {
            if (Str::EqualsIgnoreCase(Entry.Word, Word))
            {
                return &Entry;
            }
        }
        return nullptr;
    }

    const FContainerWord* FindContainer(const FString& Word)
    {
        for (const FContainerWord& Entry : ContainerWords)
        {
            if (Str::EqualsIgnoreCase(Entry.Word, Word))
            {
                return &Entry;
            }
        }
        return nullptr;
    }

    // Empty when the subtype object suits the category's rule, else the refusal.
    const char* CheckSubtype(ESubtypeRule Rule, const UObject* Subtype)
    {
        // The empty string means success, so callers test the first character. Only the Enum rule
        // accepts a missing subtype, which makes a plain byte.
        switch (Rule)
        {
        case ESubtypeRule::Struct:
            return Subtype && Subtype->IsA<UScriptStruct>() ? "" : StructSubtype;
        case ESubtypeRule::Enum:
            return !Subtype || Subtype->IsA<UEnum>() ? "" : ByteSubtype;
        case ESubtypeRule::Class:
            return Subtype && Subtype->IsA<UClass>() ? "" : ClassSubtype;
        case ESubtypeRule::Interface:
        {
            const UClass* Class = Cast<UClass>(Subtype);
            return Class && Class->HasAnyClassFlags(CLASS_Interface) ? "" : ClassSubtype;
        }
        case ESubtypeRule::None:
            break;
        }
        return Subtype ? PrimitiveSubtype : "";
    }

    bool Fail(FString& OutReason, const char* Reason)
    {
        OutReason = Reason;
        return false;
    }

    // Reverse lookup for writing; any type not in the table is written as "single".
    const char* ContainerWord(EPinContainerType Type)
    {
        for (const FContainerWord& Entry : ContainerWords)
        {
            if (Entry.Type == Type)
            {
                return Entry.Word;
            }
        }
        return "single";
    }
}

namespace KIVEditor
{
    bool ParsePinType(const TSharedPtr<FJsonObject>& Spec, FEdGraphPinType& OutType, FString& OutReason)
    {
        // The reset clears the fields the parser never writes, such as a map's value type when the
        // container is not a map.
        OutType.ResetToDefaults();
        return ParsePinTypeJson(Spec, OutType, OutReason, false);
    }

    bool ParsePinTypeJson(const TSharedPtr<FJsonObject>& Spec, FEdGraphPinType& OutType, FString& OutReason,
                          bool bMapValue)
    {
        // A missing category field reads as empty, which matches no word and is refused as
        // unsupported.
        const FString Word = GetJsonStringOr(Spec, "category", FString());
        const FCategoryWord* Category = FindCategory(Word);
        if (!Category)
        {
            return Fail(OutReason, UnsupportedCategory);
        }
        // Example: "real" gives PC_Real with PSC_Double, and "int" gives the category "int" with
        // no subcategory.
        OutType.PinCategory = Category->SubCategory ? K2::PC_Real : FName(Word);
        OutType.PinSubCategory = Category->SubCategory ? *Category->SubCategory : NoSubCategory;
        const FString SubtypePath = GetJsonStringOr(Spec, "subtype", FString());
        // An empty path means no subtype. A path that fails to load is refused here, so the rule
        // check never mistakes a failed load for an absent subtype.
        UObject* Subtype = SubtypePath.empty() ? nullptr : StaticLoadObject(UObject::StaticClass(), nullptr, SubtypePath);
        if (!SubtypePath.empty() && !Subtype)
        {
            return Fail(OutReason, SubtypeNotFound);
        }
        if (const char* Refusal = CheckSubtype(Category->Rule, Subtype); *Refusal)
        {
            return Fail(OutReason, Refusal);
        }
        OutType.PinSubCategoryObject = Subtype;

        // The container defaults to "single" when the field is missing.
        const FContainerWord* Container = FindContainer(GetJsonStringOr(Spec, "container", "single"));
        // This test comes before the unknown-container test, so an unknown word inside a map value
        // is reported as a nested container.
        if (bMapValue && (!Container || Container->Type != EPinContainerType::None))
        {
            return Fail(OutReason, NestedContainer);
        }
        if (!Container)
        {
            return Fail(OutReason, UnknownContainer);
        }
        // Single, array and set end here, and only a map goes on to read a value type.
        if (Container->Type != EPinContainerType::Map)
        {
            OutType.ContainerType = Container->Type;
            return true;
        }
        const TSharedPtr<FJsonObject>* ValueSpec = nullptr;
        // The value type must be a non-null JSON object.
        if (!Spec->TryGetObjectField("valueType", ValueSpec) || !*ValueSpec)
        {
            return Fail(OutReason, MapValueRequired);
        }
        // A default pin type, filled by the nested call. On failure the nested call has already
        // set OutReason.
        FEdGraphPinType Value;
        if (!ParsePinTypeJson(*ValueSpec, Value, OutReason, true))
        {
            return false;
        }
        OutType.ContainerType = EPinContainerType::Map;
        // Only the value's category, subcategory and subtype object are copied. Its container is
        // always None, because bMapValue enforced that.
        OutType.PinValueType.TerminalCategory = Value.PinCategory;
        OutType.PinValueType.TerminalSubCategory = Value.PinSubCategory;
        OutType.PinValueType.TerminalSubCategoryObject = Value.PinSubCategoryObject;
        return true;
    }

    TSharedPtr<FJsonObject> PinTypeToJson(const FEdGraphPinType& Type)
    {
        auto Json = MakeShared<FJsonObject>();
        Json->SetStringField("category", Type.PinCategory.ToString());
        Json->SetStringField("subcategory", Type.PinSubCategory.ToString());
        const UObject* Subtype = Type.PinSubCategoryObject.Get();
        // A missing subtype is written as an empty path, which the reader treats as no subtype.
        Json->SetStringField("subtype", Subtype ? Subtype->GetPathName() : FString());
        Json->SetStringField("container", ContainerWord(Type.ContainerType));
        if (Type.IsMap())
        {
            // The value type comes back as a single pin type, so the nested object has no
            // valueType of its own.
            Json->SetObjectField("valueType", PinTypeToJson(FEdGraphPinType::GetPinTypeForTerminalType(Type.PinValueType)));
        }
        return Json;
    }
}
