#include "Graph/UserDefinedTypes/StructureEditorUtils.h"

#include "Core/Logging/StringOutputDevice.h"
#include "Core/Text/Str.h"
#include "Graph/K2/PinTypeConversion.h"
#include "Graph/UserDefinedTypes/UserDefinedStruct.h"
#include "Objects/Reflection/Property.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
    const char* const NotCompiled = "Struct is not compiled/up to date";

    TArray<FStructVariableDescription>::iterator FindVar(UUserDefinedStruct* Struct, const FGuid& VarGuid)
    {
        return std::find_if(Struct->VarDescs.begin(), Struct->VarDescs.end(),
                            [&VarGuid](const FStructVariableDescription& Var) { return Var.VarGuid == VarGuid; });
    }

    // True when the text imports whole into a value of the type (an empty text always does).
    bool DefaultImports(const FEdGraphPinType& Type, const FString& Text)
    {
        if (Text.empty())
        {
            return true;
        }
        TUniquePtr<FProperty> Property = PinTypeConversion::CreateProperty(Type, FName("Default"), CPF_Edit);
        if (!Property)
        {
            return false;
        }
        Property->Link();
        std::vector<std::max_align_t> Memory(
            (static_cast<size_t>(std::max(Property->GetSize(), 1)) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
        Property->InitializeValue(Memory.data());
        FStringOutputDevice Errors;
        const char* End = Property->ImportText_Direct(Text.c_str(), Memory.data(), nullptr, PPF_None, &Errors);
        Property->DestroyValue(Memory.data());
        return End && Str::TrimStart(End).empty() && Errors.IsEmpty();
    }

    bool ContainsStruct(const FEdGraphPinType& Type, const UUserDefinedStruct* Struct)
    {
        return Type.PinSubCategoryObject.Get() == Struct || Type.PinValueType.TerminalSubCategoryObject.Get() == Struct;
    }

    // Records the struct for undo, runs the change, recompiles.
    template <class FChange>
    bool Change(UUserDefinedStruct* Struct, FChange&& Apply)
    {
        Struct->Modify();
        Apply();
        FStructureEditorUtils::CompileStructure(Struct);
        return true;
    }
}

FStructVariableDescription* FStructureEditorUtils::GetVarDescByGuid(UUserDefinedStruct* Struct, const FGuid& VarGuid)
{
    const auto Found = Struct ? FindVar(Struct, VarGuid) : TArray<FStructVariableDescription>::iterator();
    return Struct && Found != Struct->VarDescs.end() ? &*Found : nullptr;
}

bool FStructureEditorUtils::CanHaveAMemberVariableOfType(const UUserDefinedStruct* Struct, const FEdGraphPinType& VarType,
                                                         FString* OutMessage)
{
    FString Error;
    if (ContainsStruct(VarType, Struct))
    {
        Error = "A struct cannot contain itself";
    }
    else if (!PinTypeConversion::CreateProperty(VarType, FName("Member"), CPF_Edit, &Error) && Error.empty())
    {
        Error = "This type cannot be a struct member";
    }
    if (OutMessage)
    {
        *OutMessage = Error;
    }
    return Error.empty();
}

bool FStructureEditorUtils::IsUniqueVariableFriendlyName(const UUserDefinedStruct* Struct, const FString& DisplayName)
{
    return std::none_of(Struct->VarDescs.begin(), Struct->VarDescs.end(), [&DisplayName](const FStructVariableDescription& Var) {
        return Str::EqualsIgnoreCase(Var.FriendlyName, DisplayName);
    });
}

bool FStructureEditorUtils::AddVariable(UUserDefinedStruct* Struct, const FEdGraphPinType& VarType)
{
    if (!CanHaveAMemberVariableOfType(Struct, VarType))
    {
        return false;
    }
    return Change(Struct, [&] {
        FString Name;
        for (int32 Suffix = 0; Name.empty() || !IsUniqueVariableFriendlyName(Struct, Name); ++Suffix)
        {
            Name = "MemberVar_" + std::to_string(Suffix);
        }
        FStructVariableDescription Var;
        Var.VarName = FName(Name + "_" + FGuid::NewGuid().ToString());
        Var.VarGuid = FGuid::NewGuid();
        Var.FriendlyName = Name;
        Var.PinType = VarType;
        Struct->VarDescs.push_back(std::move(Var));
    });
}

bool FStructureEditorUtils::RenameVariable(UUserDefinedStruct* Struct, FGuid VarGuid, const FString& NewDisplayName)
{
    FStructVariableDescription* Var = GetVarDescByGuid(Struct, VarGuid);
    if (!Var || Str::TrimStartAndEnd(NewDisplayName).empty() || !IsUniqueVariableFriendlyName(Struct, NewDisplayName))
    {
        return false;
    }
    return Change(Struct, [&] { GetVarDescByGuid(Struct, VarGuid)->FriendlyName = NewDisplayName; });
}

bool FStructureEditorUtils::RemoveVariable(UUserDefinedStruct* Struct, FGuid VarGuid)
{
    if (!GetVarDescByGuid(Struct, VarGuid) || Struct->VarDescs.size() < 2)
    {
        return false;
    }
    return Change(Struct, [&] { Struct->VarDescs.erase(FindVar(Struct, VarGuid)); });
}

bool FStructureEditorUtils::ChangeVariableType(UUserDefinedStruct* Struct, FGuid VarGuid, const FEdGraphPinType& NewType)
{
    if (!GetVarDescByGuid(Struct, VarGuid) || !CanHaveAMemberVariableOfType(Struct, NewType))
    {
        return false;
    }
    return Change(Struct, [&] {
        FStructVariableDescription* Var = GetVarDescByGuid(Struct, VarGuid);
        Var->PinType = NewType;
        if (!DefaultImports(NewType, Var->DefaultValue))
        {
            Var->DefaultValue.clear();
        }
    });
}

bool FStructureEditorUtils::ChangeVariableDefaultValue(UUserDefinedStruct* Struct, FGuid VarGuid, const FString& NewDefaultValue)
{
    const FStructVariableDescription* Var = GetVarDescByGuid(Struct, VarGuid);
    if (!Var || !DefaultImports(Var->PinType, NewDefaultValue))
    {
        return false;
    }
    return Change(Struct, [&] { GetVarDescByGuid(Struct, VarGuid)->DefaultValue = NewDefaultValue; });
}

bool FStructureEditorUtils::MoveVariable(UUserDefinedStruct* Struct, FGuid VarGuid, FGuid RelativeToGuid, EMovePosition Position)
{
    if (!GetVarDescByGuid(Struct, VarGuid) || !GetVarDescByGuid(Struct, RelativeToGuid))
    {
        return false;
    }
    if (VarGuid == RelativeToGuid)
    {
        return true;
    }
    return Change(Struct, [&] {
        FStructVariableDescription Moved = *GetVarDescByGuid(Struct, VarGuid);
        Struct->VarDescs.erase(FindVar(Struct, VarGuid));
        auto At = FindVar(Struct, RelativeToGuid);
        Struct->VarDescs.insert(Position == PositionBelow ? At + 1 : At, std::move(Moved));
    });
}

void FStructureEditorUtils::CompileStructure(UUserDefinedStruct* Struct)
{
    Struct->RemoveOwnProperties();
    Struct->ErrorMessage.clear();
    for (FStructVariableDescription& Var : Struct->VarDescs)
    {
        FString Error;
        TUniquePtr<FProperty> Property =
            PinTypeConversion::CreateProperty(Var.PinType, Var.VarName, CPF_Edit | CPF_BlueprintVisible, &Error);
        Var.bInvalidMember = !Property;
        if (!Property)
        {
            Struct->ErrorMessage = Var.FriendlyName + ": " + (Error.empty() ? FString("invalid type") : Error);
            continue;
        }
        Property->SetMetaData("DisplayName", Var.FriendlyName);
        Struct->AddProperty(std::move(Property));
    }
    Struct->StaticLink();
    Struct->Status = Struct->ErrorMessage.empty() ? UDSS_UpToDate : UDSS_Error;
}

bool FStructureEditorUtils::IsStructureValid(const UUserDefinedStruct* Struct, FString* OutMessage)
{
    FString Message;
    if (Struct->Status != UDSS_UpToDate)
    {
        Message = Struct->ErrorMessage.empty() ? FString(NotCompiled) : Struct->ErrorMessage;
    }
    else if (std::any_of(Struct->VarDescs.begin(), Struct->VarDescs.end(), [](const auto& Var) { return Var.bInvalidMember; }))
    {
        Message = "The struct has invalid members";
    }
    if (OutMessage)
    {
        *OutMessage = Message;
    }
    return Message.empty();
}
