/*
 * Builds the JSON pieces of an asset snapshot from reflection data. PropertiesToJson walks every
 * non-deprecated property of a struct and its supers, giving a stub record when the property's
 * type did not load, skipping values equal to a defaults object and otherwise writing a record
 * with type, flags and exported value. Values go through two redaction layers: a name test that
 * withholds a property's whole value, and a text scan that blanks nested fields with
 * secret-looking names. Graph nodes are reduced to records of kind, member, owner and flags.
 */
#include "Knowledge/KIVSnapshotRecords.h"

#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/EdGraph/EdGraphPinType.h"
#include "Graph/K2/K2Node_CallFunction.h"
#include "Graph/K2/K2Node_Event.h"
#include "Graph/K2/K2Node_Variable.h"
#include "Graph/UserDefinedTypes/UserDefinedStruct.h"
#include "Objects/Reflection/ArrayProperty.h"
#include "Objects/Reflection/EnumProperty.h"
#include "Objects/Reflection/MapProperty.h"
#include "Objects/Reflection/ObjectProperty.h"
#include "Objects/Reflection/SetProperty.h"
#include "Objects/Reflection/StructProperty.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/Function.h"

#include <algorithm>

namespace
{
    // Matched as substrings of the lower-cased name, so "ServerPassword" and "DB_Api_Key"
    // (lower-cased "db_api_key" holds "api_key") both count as secret.
    constexpr std::string_view SecretFragments[] = {"password", "passwd",       "secret",       "apikey",
                                                    "api_key",  "accesstoken",  "authtoken",    "refreshtoken",
                                                    "privatekey", "bearer",     "credential",   "licensekey"};
    // Exported value text longer than this is cut to this length and the record is marked
    // truncated.
    constexpr int32 MaxValueChars = 32768;
    // Carries its own quotes, so the replaced value reads as a quoted text in the property text
    // and SkipQuoted treats it as one unit.
    constexpr const char* RedactedValue = "\"[redacted]\"";
    constexpr const char* UnresolvedNote = "Type did not load (missing struct, class or plugin); value not read";

    FString PathOf(const UObject* Object)
    {
        return Object ? Object->GetPathName() : FString();
    }

    // Derived class first, then each super, as the engine's field walk goes.
    TArray<FProperty*> AllProperties(const UStruct* Struct)
    {
        TArray<FProperty*> Properties;
        // The outer loop climbs the super chain until it runs out, so inherited properties follow
        // the derived ones.
        for (const UStruct* Level = Struct; Level; Level = Level->GetSuperStruct())
        {
            for (FProperty* Property : Level->GetOwnProperties())
            {
                // Deprecated properties are left out of the list entirely, neither recorded nor
                // counted as omitted.
                if (!Property->HasAnyPropertyFlags(CPF_Deprecated))
                {
                    Properties.push_back(Property);
                }
            }
        }
        return Properties;
    }

    // A user-defined struct's field carries a generated suffix; its authored name is what the user typed.
    FString AuthoredName(const UStruct* Struct, const FProperty& Property)
    {
        // The property's owner struct decides, not the Struct argument, which only has to be
        // non-null; a property whose owner is not a user-defined struct has no authored name.
        const UUserDefinedStruct* UserStruct = Cast<UUserDefinedStruct>(Property.GetOwnerStruct());
        if (!UserStruct || !Struct)
        {
            return FString();
        }
        for (const FStructVariableDescription& Description : UserStruct->VarDescs)
        {
            // Matches the internal field name against each variable description and returns its
            // friendly name.
            if (Description.VarName == Property.GetFName())
            {
                return Description.FriendlyName;
            }
        }
        return FString();
    }

    bool EqualsDefault(const FProperty& Property, const void* Data, const UObject* Defaults)
    {
        const UStruct* Owner = Property.GetOwnerStruct();
        // Without data or defaults, or when the defaults object's class is neither the property's
        // owner nor a child of it (so the field would not exist there), the value counts as
        // differing and is kept.
        if (!Data || !Defaults || !Owner || !Defaults->GetClass()->IsChildOf(Owner))
        {
            return false;
        }
        // The same property offset is applied to both containers and the two values compared.
        return Property.Identical(Property.ContainerPtrToValuePtr(Data), Property.ContainerPtrToValuePtr(Defaults));
    }

