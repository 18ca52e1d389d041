#include "Objects/Tables/StringTable.h"

#include "Core/Json/JsonObject.h"
#include "Objects/Reflection/ClassBuilder.h"

#include <algorithm>

IMPLEMENT_UCLASS(UStringTable, "/Script/Engine", CLASS_None)

void FStringTable::SetSourceString(const FString& Key, const FString& SourceString)
{
    const auto Found = std::find_if(Entries.begin(), Entries.end(), [&Key](const auto& Entry) { return Entry.first == Key; });
    if (Found != Entries.end())
    {
        Found->second = SourceString;
    }
    else
    {
        Entries.emplace_back(Key, SourceString);
    }
}

void FStringTable::RemoveSourceString(const FString& Key)
{
    std::erase_if(Entries, [&Key](const auto& Entry) { return Entry.first == Key; });
}

bool FStringTable::FindSourceString(const FString& Key, FString& OutSourceString) const
{
    for (const auto& [EntryKey, Source] : Entries)
    {
        if (EntryKey == Key)
        {
            OutSourceString = Source;
            return true;
        }
    }
    return false;
}

void FStringTable::EnumerateSourceStrings(
    const std::function<bool(const FString& Key, const FString& SourceString)>& Callback) const
{
    for (const auto& [Key, Source] : Entries)
    {
        if (!Callback(Key, Source))
        {
            return;
        }
    }
}

void UStringTable::ExportOwnedState(FJsonObject& Out) const
{
    Out.SetStringField("namespace", Table.Namespace);
    FJsonArray Entries;
    for (const auto& [Key, Source] : Table.Entries)
    {
        Entries.push_back(MakeShared<FJsonValueArray>(FJsonArray{MakeShared<FJsonValueString>(Key), MakeShared<FJsonValueString>(Source)}));
    }
    Out.SetArrayField("entries", std::move(Entries));
}

void UStringTable::ImportOwnedState(const FJsonObject& In)
{
    Table.Namespace = In.GetStringField("namespace");
    Table.Entries.clear();
    for (const TSharedPtr<FJsonValue>& Value : In.GetArrayField("entries"))
    {
        const FJsonArray& Pair = Value ? Value->AsArray() : FJsonArray();
        if (Pair.size() == 2 && Pair[0] && Pair[1])
        {
            Table.Entries.emplace_back(Pair[0]->AsString(), Pair[1]->AsString());
        }
    }
}
