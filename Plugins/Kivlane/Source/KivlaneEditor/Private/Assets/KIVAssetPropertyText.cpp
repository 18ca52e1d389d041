/*
 * Reads and writes an object's listed properties as engine property text. ForEachProperty walks
 * the class chain and IsListed filters it by mode. ListEditableProperties turns each listed
 * property into a JSON record through PropertyRecord. SetPropertyFromText imports text into an
 * FTemporaryValue copy through ImportInto, and only then copies the result into the object.
 * ApplyFactoryProperties feeds each factory setting through SetPropertyFromText in factory mode,
 * and no state is kept between calls.
 */
#include "Assets/KIVAssetPropertyText.h"

#include "Core/Json/JsonObject.h"
#include "Core/Logging/StringOutputDevice.h"
#include "Core/Text/Str.h"
#include "Editor/AssetTools/Factory.h"
#include "Objects/Reflection/Property.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/PropertyChangedEvent.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
    const char* const UnknownProperty = "Unknown or non-editable property: ";
    const char* const TextTooLong = "Property text exceeds limit";
    const char* const ValueRejected = "Property value rejected: ";

    // The one port flag every import of the asset tools passes.
    constexpr uint32 ImportPortFlags = 0x08000000;

    const char* const FactoryValueKind = "factoryProperties values must be text, numbers or booleans: ";

    bool IsListed(const FProperty& Property, bool bFactoryMode)
    {
        const bool bSettable = bFactoryMode ? Property.GetOwnerStruct() != UFactory::StaticClass()
                                            : Property.HasAnyPropertyFlags(CPF_Edit);
        return bSettable && !Property.HasAnyPropertyFlags(CPF_Deprecated | CPF_EditConst | CPF_Transient);
    }

    // Calls Visit for every property in listing order until it returns false.
    template <class FVisit>
    void ForEachProperty(const UObject* Object, FVisit&& Visit)
    {
        // The walk ends when GetSuperStruct returns null, and a false from Visit returns out of
        // both loops at once.
        for (const UStruct* Struct = Object->GetClass(); Struct; Struct = Struct->GetSuperStruct())
        {
            for (FProperty* Property : Struct->GetOwnProperties())
            {
                if (!Visit(*Property))
                {
                    return;
                }
            }
        }
    }

    // A value of the property's type, constructed and destroyed with it.
    class FTemporaryValue
    {
    public:
        // Memory is counted in whole max_align_t units, rounded up and at least one, so the buffer
        // is aligned for any fundamental type; e.g. a 20-byte property with a 16-byte max_align_t
        // gets (20 + 15) / 16 = 2 units, 32 bytes, and a zero-size property still gets one unit.
        explicit FTemporaryValue(const FProperty& InProperty)
            : Property(InProperty),
              Memory((static_cast<size_t>(std::max(InProperty.GetSize(), 1)) + sizeof(std::max_align_t) - 1) /
                     sizeof(std::max_align_t))
        {
            // The value is initialised here so that DestroyValue in the destructor always runs on
            // a constructed value, including on the early returns after a failed import.
            Property.InitializeValue(Get());
        }
        ~FTemporaryValue() { Property.DestroyValue(Get()); }
        // Copying is deleted because a byte copy of a non-trivial value would then be destroyed
        // twice.
        FTemporaryValue(const FTemporaryValue&) = delete;
        FTemporaryValue& operator=(const FTemporaryValue&) = delete;

        void* Get() { return Memory.data(); }

    private:
        const FProperty& Property;
        std::vector<std::max_align_t> Memory;
    };

    TSharedPtr<FJsonObject> PropertyRecord(const FProperty& Property, const UObject* Object)
    {
        const void* Value = Property.ContainerPtrToValuePtr<void>(Object);
        FString Exported;
        Property.ExportText_Direct(Exported, Value, Value, const_cast<UObject*>(Object), PPF_None);
        bool bTruncated = false;
        auto Record = MakeShared<FJsonObject>();
        Record->SetStringField("name", Property.GetFName().IsNone() ? FString("None") : Property.GetName());
        Record->SetStringField("type", Property.GetCPPType());
        const FString* Category = Property.FindMetaData("Category");
        Record->SetStringField("category", Category ? *Category : FString());
        // Exported text longer than PropertyTextExportLimit code points is cut, and the cut is
        // reported in "truncated".
        Record->SetStringField("valueText", KIVEditor::CutText(Exported, KIVEditor::PropertyTextExportLimit, bTruncated));
        Record->SetBoolField("truncated", bTruncated);
        return Record;
    }

    // The import passes when it consumed the text up to white space and reported nothing.
    bool ImportInto(const FProperty& Property, const FString& Text, void* Value, UObject* Owner, FString& OutErrors)
    {
        FStringOutputDevice Errors;
        Errors.SetAutoEmitLineTerminator(false);
        // End stays null when ValidateImportFlags refuses, so the result below is false without
        // any import.
        const char* End = nullptr;
        if (Property.ValidateImportFlags(ImportPortFlags, &Errors))
        {
            End = Property.ImportText_Direct(Text.c_str(), Value, Owner, ImportPortFlags, &Errors);
        }
        OutErrors = Errors.GetText();
        // Only trailing white space may be left after the parsed value; e.g. if the import stops
        // after "12" in "12 abc", the rest "abc" fails it.
        return End && Str::TrimStart(End).empty() && Errors.IsEmpty();
    }
}

