#pragma once
// UUserDefinedEnum: an enum made in the editor. Its enumerators carry internal names
// ("<Enum>::NewEnumerator3") and display names; values follow the enumerator order (0, 1, 2 ...).
// Changes go through FEnumEditorUtils.
#include "Objects/UObject/Enum.h"

class UUserDefinedEnum : public UEnum
{
    DECLARE_UCLASS(UUserDefinedEnum, UEnum)
public:
    struct FEnumerator
    {
        FString Name;        // short internal name, "NewEnumerator3"
        FString DisplayName; // as shown
    };

    const TArray<FEnumerator>& GetEnumerators() const { return Enumerators; }
    // Replaces every enumerator and rebuilds the enum's names, values and display names.
    void SetEnumerators(TArray<FEnumerator> InEnumerators);

    void ExportOwnedState(FJsonObject& Out) const override;
    void ImportOwnedState(const FJsonObject& In) override;

private:
    TArray<FEnumerator> Enumerators;
};