    TSharedPtr<FJsonObject> UnresolvedRecord(const FProperty& Property)
    {
        TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
        Record->SetStringField("name", Property.GetName());
        Record->SetBoolField("unresolvedType", true);
        Record->SetStringField("note", UnresolvedNote);
        return Record;
    }

    TSharedPtr<FJsonObject> PropertyRecord(const UStruct* Struct, const FProperty& Property, const void* Data)
    {
        TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
        const FString Name = Property.GetName();
        Record->SetStringField("name", Name);
        Record->SetStringField("type", Property.GetCPPType());
        const FString Authored = AuthoredName(Struct, Property);
        // displayName is written only when the authored name differs from the field name ignoring
        // case.
        if (!Authored.empty() && !Str::EqualsIgnoreCase(Authored, Name))
        {
            Record->SetStringField("displayName", Authored);
        }
        // Written as decimal text because a JSON number is a double, which holds integers exactly
        // only up to 2^53, and this is a 64-bit flag mask.
        Record->SetStringField("flags", std::to_string(static_cast<uint64>(Property.GetPropertyFlags())));
        Record->SetStringField("repNotify", Property.RepNotifyFunc.ToString());
        // A secret-looking property name means its value is never exported: default stays empty
        // and redacted is true.
        const bool bSecret = KIVEditor::IsSecretLookingName(Name);
        FString Value;
        if (Data && !bSecret)
        {
            const void* ValuePtr = Property.ContainerPtrToValuePtr(Data);
            // A struct value is exported whole, so the text scan that follows blanks any
            // secret-looking fields nested inside it.
            Property.ExportTextItem_Direct(Value, ValuePtr, ValuePtr, nullptr, 0);
            Value = KIVEditor::RedactSecretFields(Value);
        }
        Record->SetBoolField("redacted", bSecret);
        // Length is tested before cutting: a 40000-character value gives truncated true and a
        // default of its first 32768 characters.
        Record->SetBoolField("truncated", Str::Len(Value) > MaxValueChars);
        Record->SetStringField("default", Str::Left(Value, MaxValueChars));
        return Record;
    }

    bool IsIdentifierChar(char C)
    {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
    }

    // The end of a quoted text starting at Start (the quote), escapes included.
    size_t SkipQuoted(std::string_view Text, size_t Start)
    {
        // Starts after the opening quote; a backslash skips the next character, so an escaped
        // quote does not end the text.
        size_t At = Start + 1;
        while (At < Text.size() && Text[At] != '"')
        {
            At += Text[At] == '\\' ? 2 : 1;
        }
        // Steps past the closing quote; the min keeps the result inside the text when the quote is
        // missing or a trailing backslash jumped past the end.
        return std::min(At + 1, Text.size());
    }

    // The end of one field value: a quoted text, a bracketed group, or a bare token up to , or ).
    size_t SkipValue(std::string_view Text, size_t Start)
    {
        // Depth counts the parentheses opened since the value began.
        int32 Depth = 0;
        size_t At = Start;
        while (At < Text.size())
        {
            const char C = Text[At];
            if (C == '"')
            {
                // Quoted texts are skipped whole, so commas or parentheses inside them never end
                // the value.
                At = SkipQuoted(Text, At);
                continue;
            }
            if (C == '(')
            {
                ++Depth;
            }
            else if (C == ')' || C == ',')
            {
                // A comma or close parenthesis ends the value only at depth 0; inside a group a
                // close parenthesis drops one level and a comma is a separator. Example: scanning
                // "(A=1,B=(C=2)),Next" from its "(" stops at the comma before "Next".
                if (Depth == 0)
                {
                    break;
                }
                Depth -= C == ')' ? 1 : 0;
            }
            ++At;
        }
        // The stopping comma or parenthesis is not consumed, so the caller copies it on; at the
        // end of the text the result is its size.
        return At;
    }

