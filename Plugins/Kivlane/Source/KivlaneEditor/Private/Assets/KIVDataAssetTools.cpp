/*
 * Runs the data-asset tools: a name table maps each tool name to an editing function.
 * ExecuteDataAssetTool runs the matching function, marks the package dirty on success and answers
 * the asset's fresh inspect data. The enum and struct editors read and check every argument first.
 * Then they open a transaction, call Modify, run the operation and call PostEditChange whether or
 * not it succeeded. A refusal is a false return with its text in OutMessage, and ReadExistingIndex
 * is the shared check for zero-based indices.
 */
#include "Assets/KIVDataAssetTools.h"

#include "Assets/KIVAssetCatalog.h"
#include "Assets/KIVAssetInspectData.h"
#include "Assets/KIVPinTypeJson.h"
#include "Assets/KIVTableCurveTools.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Graph/EdGraph/EdGraphPinType.h"
#include "Graph/UserDefinedTypes/EnumEditorUtils.h"
#include "Graph/UserDefinedTypes/StructureEditorUtils.h"
#include "Graph/UserDefinedTypes/UserDefinedEnum.h"
#include "Graph/UserDefinedTypes/UserDefinedStruct.h"
#include "Objects/Transactions/ScopedTransaction.h"

#include <cmath>

namespace
{
    using FArgs = const TSharedPtr<FJsonObject>&;

    const char* const UnknownDataOperation = "Unknown data operation";
    const char* const IndexMessage = "%s must be an existing zero-based index (count %d)";
    // This limit, in code points, applies to enum display names and struct field names;
    // MaxDefaultLength bounds struct default-value text.
    constexpr int32 MaxNameLength = 256;
    constexpr int32 MaxDefaultLength = 65536;
    // A byte enum holds 256 values; the editor keeps two for the hidden maximum and a spare.
    constexpr int32 MaxEnumerators = 254;

    const char* const ExpectedEnum = "Expected UserDefinedEnum";
    const char* const BadEnumName = "Enum display name is empty, reserved or duplicated";
    const char* const EnumFull = "Enum is at the supported byte-enumerator limit";
    const char* const UnknownEnumOperation = "Unknown enum operation";
    const char* const EnumAddRejected = "Engine rejected enum addition; inspect current content";
    const char* const EnumNameRejected = "Engine rejected enum name";

    const char* const ExpectedStruct = "Expected UserDefinedStruct";
    const char* const FieldRequired = "Existing field GUID required; inspect this struct";
    const char* const BadFieldName = "Field name is empty or duplicated";
    const char* const StructRejected =
        "Engine rejected struct operation. Check name, type, default and remaining fields (a struct cannot be empty).";
    const char* const ValueTextRequired = "valueText required (max 65536 characters)";
    const char* const MoveRequires = "Existing relativeTo GUID and above/below position required";
    const char* const StructInvalid = "Struct changed but validation failed; inspect and repair before saving: ";

    FString Arg(FArgs Arguments, std::string_view Key)
    {
        return KIVEditor::GetJsonStringOr(Arguments, Key, FString());
    }

    // Refuse returns false, so a check can end as "return Refuse(...)" or sit on the right side of
    // "||".
    bool Refuse(FString& OutMessage, const FString& Message)
    {
        OutMessage = Message;
        return false;
    }

    // Matching ignores case, so "Add" and "ADD" both select add.
    bool IsOperation(const FString& Operation, std::initializer_list<const char*> Words)
    {
        for (const char* Word : Words)
        {
            if (Str::EqualsIgnoreCase(Operation, Word))
            {
                return true;
            }
        }
        return false;
    }

    // ---- kiv_asset_enum ----

