#include "Graph/UserDefinedTypes/UserDefinedStruct.h"

#include "Graph/UserDefinedTypes/StructureEditorUtils.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/Property.h"

IMPLEMENT_USTRUCT(FStructVariableDescription, "/Script/Engine", [](TStructBuilder<FStructVariableDescription>& B) {
    B.Property("VarName", &FStructVariableDescription::VarName).Property("VarGuid", &FStructVariableDescription::VarGuid);
    B.Property("FriendlyName", &FStructVariableDescription::FriendlyName);
    B.Property("DefaultValue", &FStructVariableDescription::DefaultValue);
    B.Property("PinType", &FStructVariableDescription::PinType);
    B.Property("bInvalidMember", &FStructVariableDescription::bInvalidMember);
})

IMPLEMENT_UCLASS(UUserDefinedStruct, "/Script/Engine", CLASS_None, [](TClassBuilder<UUserDefinedStruct>& B) {
    B.Property("VarDescs", &UUserDefinedStruct::VarDescs, CPF_None);
    B.Property("Status", &UUserDefinedStruct::Status, CPF_None);
    B.Property("ErrorMessage", &UUserDefinedStruct::ErrorMessage, CPF_None);
})

void UUserDefinedStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
    UScriptStruct::InitializeStruct(Dest, ArrayDim);
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        void* Element = static_cast<uint8*>(Dest) + static_cast<ptrdiff_t>(GetStructureSize()) * Index;
        for (const FStructVariableDescription& Var : VarDescs)
        {
            const FProperty* Member = Var.DefaultValue.empty() ? nullptr : FindPropertyByName(Var.VarName);
            if (Member)
            {
                Member->ImportText_InContainer(Var.DefaultValue.c_str(), Element, nullptr, PPF_None);
            }
        }
    }
}

// The properties are not stored: loading and undo rebuild them from the member descriptions, keeping
// a stored "dirty" status (changed and not compiled since).
void UUserDefinedStruct::Rebuild()
{
    const bool bWasDirty = Status == UDSS_Dirty;
    FStructureEditorUtils::CompileStructure(this);
    if (bWasDirty)
    {
        Status = UDSS_Dirty;
    }
}

void UUserDefinedStruct::PostLoad()
{
    UScriptStruct::PostLoad();
    Rebuild();
}

void UUserDefinedStruct::PostEditUndo()
{
    UScriptStruct::PostEditUndo();
    Rebuild();
}
