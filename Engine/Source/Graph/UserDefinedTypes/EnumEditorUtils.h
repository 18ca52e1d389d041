#pragma once
// The editor's operations on user-defined enums. Each records the enum for undo (Modify) first.
#include "Core/Text/Text.h"

class UUserDefinedEnum;

class FEnumEditorUtils
{
public:
    // Adds "NewEnumeratorN" (the first free N) at the end, displayed as its name.
    static void AddNewEnumeratorForUserDefinedEnum(UUserDefinedEnum* Enum);
    static void RemoveEnumeratorFromUserDefinedEnum(UUserDefinedEnum* Enum, int32 EnumeratorIndex);
    static void MoveEnumeratorInUserDefinedEnum(UUserDefinedEnum* Enum, int32 FromIndex, int32 ToIndex);
    // False (nothing changed) when the name is not valid for that enumerator.
    static bool SetEnumeratorDisplayName(UUserDefinedEnum* Enum, int32 EnumeratorIndex, const FText& NewDisplayName);
    // Not empty or blank, not "None", and no other enumerator shows it (case ignored). Index -1 checks a
    // name for a new enumerator.
    static bool IsEnumeratorDisplayNameValid(const UUserDefinedEnum* Enum, int32 EnumeratorIndex, const FText& NewDisplayName);
};