    bool RunEnumOperation(UUserDefinedEnum& Enum, const FString& Operation, int32 Index, int32 ToIndex,
                          const FString& Name, FString& OutMessage)
    {
        const FText DisplayName = FText::FromString(Name);
        if (IsOperation(Operation, {"add"}))
        {
            // Before and the count check below detect an addition the engine did not make.
            const int32 Before = Enum.NumEnums();
            // NewIndex is the enumerator count before the addition, the index the new enumerator
            // is expected to take; e.g. with 3 enumerators it is 3.
            const int32 NewIndex = static_cast<int32>(Enum.GetEnumerators().size());
            FEnumEditorUtils::AddNewEnumeratorForUserDefinedEnum(&Enum);
            if (Enum.NumEnums() != Before + 1)
            {
                return Refuse(OutMessage, EnumAddRejected);
            }
            // If the name cannot be set, the new enumerator is removed again, so a failed add
            // leaves the enumerator count as it was.
            if (!FEnumEditorUtils::SetEnumeratorDisplayName(&Enum, NewIndex, DisplayName))
            {
                FEnumEditorUtils::RemoveEnumeratorFromUserDefinedEnum(&Enum, NewIndex);
                return Refuse(OutMessage, EnumAddRejected);
            }
            return true;
        }
        if (IsOperation(Operation, {"rename"}))
        {
            // When the engine refuses the name, the expression is false with the message set.
            return FEnumEditorUtils::SetEnumeratorDisplayName(&Enum, Index, DisplayName) || Refuse(OutMessage, EnumNameRejected);
        }
        if (IsOperation(Operation, {"remove"}))
        {
            FEnumEditorUtils::RemoveEnumeratorFromUserDefinedEnum(&Enum, Index);
        }
        else if (ToIndex != Index)
        {
            // Only "move" reaches this call, because EditEnum refuses other words first; a move to
            // the same index skips it.
            FEnumEditorUtils::MoveEnumeratorInUserDefinedEnum(&Enum, Index, ToIndex);
        }
        return true;
    }

    bool EditEnum(UObject* Asset, FArgs Arguments, FString& OutMessage)
    {
        auto* Enum = Cast<UUserDefinedEnum>(Asset);
        if (!Enum)
        {
            return Refuse(OutMessage, ExpectedEnum);
        }
        const FString Operation = Arg(Arguments, "operation");
        // Count is taken before any change and bounds every index check below.
        const int32 Count = static_cast<int32>(Enum->GetEnumerators().size());
        int32 Index = -1;
        // Every operation except add needs an existing index.
        if (!IsOperation(Operation, {"add"}) && !KIVEditor::ReadExistingIndex(Arguments, "index", Count, Index, OutMessage))
        {
            return false;
        }
        const FString Name = Arg(Arguments, "name");
        // For add, -1 checks the name against all enumerators; for rename, Index names the
        // enumerator being renamed.
        if (IsOperation(Operation, {"add", "rename"}) &&
            (Str::Len(Name) > MaxNameLength ||
             !FEnumEditorUtils::IsEnumeratorDisplayNameValid(Enum, IsOperation(Operation, {"add"}) ? -1 : Index,
                                                             FText::FromString(Name))))
        {
            return Refuse(OutMessage, BadEnumName);
        }
        // Example: at 254 enumerators add is refused; at 253 it runs and brings the enum to 254.
        if (IsOperation(Operation, {"add"}) && Count >= MaxEnumerators)
        {
            return Refuse(OutMessage, EnumFull);
        }
        // ToIndex defaults to Index, so remove and rename never take the move branch.
        int32 ToIndex = Index;
        if (IsOperation(Operation, {"move"}) && !KIVEditor::ReadExistingIndex(Arguments, "toIndex", Count, ToIndex, OutMessage))
        {
            return false;
        }
        // The operation word is checked only after the index and name checks, so an unknown word
        // given without an index gets the index message.
        if (!IsOperation(Operation, {"add", "rename", "remove", "move"}))
        {
            return Refuse(OutMessage, UnknownEnumOperation);
        }
        const FScopedTransaction Transaction(NSLOCTEXT("Ostrelle", "EnumEdit", "Ostrelle edit enum"));
        Enum->Modify();
        const bool bDone = RunEnumOperation(*Enum, Operation, Index, ToIndex, Name, OutMessage);
        // This runs even after a failed operation, including an add whose enumerator was removed
        // again.
        Enum->PostEditChange();
        return bDone;
    }

    // ---- kiv_asset_struct ----

    bool ReadField(UUserDefinedStruct& Struct, FArgs Arguments, std::string_view Key, FGuid& OutGuid)
    {
        // Both the parse and the lookup must succeed, so a well-formed GUID that names no field of
        // this struct is refused.
        return FGuid::Parse(Arg(Arguments, Key), OutGuid) && FStructureEditorUtils::GetVarDescByGuid(&Struct, OutGuid);
    }

    bool IsValidFieldName(const UUserDefinedStruct& Struct, const FString& Name)
    {
        // The name must be non-blank after trimming, at most MaxNameLength code points, and unique
        // among the struct's friendly names.
        return !Str::TrimStartAndEnd(Name).empty() && Str::Len(Name) <= MaxNameLength &&
               FStructureEditorUtils::IsUniqueVariableFriendlyName(&Struct, Name);
    }