namespace KIVEditor
{
    FString CutText(const FString& Text, int32 Limit, bool& bOutTruncated)
    {
        // Bytes bound code points from above: a text no longer in bytes is never cut.
        bOutTruncated = Text.size() > static_cast<size_t>(Limit) && Str::Len(Text) > Limit;
        // Example: with Limit 4096, a text of 5000 bytes but 3000 code points is returned whole
        // with bOutTruncated false; it is cut to Limit code points only when both its byte size
        // and its code-point count exceed Limit.
        return bOutTruncated ? Str::Left(Text, Limit) : Text;
    }

    FJsonArray ListEditableProperties(const UObject* Object, int32 Offset, bool bFactoryMode)
    {
        FJsonArray Records;
        if (!Object)
        {
            return Records;
        }
        int32 Index = 0;
        ForEachProperty(Object, [&](const FProperty& Property) {
            // Index counts only listed properties and is tested before it is incremented, so
            // Offset 3 skips the first three listed properties and a negative Offset skips none.
            if (IsListed(Property, bFactoryMode) && Index++ >= Offset)
            {
                Records.push_back(MakeShared<FJsonValueObject>(PropertyRecord(Property, Object)));
            }
            // Returning false once the page holds PropertyPageSize records ends the walk, so at
            // most 100 records are built.
            return Records.size() < static_cast<size_t>(PropertyPageSize);
        });
        return Records;
    }

    bool SetPropertyFromText(UObject* Object, const FString& PropertyName, const FString& Text, bool bFactoryMode,
                             FString& OutReason)
    {
        FProperty* Found = nullptr;
        ForEachProperty(Object, [&](FProperty& Property) {
            // Found is reset on each miss, so after the walk it holds the first property whose
            // name matches without regard to case, or null; IsListed is applied only afterwards,
            // so an unlisted name gets the same refusal as an unknown one.
            Found = Str::EqualsIgnoreCase(Property.GetName(), PropertyName) ? &Property : nullptr;
            return !Found;
        });
        if (!Found || !IsListed(*Found, bFactoryMode))
        {
            OutReason = UnknownProperty + PropertyName;
            return false;
        }
        // The length is counted in code points and checked before the temporary value is built.
        if (Str::Len(Text) > PropertyTextInputLimit)
        {
            OutReason = TextTooLong;
            return false;
        }
        // The temporary starts as a copy of the current value, so the import writes onto the
        // present contents rather than onto a default, and a rejected import leaves the object
        // untouched.
        FTemporaryValue Value(*Found);
        Found->CopyCompleteValue(Value.Get(), Found->ContainerPtrToValuePtr<void>(Object));
        FString Errors;
        if (!ImportInto(*Found, Text, Value.Get(), Object, Errors))
        {
            OutReason = ValueRejected + Errors;
            return false;
        }
        // Modify comes before the write so that an open transaction records the old state;
        // PreEditChange and PostEditChangeProperty bracket the copy so the object sees it as an
        // editor value change.
        Object->Modify();
        Object->PreEditChange(Found);
        Found->CopyCompleteValue(Found->ContainerPtrToValuePtr<void>(Object), Value.Get());
        FPropertyChangedEvent Event(Found, EPropertyChangeType::ValueSet);
        Object->PostEditChangeProperty(Event);
        return true;
    }

    bool ApplyFactoryProperties(UObject* Factory, const TSharedPtr<FJsonObject>& Arguments, FString& OutReason)
    {
        const TSharedPtr<FJsonObject>* Settings = nullptr;
        // No arguments, no "factoryProperties" field, or a null object in that field all mean
        // there is nothing to apply.
        if (!Arguments || !Arguments->TryGetObjectField("factoryProperties", Settings) || !*Settings)
        {
            return true;
        }
        for (const FJsonMember& Setting : (*Settings)->Values)
        {
            FString Text;
            // A null member value counts as kind None and is refused like arrays and objects.
            const EJson Kind = Setting.Value ? Setting.Value->Type : EJson::None;
            if (Kind != EJson::String && Kind != EJson::Number && Kind != EJson::Boolean)
            {
                OutReason = FactoryValueKind + Setting.Key;
                return false;
            }
            // Numbers and booleans also go through TryGetString, and the text it gives is imported
            // as property text.
            Setting.Value->TryGetString(Text);
            // Settings applied before a refused one stay on the factory.
            if (!SetPropertyFromText(Factory, Setting.Key, Text, true, OutReason))
            {
                return false;
            }
        }
        return true;
    }
}
