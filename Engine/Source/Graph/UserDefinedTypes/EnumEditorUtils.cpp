#include "Graph/UserDefinedTypes/EnumEditorUtils.h"

#include "Core/Text/Str.h"
#include "Graph/UserDefinedTypes/UserDefinedEnum.h"

void FEnumEditorUtils::AddNewEnumeratorForUserDefinedEnum(UUserDefinedEnum* Enum)
{
    TArray<UUserDefinedEnum::FEnumerator> Enumerators = Enum->GetEnumerators();
    FString Name;
    for (int32 Suffix = 0; Name.empty() || Enum->GetIndexByNameString(Name) != INDEX_NONE; ++Suffix)
    {
        Name = "NewEnumerator" + std::to_string(Suffix);
    }
    Enum->Modify();
    Enumerators.push_back({Name, Name});
    Enum->SetEnumerators(std::move(Enumerators));
}

void FEnumEditorUtils::RemoveEnumeratorFromUserDefinedEnum(UUserDefinedEnum* Enum, int32 EnumeratorIndex)
{
    TArray<UUserDefinedEnum::FEnumerator> Enumerators = Enum->GetEnumerators();
    if (EnumeratorIndex < 0 || EnumeratorIndex >= static_cast<int32>(Enumerators.size()))
    {
        return;
    }
    Enum->Modify();
    Enumerators.erase(Enumerators.begin() + EnumeratorIndex);
    Enum->SetEnumerators(std::move(Enumerators));
}

void FEnumEditorUtils::MoveEnumeratorInUserDefinedEnum(UUserDefinedEnum* Enum, int32 FromIndex, int32 ToIndex)
{
    TArray<UUserDefinedEnum::FEnumerator> Enumerators = Enum->GetEnumerators();
    const int32 Count = static_cast<int32>(Enumerators.size());
    if (FromIndex < 0 || FromIndex >= Count || ToIndex < 0 || ToIndex >= Count)
    {
        return;
    }
    Enum->Modify();
    UUserDefinedEnum::FEnumerator Moved = Enumerators[FromIndex];
    Enumerators.erase(Enumerators.begin() + FromIndex);
    Enumerators.insert(Enumerators.begin() + ToIndex, std::move(Moved));
    Enum->SetEnumerators(std::move(Enumerators));
}

bool FEnumEditorUtils::SetEnumeratorDisplayName(UUserDefinedEnum* Enum, int32 EnumeratorIndex, const FText& NewDisplayName)
{
    TArray<UUserDefinedEnum::FEnumerator> Enumerators = Enum->GetEnumerators();
    if (EnumeratorIndex < 0 || EnumeratorIndex >= static_cast<int32>(Enumerators.size()) ||
        !IsEnumeratorDisplayNameValid(Enum, EnumeratorIndex, NewDisplayName))
    {
        return false;
    }
    Enum->Modify();
    Enumerators[EnumeratorIndex].DisplayName = NewDisplayName.ToString();
    Enum->SetEnumerators(std::move(Enumerators));
    return true;
}

bool FEnumEditorUtils::IsEnumeratorDisplayNameValid(const UUserDefinedEnum* Enum, int32 EnumeratorIndex,
                                                    const FText& NewDisplayName)
{
    const FString Name = NewDisplayName.ToString();
    if (Str::TrimStartAndEnd(Name).empty() || Str::EqualsIgnoreCase(Name, "None"))
    {
        return false;
    }
    const TArray<UUserDefinedEnum::FEnumerator>& Enumerators = Enum->GetEnumerators();
    for (int32 Index = 0; Index < static_cast<int32>(Enumerators.size()); ++Index)
    {
        if (Index != EnumeratorIndex && Str::EqualsIgnoreCase(Enumerators[Index].DisplayName, Name))
        {
            return false;
        }
    }
    return true;
}
