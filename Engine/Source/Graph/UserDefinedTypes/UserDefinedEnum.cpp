#include "Graph/UserDefinedTypes/UserDefinedEnum.h"

#include "Core/Json/JsonObject.h"
#include "Objects/Reflection/ClassBuilder.h"

IMPLEMENT_UCLASS(UUserDefinedEnum, "/Script/Engine", CLASS_None)

void UUserDefinedEnum::SetEnumerators(TArray<FEnumerator> InEnumerators)
{
    Enumerators = std::move(InEnumerators);
    TArray<std::pair<FString, int64>> Names;
    for (size_t Index = 0; Index < Enumerators.size(); ++Index)
    {
        Names.emplace_back(Enumerators[Index].Name, static_cast<int64>(Index));
    }
    SetEnums(Names, ECppForm::Namespaced);
    for (size_t Index = 0; Index < Enumerators.size(); ++Index)
    {
        SetMetaData("DisplayName", Enumerators[Index].DisplayName, static_cast<int32>(Index));
    }
}

void UUserDefinedEnum::ExportOwnedState(FJsonObject& Out) const
{
    FJsonArray Stored;
    for (const FEnumerator& Enumerator : Enumerators)
    {
        auto Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("name", Enumerator.Name);
        Entry->SetStringField("displayName", Enumerator.DisplayName);
        Stored.push_back(MakeShared<FJsonValueObject>(Entry));
    }
    Out.SetArrayField("enumerators", std::move(Stored));
}

void UUserDefinedEnum::ImportOwnedState(const FJsonObject& In)
{
    TArray<FEnumerator> Loaded;
    for (const TSharedPtr<FJsonValue>& Value : In.GetArrayField("enumerators"))
    {
        if (const TSharedPtr<FJsonObject> Entry = Value ? Value->AsObject() : nullptr)
        {
            Loaded.push_back({Entry->GetStringField("name"), Entry->GetStringField("displayName")});
        }
    }
    SetEnumerators(std::move(Loaded));
}