    void RedactMembers(FJsonObject& Object)
    {
        for (FJsonMember& Member : Object.Values)
        {
            if (KIVEditor::IsSecretLookingName(Member.Key))
            {
                // A secret-named member is replaced whatever its type, so a nested object under
                // such a name is dropped whole rather than searched.
                Member.Value = MakeShared<FJsonValueString>("[redacted]");
            }
            else
            {
                // Other members are searched in turn for secret names deeper down.
                KIVEditor::RedactSecretMembers(Member.Value);
            }
        }
    }

    TSharedPtr<FJsonObject> ReferenceRecord(const char* Kind)
    {
        TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
        Record->SetStringField("kind", Kind);
        return Record;
    }

    // member, owner and flags come before kind; kind is set first and moved to the end.
    TSharedPtr<FJsonObject> Finished(TSharedPtr<FJsonObject> Record)
    {
        const FString Kind = Record->GetStringField("kind");
        Record->RemoveField("kind");
        Record->SetStringField("kind", Kind);
        return Record;
    }

    TSharedPtr<FJsonObject> DescribeCall(const UK2Node_CallFunction& Node)
    {
        // A call whose member parent is an interface class is recorded as an interface message
        // rather than a plain call.
        const bool bInterface = Node.FunctionReference.MemberParent && Cast<UClass>(Node.FunctionReference.MemberParent) &&
                                Cast<UClass>(Node.FunctionReference.MemberParent)->HasAnyClassFlags(CLASS_Interface);
        TSharedPtr<FJsonObject> Record = ReferenceRecord(bInterface ? "interface_message" : "call");
        Record->SetStringField("member", Node.FunctionReference.GetMemberName().ToString());
        // A resolved function gives its real owner class and its flags; otherwise the owner is
        // "self" for a self-context reference or the reference's parent path, and no functionFlags
        // are written.
        if (const UFunction* Target = Node.GetTargetFunction())
        {
            Record->SetStringField("owner", PathOf(Target->GetOwnerClass()));
            Record->SetNumberField("functionFlags", static_cast<double>(Target->FunctionFlags));
        }
        else
        {
            Record->SetStringField("owner", Node.FunctionReference.IsSelfContext()
                                                ? FString("self")
                                                : PathOf(Node.FunctionReference.MemberParent));
        }
        return Record;
    }

    TSharedPtr<FJsonObject> DescribeCustomEvent(const UK2Node_CustomEvent& Node)
    {
        TSharedPtr<FJsonObject> Record = ReferenceRecord("custom_event");
        Record->SetStringField("member", Node.CustomFunctionName.ToString());
        const UEdGraph* Graph = Node.GetGraph();
        // The owner is the generated class of the blueprint that holds the graph; a node whose
        // graph has no blueprint outer gets no owner.
        if (const UBlueprint* Blueprint = Graph ? Cast<UBlueprint>(Graph->GetOuter()) : nullptr)
        {
            Record->SetStringField("owner", PathOf(Blueprint->GeneratedClass));
        }
        Record->SetNumberField("functionFlags", static_cast<double>(Node.FunctionFlags));
        return Record;
    }

    TSharedPtr<FJsonObject> DescribeEvent(const UK2Node_Event& Node)
    {
        TSharedPtr<FJsonObject> Record = ReferenceRecord("event");
        Record->SetStringField("member", Node.EventReference.GetMemberName().ToString());
        // The owner is the class that declares the event's signature; when no signature is found
        // the record has no owner.
        if (const UFunction* Signature = Node.FindEventSignatureFunction())
        {
            Record->SetStringField("owner", PathOf(Signature->GetOwnerClass()));
        }
        return Record;
    }

