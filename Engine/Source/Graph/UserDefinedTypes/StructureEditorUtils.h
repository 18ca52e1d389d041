#pragma once
// The editor's operations on user-defined structs. Each change records the struct for undo (Modify) and
// recompiles it; false means nothing changed.
#include "Core/Misc/Guid.h"

class UUserDefinedStruct;
struct FEdGraphPinType;
struct FStructVariableDescription;

class FStructureEditorUtils
{
public:
    enum EMovePosition
    {
        PositionAbove,
        PositionBelow,
    };

    static FStructVariableDescription* GetVarDescByGuid(UUserDefinedStruct* Struct, const FGuid& VarGuid);
    // False with the reason for exec, wildcard and delegate types, a struct containing itself, and a
    // type whose struct, enum or class is missing.
    static bool CanHaveAMemberVariableOfType(const UUserDefinedStruct* Struct, const FEdGraphPinType& VarType,
                                             FString* OutMessage = nullptr);
    // No member shows the name (case ignored).
    static bool IsUniqueVariableFriendlyName(const UUserDefinedStruct* Struct, const FString& DisplayName);

    // A new member "MemberVar_N" of the type at the end.
    static bool AddVariable(UUserDefinedStruct* Struct, const FEdGraphPinType& VarType);
    static bool RenameVariable(UUserDefinedStruct* Struct, FGuid VarGuid, const FString& NewDisplayName);
    // The last member cannot go: a struct is never empty.
    static bool RemoveVariable(UUserDefinedStruct* Struct, FGuid VarGuid);
    // A type change keeps the default only when it still imports.
    static bool ChangeVariableType(UUserDefinedStruct* Struct, FGuid VarGuid, const FEdGraphPinType& NewType);
    // The text must import into the member's type.
    static bool ChangeVariableDefaultValue(UUserDefinedStruct* Struct, FGuid VarGuid, const FString& NewDefaultValue);
    static bool MoveVariable(UUserDefinedStruct* Struct, FGuid VarGuid, FGuid RelativeToGuid, EMovePosition Position);

    // Rebuilds the properties from the members; status up to date, or error with the message.
    static void CompileStructure(UUserDefinedStruct* Struct);
    // Up to date and no invalid member; false with the message otherwise.
    static bool IsStructureValid(const UUserDefinedStruct* Struct, FString* OutMessage = nullptr);
};