    struct FStructCall
    {
        FString Operation;
        FGuid Field;
        FEdGraphPinType Type;
        FString Name;
        FString ValueText;
        FGuid RelativeTo;
        // Position keeps its default of above unless a move reads "below".
        FStructureEditorUtils::EMovePosition Position = FStructureEditorUtils::PositionAbove;
    };

    // The arguments each operation needs, in the order they are checked.
    bool ReadStructCall(UUserDefinedStruct& Struct, FArgs Arguments, FStructCall& Call, FString& OutMessage)
    {
        Call.Operation = Arg(Arguments, "operation");
        // Every operation except add and compile must name an existing field, unknown words
        // included; an unknown word with a valid field passes here and is refused in
        // RunStructOperation.
        if (!IsOperation(Call.Operation, {"add", "compile"}) && !ReadField(Struct, Arguments, "field", Call.Field))
        {
            return Refuse(OutMessage, FieldRequired);
        }
        if (IsOperation(Call.Operation, {"add", "type"}))
        {
            if (!KIVEditor::ParsePinTypeJson(Arguments, Call.Type, OutMessage, false))
            {
                return false;
            }
            // CanHaveAMemberVariableOfType writes its own refusal text into OutMessage.
            if (!FStructureEditorUtils::CanHaveAMemberVariableOfType(&Struct, Call.Type, &OutMessage))
            {
                return false;
            }
        }
        Call.Name = Arg(Arguments, "name");
        if (IsOperation(Call.Operation, {"add", "rename"}) && !IsValidFieldName(Struct, Call.Name))
        {
            return Refuse(OutMessage, BadFieldName);
        }
        // Arguments is dereferenced directly because ExecuteDataAssetTool replaces null arguments
        // with an empty object; the value must be a string of at most 65536 code points, and an
        // empty string is accepted.
        if (IsOperation(Call.Operation, {"default"}) &&
            (!Arguments->TryGetStringField("valueText", Call.ValueText) || Str::Len(Call.ValueText) > MaxDefaultLength))
        {
            return Refuse(OutMessage, ValueTextRequired);
        }
        if (IsOperation(Call.Operation, {"move"}))
        {
            const FString Position = Arg(Arguments, "position");
            if (!ReadField(Struct, Arguments, "relativeTo", Call.RelativeTo) || !IsOperation(Position, {"above", "below"}))
            {
                return Refuse(OutMessage, MoveRequires);
            }
            // Any accepted word other than "below", i.e. "above", gives PositionAbove.
            Call.Position = IsOperation(Position, {"below"}) ? FStructureEditorUtils::PositionBelow
                                                             : FStructureEditorUtils::PositionAbove;
        }
        return true;
    }

    bool RunStructOperation(UUserDefinedStruct& Struct, const FStructCall& Call)
    {
        if (IsOperation(Call.Operation, {"add"}))
        {
            if (!FStructureEditorUtils::AddVariable(&Struct, Call.Type))
            {
                return false;
            }
            // The new field is taken as the last entry of VarDescs after AddVariable.
            const FGuid Added = Struct.VarDescs.back().VarGuid;
            // If the rename fails, the field is removed again and the comma expression yields
            // false, so the operation fails without leaving an unnamed field.
            return FStructureEditorUtils::RenameVariable(&Struct, Added, Call.Name) ||
                   (FStructureEditorUtils::RemoveVariable(&Struct, Added), false);
        }
        if (IsOperation(Call.Operation, {"rename"}))
        {
            return FStructureEditorUtils::RenameVariable(&Struct, Call.Field, Call.Name);
        }
        if (IsOperation(Call.Operation, {"remove"}))
        {
            return FStructureEditorUtils::RemoveVariable(&Struct, Call.Field);
        }
        if (IsOperation(Call.Operation, {"type"}))
        {
            // When the field already has the requested type, the operation succeeds without
            // calling ChangeVariableType.
            return FStructureEditorUtils::GetVarDescByGuid(&Struct, Call.Field)->ToPinType() == Call.Type ||
                   FStructureEditorUtils::ChangeVariableType(&Struct, Call.Field, Call.Type);
        }
        if (IsOperation(Call.Operation, {"default"}))
        {
            return FStructureEditorUtils::ChangeVariableDefaultValue(&Struct, Call.Field, Call.ValueText);
        }
        if (IsOperation(Call.Operation, {"move"}))
        {
            return FStructureEditorUtils::MoveVariable(&Struct, Call.Field, Call.RelativeTo, Call.Position);
        }
        if (IsOperation(Call.Operation, {"compile"}))
        {
            // Compile always reports success; the IsStructReady check in EditStruct tells whether
            // the result is valid.
            FStructureEditorUtils::CompileStructure(&Struct);
            return true;
        }
        // Unknown operation words end here and surface as StructRejected.
        return false;
    }