    TSharedPtr<FJsonObject> DescribeVariable(const UK2Node_Variable& Node)
    {
        // Only set nodes are recorded as variable_set; every other variable node counts as a get.
        TSharedPtr<FJsonObject> Record = ReferenceRecord(Cast<UK2Node_VariableSet>(&Node) ? "variable_set" : "variable_get");
        const FName Member = Node.VariableReference.GetMemberName();
        Record->SetStringField("member", Member.ToString());
        const UBlueprint* Blueprint = nullptr;
        if (const UEdGraph* Graph = Node.GetGraph())
        {
            Blueprint = Cast<UBlueprint>(Graph->GetOuter());
        }
        // The blueprint's generated class is passed as the self scope; owner then names the struct
        // that declares the property, which can differ from Scope.
        const UClass* Scope = Node.VariableReference.GetMemberParentClass(Blueprint ? Blueprint->GeneratedClass : nullptr);
        if (const FProperty* Property = Scope ? Scope->FindPropertyByName(Member) : nullptr)
        {
            Record->SetStringField("owner", PathOf(Property->GetOwnerStruct()));
        }
        return Record;
    }
}

namespace KIVEditor
{
    FJsonArray PropertiesToJson(const UStruct* Struct, const void* Data, const UObject* Defaults, int32* OmittedCount)
    {
        FJsonArray Records;
        for (const FProperty* Property : AllProperties(Struct))
        {
            // An unresolved type is recorded before any comparison with the defaults, so no value
            // is read through it.
            if (!IsPropertyTypeLoaded(Property))
            {
                Records.push_back(MakeShared<FJsonValueObject>(UnresolvedRecord(*Property)));
                continue;
            }
            // A property is omitted only when Data and Defaults are both given and the values are
            // equal; a null OmittedCount just skips counting.
            if (EqualsDefault(*Property, Data, Defaults))
            {
                if (OmittedCount)
                {
                    ++*OmittedCount;
                }
                continue;
            }
            Records.push_back(MakeShared<FJsonValueObject>(PropertyRecord(Struct, *Property, Data)));
        }
        return Records;
    }

    bool IsSecretLookingName(std::string_view Name)
    {
        // Lower-cased once, so each fragment (all lower case) matches the name in any case.
        const FString Lower = Str::ToLower(Name);
        return std::any_of(std::begin(SecretFragments), std::end(SecretFragments),
                           [&Lower](std::string_view Fragment) { return Lower.find(Fragment) != FString::npos; });
    }

    bool IsPropertyTypeLoaded(const FProperty* Property)
    {
        if (!Property)
        {
            return false;
        }
        // Containers are loaded only when their element, or a map's key and value, is loaded,
        // checked recursively.
        if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
        {
            return IsPropertyTypeLoaded(Array->Inner);
        }
        if (const FSetProperty* Set = CastField<FSetProperty>(Property))
        {
            return IsPropertyTypeLoaded(Set->ElementProp);
        }
        if (const FMapProperty* Map = CastField<FMapProperty>(Property))
        {
            return IsPropertyTypeLoaded(Map->KeyProp) && IsPropertyTypeLoaded(Map->ValueProp);
        }
        if (const FStructProperty* StructProperty = CastField<FStructProperty>(Property))
        {
            return StructProperty->Struct != nullptr;
        }
        // Class and soft class properties are checked ahead of the general object case, so the
        // meta class is required as well as the property class.
        if (const FClassProperty* ClassProperty = CastField<FClassProperty>(Property))
        {
            return ClassProperty->PropertyClass && ClassProperty->MetaClass;
        }
        if (const FSoftClassProperty* SoftClass = CastField<FSoftClassProperty>(Property))
        {
            return SoftClass->PropertyClass && SoftClass->MetaClass;
        }
        if (const FObjectPropertyBase* Object = CastField<FObjectPropertyBase>(Property))
        {
            return Object->PropertyClass != nullptr;
        }
        if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
        {
            return Enum->GetEnum() && Enum->GetUnderlyingProperty();
        }
        // Every other property type needs no loaded struct, class or enum.
        return true;
    }

