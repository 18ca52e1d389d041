#pragma once
// A map from names to values that keeps insertion order and compares names without regard to case:
// adding a name already held keeps its first place (and spelling) and takes the newest value.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"

template <class V>
class TKIVOrderedNameMap
{
public:
    struct FEntry
    {
        FString Key;
        V Value;
    };

    void Add(const FString& Key, V Value)
    {
        const auto [It, bAdded] = IndexByKey.try_emplace(Key, Items.size());
        if (bAdded)
        {
            Items.push_back(FEntry{Key, std::move(Value)});
        }
        else
        {
            Items[It->second].Value = std::move(Value);
        }
    }

    // Null when absent.
    const V* Find(const FString& Key) const
    {
        const auto It = IndexByKey.find(Key);
        return It == IndexByKey.end() ? nullptr : &Items[It->second].Value;
    }
    V* FindMutable(const FString& Key)
    {
        const auto It = IndexByKey.find(Key);
        return It == IndexByKey.end() ? nullptr : &Items[It->second].Value;
    }
    bool Contains(const FString& Key) const { return Find(Key) != nullptr; }
    void Remove(const FString& Key)
    {
        const auto It = IndexByKey.find(Key);
        if (It == IndexByKey.end())
        {
            return;
        }
        Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(It->second));
        IndexByKey.clear();
        for (size_t Index = 0; Index < Items.size(); ++Index)
        {
            IndexByKey.emplace(Items[Index].Key, Index);
        }
    }
    const TArray<FEntry>& Entries() const { return Items; }
    int32 Num() const { return static_cast<int32>(Items.size()); }
    bool IsEmpty() const { return Items.empty(); }

private:
    TArray<FEntry> Items;
    TCaseInsensitiveMap<size_t> IndexByKey;
};
