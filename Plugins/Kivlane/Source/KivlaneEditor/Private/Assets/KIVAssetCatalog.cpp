#include "Assets/KIVAssetCatalog.h"

#include "Bridge/KIVToolCatalogue.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/ObjectGlobals.h"

#include <limits>

namespace
{
    constexpr std::string_view CatalogDocument = "asset-catalog";

    TOptional<FString>& TextOverride()
    {
        static TOptional<FString> Text;
        return Text;
    }

    TArray<FKIVAssetCatalogEntry> ParseEntries(const FString& Text)
    {
        TArray<FKIVAssetCatalogEntry> Entries;
        const TSharedPtr<FJsonObject> Root = Json::ParseObject(Text);
        const FJsonArray* Types = nullptr;
        if (!Root || !Root->TryGetArrayField("types", Types))
        {
            return Entries;
        }
        for (const TSharedPtr<FJsonValue>& Type : *Types)
        {
            if (TSharedPtr<FJsonObject> Entry = Type ? Type->AsObject() : nullptr)
            {
                Entries.push_back(std::move(Entry));
            }
        }
        return Entries;
    }

    // Steps from the object's own class up to Target; -1 when Target is not in the chain.
    int32 ClassDistance(const UClass* Class, const UClass* Target)
    {
        int32 Steps = 0;
        for (const UClass* Current = Class; Current; Current = Current->GetSuperClass(), ++Steps)
        {
            if (Current == Target)
            {
                return Steps;
            }
        }
        return -1;
    }
}

namespace KIVEditor
{
    const TArray<FKIVAssetCatalogEntry>& GetAssetCatalog()
    {
        if (TextOverride())
        {
            static TArray<FKIVAssetCatalogEntry> Overridden;
            Overridden = ParseEntries(*TextOverride());
            return Overridden;
        }
        static TArray<FKIVAssetCatalogEntry> Entries;
        if (Entries.empty())
        {
            Entries = ParseEntries(KIVToolCatalogue::FindDataText(CatalogDocument));
        }
        return Entries;
    }

    FKIVAssetCatalogEntry FindCatalogEntryForObject(const UObject* Object)
    {
        if (!Object)
        {
            return nullptr;
        }
        FKIVAssetCatalogEntry Best;
        int32 BestSteps = std::numeric_limits<int32>::max();
        for (const FKIVAssetCatalogEntry& Entry : GetAssetCatalog())
        {
            const UClass* EntryClass = FindCatalogClass(Entry);
            const int32 Steps = EntryClass ? ClassDistance(Object->GetClass(), EntryClass) : -1;
            if (Steps >= 0 && Steps < BestSteps)
            {
                Best = Entry;
                BestSteps = Steps;
            }
        }
        return Best;
    }

    FKIVAssetCatalogEntry FindCatalogEntryById(std::string_view Id)
    {
        for (const FKIVAssetCatalogEntry& Entry : GetAssetCatalog())
        {
            if (Str::EqualsIgnoreCase(GetJsonStringOr(Entry, "id", FString()), Id))
            {
                return Entry;
            }
        }
        return nullptr;
    }

    UClass* FindCatalogClass(const FKIVAssetCatalogEntry& Entry)
    {
        const FString ClassPath = GetJsonStringOr(Entry, "classPath", FString());
        return ClassPath.empty() ? nullptr : FindObject<UClass>(nullptr, ClassPath);
    }

    FString GetJsonStringOr(const TSharedPtr<FJsonObject>& Object, std::string_view Key, const FString& Default)
    {
        FString Value;
        return Object && Object->TryGetStringField(Key, Value) ? Value : Default;
    }

    void SetAssetCatalogTextOverride(const TOptional<FString>& Text)
    {
        TextOverride() = Text;
    }
}
