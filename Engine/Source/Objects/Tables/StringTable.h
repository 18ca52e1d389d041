#pragma once
// UStringTable: a namespace and ordered key → source string entries, reached as the table's FStringTable.
#include "Objects/UObject/Class.h"

#include <functional>

class FStringTable
{
public:
    const FString& GetNamespace() const { return Namespace; }
    void SetNamespace(const FString& InNamespace) { Namespace = InNamespace; }
    // Adds the key at the end, or replaces its source string in place.
    void SetSourceString(const FString& Key, const FString& SourceString);
    void RemoveSourceString(const FString& Key);
    bool FindSourceString(const FString& Key, FString& OutSourceString) const;
    // In entry order until the callback returns false.
    void EnumerateSourceStrings(const std::function<bool(const FString& Key, const FString& SourceString)>& Callback) const;

private:
    friend class UStringTable;
    FString Namespace;
    TArray<std::pair<FString, FString>> Entries;
};

class UStringTable : public UObject
{
    DECLARE_UCLASS(UStringTable, UObject)
public:
    const FStringTable& GetStringTable() const { return Table; }
    FStringTable& GetMutableStringTable() { return Table; }

    void ExportOwnedState(FJsonObject& Out) const override;
    void ImportOwnedState(const FJsonObject& In) override;

private:
    FStringTable Table;
};