    TSharedPtr<FJsonObject> SnapshotPinTypeToJson(const FEdGraphPinType& PinType)
    {
        // Indexed by the container type in this order: single, array, set, map.
        static const char* const Containers[] = {"single", "array", "set", "map"};
        TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
        Record->SetStringField("category", PinType.PinCategory.ToString());
        Record->SetStringField("subcategory", PinType.PinSubCategory.ToString());
        Record->SetStringField("object", PathOf(PinType.PinSubCategoryObject.Get()));
        Record->SetStringField("container", Containers[static_cast<int32>(PinType.ContainerType)]);
        // The mapValue fields come from PinValueType, which describes a map's value side.
        Record->SetStringField("mapValueCategory", PinType.PinValueType.TerminalCategory.ToString());
        Record->SetStringField("mapValueObject", PathOf(PinType.PinValueType.TerminalSubCategoryObject.Get()));
        Record->SetBoolField("reference", PinType.bIsReference);
        Record->SetBoolField("const", PinType.bIsConst);
        return Record;
    }

    TSharedPtr<FJsonObject> DescribeGraphNodeReference(const UEdGraphNode* Node)
    {
        if (const UK2Node_CallFunction* Call = Cast<UK2Node_CallFunction>(Node))
        {
            return Finished(DescribeCall(*Call));
        }
        // Custom events are tested before events so they keep their own kind and owner.
        if (const UK2Node_CustomEvent* Custom = Cast<UK2Node_CustomEvent>(Node))
        {
            return Finished(DescribeCustomEvent(*Custom));
        }
        if (const UK2Node_Event* Event = Cast<UK2Node_Event>(Node))
        {
            return Finished(DescribeEvent(*Event));
        }
        if (const UK2Node_Variable* Variable = Cast<UK2Node_Variable>(Node))
        {
            return Finished(DescribeVariable(*Variable));
        }
        // Nodes of any other class give null and carry no reference.
        return nullptr;
    }

    FString RedactSecretFields(std::string_view Text)
    {
        FString Out;
        size_t At = 0;
        // A field name can start only at the beginning, after "(" or ",", or after spaces that
        // follow one of these.
        bool bFieldStart = true;
        while (At < Text.size())
        {
            const char C = Text[At];
            if (C == '"')
            {
                // Quoted texts are copied verbatim, so a name inside a string value is never
                // rewritten.
                const size_t End = SkipQuoted(Text, At);
                Out.append(Text.substr(At, End - At));
                At = End;
                bFieldStart = false;
                continue;
            }
            // Identifiers are read as names only at a field start, so a bare value such as
            // Password in "Mode=Password" is left alone.
            if (bFieldStart && IsIdentifierChar(C))
            {
                size_t End = At;
                while (End < Text.size() && IsIdentifierChar(Text[End]))
                {
                    ++End;
                }
                const std::string_view Name = Text.substr(At, End - At);
                Out.append(Name);
                At = End;
                // A name followed directly by "=" whose name looks secret has its value replaced.
                // Example: (User="bob",Password="x1") becomes (User="bob",Password="[redacted]").
                if (At < Text.size() && Text[At] == '=' && IsSecretLookingName(Name))
                {
                    Out += '=';
                    Out += RedactedValue;
                    // Resumes at the comma or parenthesis that ends the skipped value, so the text
                    // after it is copied as before.
                    At = SkipValue(Text, At + 1);
                }
                bFieldStart = false;
                continue;
            }
            Out += C;
            // Spaces after a separator keep the field start, so ", Password=" still counts; any
            // other character ends it.
            bFieldStart = C == '(' || C == ',' || (bFieldStart && C == ' ');
            ++At;
        }
        return Out;
    }

    void RedactSecretMembers(const TSharedPtr<FJsonValue>& Value)
    {
        if (!Value)
        {
            return;
        }
        // Only objects and arrays are descended into; the name test happens at the member level,
        // so strings and numbers on their own are left as they are.
        if (Value->Type == EJson::Object)
        {
            if (const TSharedPtr<FJsonObject> Object = Value->AsObject())
            {
                RedactMembers(*Object);
            }
        }
        else if (Value->Type == EJson::Array)
        {
            for (const TSharedPtr<FJsonValue>& Element : Value->AsArray())
            {
                RedactSecretMembers(Element);
            }
        }
    }
}