    bool EditStruct(UObject* Asset, FArgs Arguments, FString& OutMessage)
    {
        auto* Struct = Cast<UUserDefinedStruct>(Asset);
        if (!Struct)
        {
            return Refuse(OutMessage, ExpectedStruct);
        }
        FStructCall Call;
        if (!ReadStructCall(*Struct, Arguments, Call, OutMessage))
        {
            return false;
        }
        const FScopedTransaction Transaction(NSLOCTEXT("Ostrelle", "StructEdit", "Ostrelle edit struct"));
        Struct->Modify();
        const bool bDone = RunStructOperation(*Struct, Call);
        Struct->PostEditChange();
        if (!bDone)
        {
            return Refuse(OutMessage, StructRejected);
        }
        FString Validation;
        // A change the engine accepted but that leaves the struct invalid stays applied; the
        // refusal carries the validation text so the struct can be repaired before saving.
        return KIVEditor::IsStructReady(Struct, Validation) || Refuse(OutMessage, StructInvalid + Validation);
    }

    struct FDataTool
    {
        const char* Name;
        // Each editor returns false with OutMessage set when it refuses.
        bool (*Edit)(UObject* Asset, FArgs Arguments, FString& OutMessage);
    };

    // In the order the names are matched.
    const FDataTool DataTools[] = {
        {"kiv_asset_enum", EditEnum},
        {"kiv_asset_struct", EditStruct},
        {"kiv_asset_table", KIVEditor::EditDataTable},
        {"kiv_asset_string_table", KIVEditor::EditStringTable},
        {"kiv_asset_curve_table", KIVEditor::EditCurveTable},
        {"kiv_asset_curve", KIVEditor::EditCurve},
    };

    const FDataTool* FindDataTool(const FString& Name)
    {
        for (const FDataTool& Tool : DataTools)
        {
            // Names match without regard to case, and the first matching entry wins.
            if (Str::EqualsIgnoreCase(Tool.Name, Name))
            {
                return &Tool;
            }
        }
        return nullptr;
    }
}

namespace KIVEditor
{
    TSharedPtr<FJsonObject> ExecuteDataAssetTool(const FString& ToolName, UObject* Asset,
                                                 const TSharedPtr<FJsonObject>& Arguments, FString& OutMessage)
    {
        const FDataTool* Tool = FindDataTool(ToolName);
        if (!Tool)
        {
            OutMessage = UnknownDataOperation;
            return nullptr;
        }
        // The editors always get a non-null object, even when the call had no arguments.
        const TSharedPtr<FJsonObject> Args = Arguments ? Arguments : MakeShared<FJsonObject>();
        if (!Tool->Edit(Asset, Args, OutMessage))
        {
            return nullptr;
        }
        // The package is dirtied only after the editor reports success.
        Asset->MarkPackageDirty();
        return BuildAssetInspectData(Asset);
    }

    bool IsDataAssetToolName(const FString& ToolName)
    {
        return FindDataTool(ToolName) != nullptr;
    }

    bool ReadExistingIndex(const TSharedPtr<FJsonObject>& Arguments, std::string_view Key, int32 Count, int32& OutIndex,
                           FString& OutMessage)
    {
        const TSharedPtr<FJsonValue> Value = Arguments ? Arguments->TryGetField(Key) : nullptr;
        // A missing or non-number value becomes -1 and is refused like any other out-of-range
        // index.
        const double Number = Value && Value->Type == EJson::Number ? Value->AsNumber() : -1.0;
        // Example with Count 3: 0, 1 and 2 pass; 2.5 fails the integer test, 3 and -1 fail the
        // range test, and NaN or infinity fail isfinite. A passing value is below Count, so the
        // int32 cast stays in range, and with Count 0 every index is refused.
        if (!std::isfinite(Number) || Number != std::trunc(Number) || Number < 0 || Number >= Count)
        {
            OutMessage = Str::Printf(IndexMessage, FString(Key).c_str(), Count);
            return false;
        }
        OutIndex = static_cast<int32>(Number);
        return true;
    }
}
