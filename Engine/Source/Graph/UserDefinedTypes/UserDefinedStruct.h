#pragma once
// UUserDefinedStruct: a struct made in the editor. Its members are descriptions (name, GUID, pin type,
// display name, default text); compiling turns them into the struct's properties and sets the status.
// Changes go through FStructureEditorUtils.
#include "Core/Misc/Guid.h"
#include "Graph/EdGraph/EdGraphPinType.h"
#include "Objects/UObject/ScriptStruct.h"

enum EUserDefinedStructureStatus : uint8
{
    UDSS_UpToDate = 0,
    UDSS_Dirty = 1,
    UDSS_Error = 2,
    UDSS_Duplicate = 3,
};

struct FStructVariableDescription
{
    DECLARE_USTRUCT(FStructVariableDescription)

    FName VarName;
    FGuid VarGuid;
    FString FriendlyName;
    FString DefaultValue;
    FEdGraphPinType PinType;
    // Set by the compiler for a member whose type cannot be made.
    bool bInvalidMember = false;

    FEdGraphPinType ToPinType() const { return PinType; }
};

class UUserDefinedStruct : public UScriptStruct
{
    DECLARE_UCLASS(UUserDefinedStruct, UScriptStruct)
public:
    // Reflected members.
    TArray<FStructVariableDescription> VarDescs;
    uint8 Status = UDSS_Dirty;
    FString ErrorMessage;

    // Constructs the members, then imports each member's default text.
    void InitializeStruct(void* Dest, int32 ArrayDim = 1) const override;
    void PostLoad() override;
    void PostEditUndo() override;

private:
    void Rebuild();
};
