#include "Objects/Tables/DataTable.h"

#include "Core/Json/JsonObject.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/Property.h"
#include "Objects/UObject/ObjectIterator.h"
#include "Objects/UObject/ScriptStruct.h"

#include <algorithm>
#include <cstddef>
#include <vector>

IMPLEMENT_UCLASS(UDataTable, "/Script/Engine", CLASS_None, [](TClassBuilder<UDataTable>& B) {
    B.Property("RowStruct", &UDataTable::RowStruct, CPF_Edit | CPF_EditConst);
})

namespace
{
    // Every property of the struct, own first then inherited: the layout a row was made with.
    TArray<const FProperty*> LayoutOf(const UScriptStruct* Struct)
    {
        TArray<const FProperty*> Layout;
        for (const UStruct* Level = Struct; Level; Level = Level->GetSuperStruct())
        {
            for (const FProperty* Property : Level->GetOwnProperties())
            {
                Layout.push_back(Property);
            }
        }
        return Layout;
    }
}

// One row: its name and a block of the row structure's memory, constructed with the structure's
// layout of the time and destroyed with that same layout, so an editor-made structure that was
// recompiled since never has its new fields read from an old block.
struct UDataTable::FRow
{
    FRow(FName InName, const UScriptStruct* InStruct)
        : Name(std::move(InName)), Struct(InStruct), Layout(LayoutOf(InStruct)),
          Memory((static_cast<size_t>(std::max(InStruct->GetStructureSize(), 1)) + sizeof(std::max_align_t) - 1) /
                 sizeof(std::max_align_t))
    {
        Struct->InitializeStruct(Data());
    }
    ~FRow()
    {
        if (Struct->IsNative())
        {
            Struct->DestroyStruct(Data());
            return;
        }
        for (const FProperty* Property : Layout)
        {
            Property->DestroyValue(Property->ContainerPtrToValuePtr<void>(Data()));
        }
    }
    FRow(const FRow&) = delete;
    FRow& operator=(const FRow&) = delete;

    uint8* Data() { return reinterpret_cast<uint8*>(Memory.data()); }

    // The fields as property text, by name, read with the row's own layout.
    TArray<std::pair<FName, FString>> ExportFields(UObject* Owner)
    {
        TArray<std::pair<FName, FString>> Fields;
        for (const FProperty* Field : Layout)
        {
            const void* Value = Field->ContainerPtrToValuePtr<void>(Data());
            FString Text;
            Field->ExportText_Direct(Text, Value, Value, Owner, PPF_None);
            Fields.emplace_back(Field->GetFName(), std::move(Text));
        }
        return Fields;
    }

    void ImportFields(const TArray<std::pair<FName, FString>>& Fields, UObject* Owner)
    {
        for (const auto& [FieldName, Text] : Fields)
        {
            if (const FProperty* Field = Struct->FindPropertyByName(FieldName))
            {
                Field->ImportText_Direct(Text.c_str(), Field->ContainerPtrToValuePtr<void>(Data()), Owner, PPF_None);
            }
        }
    }

    FName Name;
    const UScriptStruct* Struct;
    TArray<const FProperty*> Layout;
    std::vector<std::max_align_t> Memory;
};

namespace
{
    // Row memory is laid out by properties its structure owns. At exit objects go newest first, and a
    // structure loaded while a table was being read is newer than the table, so every table lets go of
    // its rows first, while all structures still stand. (Made at the first table, after the object
    // array, so it is destroyed before it.)
    struct FReleaseRowsAtExit
    {
        ~FReleaseRowsAtExit()
        {
            for (TObjectIterator<UDataTable> It(RF_NoFlags, true, EInternalObjectFlags::None); It; ++It)
            {
                It->EmptyTable();
            }
        }
    };
}

UDataTable::UDataTable()
{
    static FReleaseRowsAtExit ReleaseRows;
}
UDataTable::~UDataTable() = default;

TArray<FName> UDataTable::GetRowNames() const
{
    TArray<FName> Names;
    for (const std::unique_ptr<FRow>& Row : Rows)
    {
        Names.push_back(Row->Name);
    }
    return Names;
}

int32 UDataTable::GetRowCount() const
{
    return static_cast<int32>(Rows.size());
}

void UDataTable::RefreshRows() const
{
    TArray<const FProperty*> Current = RowStruct ? LayoutOf(RowStruct) : TArray<const FProperty*>();
    if (Current == KnownLayout)
    {
        return;
    }
    for (std::unique_ptr<FRow>& Row : Rows)
    {
        if (RowStruct && (Row->Struct != RowStruct || Row->Layout != Current))
        {
            auto Fresh = std::make_unique<FRow>(Row->Name, RowStruct);
            Fresh->ImportFields(Row->ExportFields(const_cast<UDataTable*>(this)), const_cast<UDataTable*>(this));
            Row = std::move(Fresh);
        }
    }
    KnownLayout = std::move(Current);
}

uint8* UDataTable::FindRowUnchecked(const FName& RowName) const
{
    RefreshRows();
    for (const std::unique_ptr<FRow>& Row : Rows)
    {
        if (Row->Name == RowName)
        {
            return Row->Data();
        }
    }
    return nullptr;
}

void UDataTable::AddRow(const FName& RowName, const uint8* RowData)
{
    if (!RowStruct)
    {
        return;
    }
    RefreshRows();
    auto Row = std::make_unique<FRow>(RowName, RowStruct);
    RowStruct->CopyScriptStruct(Row->Data(), RowData);
    const auto Existing = std::find_if(Rows.begin(), Rows.end(), [&RowName](const auto& R) { return R->Name == RowName; });
    if (Existing != Rows.end())
    {
        *Existing = std::move(Row);
    }
    else
    {
        Rows.push_back(std::move(Row));
    }
}

void UDataTable::RemoveRow(const FName& RowName)
{
    std::erase_if(Rows, [&RowName](const auto& Row) { return Row->Name == RowName; });
}

void UDataTable::EmptyTable()
{
    Rows.clear();
}

void UDataTable::ExportOwnedState(FJsonObject& Out) const
{
    FJsonArray Stored;
    for (const std::unique_ptr<FRow>& Row : Rows)
    {
        auto Values = MakeShared<FJsonObject>();
        for (auto& [FieldName, Text] : Row->ExportFields(const_cast<UDataTable*>(this)))
        {
            Values->SetStringField(FieldName.ToString(), std::move(Text));
        }
        auto Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("name", Row->Name.ToString());
        Entry->SetObjectField("values", Values);
        Stored.push_back(MakeShared<FJsonValueObject>(Entry));
    }
    Out.SetArrayField("rows", std::move(Stored));
}

void UDataTable::ImportOwnedState(const FJsonObject& In)
{
    Rows.clear();
    if (!RowStruct)
    {
        return;
    }
    for (const TSharedPtr<FJsonValue>& Value : In.GetArrayField("rows"))
    {
        const TSharedPtr<FJsonObject> Entry = Value ? Value->AsObject() : nullptr;
        if (!Entry)
        {
            continue;
        }
        auto Row = std::make_unique<FRow>(FName(Entry->GetStringField("name")), RowStruct);
        TArray<std::pair<FName, FString>> Fields;
        const TSharedPtr<FJsonObject> Values = Entry->GetObjectField("values");
        for (const FJsonMember& Member : Values ? Values->Values : TArray<FJsonMember>())
        {
            FString Text;
            if (Member.Value && Member.Value->TryGetString(Text))
            {
                Fields.emplace_back(FName(Member.Key), std::move(Text));
            }
        }
        Row->ImportFields(Fields, this);
        Rows.push_back(std::move(Row));
    }
}
