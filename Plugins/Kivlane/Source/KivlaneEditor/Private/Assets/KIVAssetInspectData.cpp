/*
 * Builds the JSON data section of a data asset by trying a cast to each supported kind in turn and
 * handing the asset to that kind's builder. Each list stops at MaxDataRows or MaxCurveKeys entries
 * but reports the full count beside it, so a caller can tell the list was shortened. Texts longer
 * than PropertyTextExportLimit are cut by CutText and flagged per entry. IsStructReady and
 * ExportCellText are also used here, in StructData and TableRow.
 */
#include "Assets/KIVAssetInspectData.h"

#include "Assets/KIVAssetPropertyText.h"
#include "Assets/KIVPinTypeJson.h"
#include "Core/Json/JsonObject.h"
#include "Graph/UserDefinedTypes/StructureEditorUtils.h"
#include "Graph/UserDefinedTypes/UserDefinedEnum.h"
#include "Graph/UserDefinedTypes/UserDefinedStruct.h"
#include "Objects/Curves/CurveBase.h"
#include "Objects/Reflection/Property.h"
#include "Objects/Tables/CurveTable.h"
#include "Objects/Tables/DataTable.h"
#include "Objects/Tables/StringTable.h"

namespace
{
    // Used by IsStructReady when the engine gives no message of its own.
    const char* const NotUpToDate = "Struct is not compiled/up to date";
    // Indexed by a key's interpolation mode after it is clamped to RCIM_None, so any mode at or
    // above RCIM_None reads the same word.
    const char* const ModeWords[] = {"linear", "constant", "cubic", "linear"};

    // Wraps an object as a JSON value so that it can go into an FJsonArray; the shared pointer is
    // moved, not copied.
    TSharedPtr<FJsonValue> Value(TSharedPtr<FJsonObject> Object)
    {
        return MakeShared<FJsonValueObject>(std::move(Object));
    }

    // Every property of the struct, own first then inherited, as the row structure's columns.
    TArray<const FProperty*> Columns(const UStruct* Struct)
    {
        TArray<const FProperty*> Properties;
        // The walk goes from the struct up to the root struct; it ends when GetSuperStruct gives
        // null.
        for (const UStruct* Level = Struct; Level; Level = Level->GetSuperStruct())
        {
            for (const FProperty* Property : Level->GetOwnProperties())
            {
                Properties.push_back(Property);
            }
        }
        return Properties;
    }

    TSharedPtr<FJsonObject> EnumData(const UUserDefinedEnum& Enum)
    {
        FJsonArray Entries;
        // The loop stops one short of NumEnums(), so the last entry is never listed. With
        // NumEnums() of 3, indices 0 and 1 are listed.
        for (int32 Index = 0; Index < Enum.NumEnums() - 1; ++Index)
        {
            auto Entry = MakeShared<FJsonObject>();
            Entry->SetNumberField("index", Index);
            Entry->SetStringField("internalName", Enum.GetNameByIndex(Index).ToString());
            Entry->SetStringField("name", Enum.GetDisplayNameTextByIndex(Index));
            Entry->SetNumberField("value", static_cast<double>(Enum.GetValueByIndex(Index)));
            Entries.push_back(Value(Entry));
        }
        auto Data = MakeShared<FJsonObject>();
        Data->SetArrayField("entries", std::move(Entries));
        return Data;
    }

    TSharedPtr<FJsonObject> StructData(const UUserDefinedStruct& Struct)
    {
        FJsonArray Fields;
        for (const FStructVariableDescription& Var : Struct.VarDescs)
        {
            // Each field starts as the JSON of its pin type, and the descriptor's own fields are
            // added to it, so type keys and descriptor keys share one object.
            TSharedPtr<FJsonObject> Field = KIVEditor::PinTypeToJson(Var.ToPinType());
            Field->SetStringField("guid", Var.VarGuid.ToString());
            Field->SetStringField("name", Var.FriendlyName);
            Field->SetStringField("internalName", Var.VarName.ToString());
            Field->SetStringField("default", Var.DefaultValue);
            Field->SetBoolField("invalid", Var.bInvalidMember);
            Fields.push_back(Value(Field));
        }
        FString Validation;
        const bool bValid = KIVEditor::IsStructReady(&Struct, Validation);
        auto Data = MakeShared<FJsonObject>();
        Data->SetArrayField("fields", std::move(Fields));
        Data->SetNumberField("status", Struct.Status);
        Data->SetBoolField("valid", bValid);
        // The validation text is sent only when the struct is not ready, and is empty otherwise.
        Data->SetStringField("validation", bValid ? FString() : Validation);
        return Data;
    }

    TSharedPtr<FJsonObject> TableRow(const UDataTable& Table, const FName& Name, const TArray<const FProperty*>& Properties)
    {
        // Gives the row's raw memory, which ExportCellText reads at each column's offset.
        const uint8* Row = Table.FindRowUnchecked(Name);
        auto Values = MakeShared<FJsonObject>();
        FJsonArray Cut;
        for (const FProperty* Column : Properties)
        {
            bool bTruncated = false;
            Values->SetStringField(Column->GetName(),
                                   KIVEditor::CutText(KIVEditor::ExportCellText(*Column, Row, const_cast<UDataTable*>(&Table)),
                                                      KIVEditor::PropertyTextExportLimit, bTruncated));
            if (bTruncated)
            {
                Cut.push_back(MakeShared<FJsonValueString>(Column->GetName()));
            }
        }
        auto Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("name", Name.ToString());
        Entry->SetObjectField("values", Values);
        // The columns whose text was cut: writing such a text back would store the cut value.
        Entry->SetArrayField("truncatedColumns", std::move(Cut));
        return Entry;
    }

    TSharedPtr<FJsonObject> DataTableData(const UDataTable& Table)
    {
        const UScriptStruct* RowStruct = Table.GetRowStruct();
        const TArray<FName> Names = Table.GetRowNames();
        FJsonArray ColumnList;
        FJsonArray Rows;
        // A table without a row struct gets no columns and no rows, but rowCount still gives the
        // number of row names.
        if (RowStruct)
        {
            const TArray<const FProperty*> Properties = Columns(RowStruct);
            for (const FProperty* Column : Properties)
            {
                auto Entry = MakeShared<FJsonObject>();
                Entry->SetStringField("name", Column->GetName());
                Entry->SetStringField("type", Column->GetCPPType());
                Entry->SetStringField("friendlyName", Column->GetDisplayNameText());
                ColumnList.push_back(Value(Entry));
            }
            // The loop stops at MaxDataRows rows. For 250 rows, 100 are listed, rowCount is 250
            // and truncated is true.
            for (size_t Index = 0; Index < Names.size() && Rows.size() < static_cast<size_t>(KIVEditor::MaxDataRows); ++Index)
            {
                Rows.push_back(Value(TableRow(Table, Names[Index], Properties)));
            }
        }
        auto Data = MakeShared<FJsonObject>();
        Data->SetStringField("rowStruct", RowStruct ? RowStruct->GetPathName() : FString());
        Data->SetArrayField("columns", std::move(ColumnList));
        // Read before the move, because Rows is left moved-from once it is handed to
        // SetArrayField.
        const size_t Listed = Rows.size();
        Data->SetArrayField("rows", std::move(Rows));
        Data->SetNumberField("rowCount", static_cast<double>(Names.size()));
        Data->SetBoolField("truncated", Listed < Names.size());
        return Data;
    }

    TSharedPtr<FJsonObject> StringTableData(const UStringTable& Table)
    {
        const FStringTable& Strings = Table.GetStringTable();
        FJsonArray Entries;
        int32 Count = 0;
        // The callback returns true, so enumeration goes on and Count reaches the full entry
        // count, while only the first MaxDataRows entries are built. For 150 entries, 100 are
        // listed and truncated is true; for exactly 100, truncated is false.
        Strings.EnumerateSourceStrings([&](const FString& Key, const FString& Source) {
            if (Count++ < KIVEditor::MaxDataRows)
            {
                bool bTruncated = false;
                auto Entry = MakeShared<FJsonObject>();
                Entry->SetStringField("key", Key);
                Entry->SetStringField("text", KIVEditor::CutText(Source, KIVEditor::PropertyTextExportLimit, bTruncated));
                Entry->SetBoolField("textTruncated", bTruncated);
                Entries.push_back(Value(Entry));
            }
            return true;
        });
        auto Data = MakeShared<FJsonObject>();
        Data->SetStringField("namespace", Strings.GetNamespace());
        Data->SetArrayField("entries", std::move(Entries));
        Data->SetNumberField("entryCount", Count);
        Data->SetBoolField("truncated", Count > KIVEditor::MaxDataRows);
        return Data;
    }

    TSharedPtr<FJsonObject> KeyJson(float Time, float KeyValue)
    {
        auto Key = MakeShared<FJsonObject>();
        Key->SetNumberField("time", Time);
        Key->SetNumberField("value", KeyValue);
        return Key;
    }

    TSharedPtr<FJsonObject> CurveTableData(const UCurveTable& Table)
    {
        FJsonArray Rows;
        for (const auto& [Name, Curve] : Table.GetRowMap())
        {
            // Rows are taken in the row map's own order and stop at MaxDataRows. There is no
            // table-level truncated flag, so a shortened list shows only as fewer rows than
            // rowCount.
            if (Rows.size() == static_cast<size_t>(KIVEditor::MaxDataRows))
            {
                break;
            }
            FJsonArray Keys;
            for (const auto& [Time, KeyValue] : Curve->GetTimeValuePairs())
            {
                // Keys are capped per row. keyCount comes from GetNumKeys, so it gives the row's
                // full key count even when fewer keys are listed.
                if (Keys.size() == static_cast<size_t>(KIVEditor::MaxCurveKeys))
                {
                    break;
                }
                Keys.push_back(Value(KeyJson(Time, KeyValue)));
            }
            auto Row = MakeShared<FJsonObject>();
            Row->SetStringField("name", Name.ToString());
            Row->SetArrayField("keys", std::move(Keys));
            Row->SetNumberField("keyCount", Curve->GetNumKeys());
            Rows.push_back(Value(Row));
        }
        auto Data = MakeShared<FJsonObject>();
        Data->SetArrayField("rows", std::move(Rows));
        Data->SetNumberField("rowCount", static_cast<double>(Table.GetRowMap().size()));
        Data->SetBoolField("simpleCurves", Table.GetCurveTableMode() == ECurveTableMode::SimpleCurves);
        return Data;
    }

    TSharedPtr<FJsonObject> CurveData(const UCurveBase& Curve)
    {
        FJsonArray Channels;
        int32 Index = 0;
        // Channels are numbered from 0 in the order GetCurves returns them.
        for (const FRichCurveEditInfo& Info : Curve.GetCurves())
        {
            const TArray<FRichCurveKey>& Keys = Info.CurveToEdit->GetConstRefOfKeys();
            FJsonArray Listed;
            // A channel lists at most MaxCurveKeys keys. "truncated" is true when it has more, for
            // example 1000 of 1200.
            for (size_t Key = 0; Key < Keys.size() && Key < static_cast<size_t>(KIVEditor::MaxCurveKeys); ++Key)
            {
                TSharedPtr<FJsonObject> Entry = KeyJson(Keys[Key].Time, Keys[Key].Value);
                Entry->SetStringField("interpolation", ModeWords[std::min<int32>(Keys[Key].InterpMode, RCIM_None)]);
                Listed.push_back(Value(Entry));
            }
            auto Channel = MakeShared<FJsonObject>();
            Channel->SetNumberField("index", Index++);
            Channel->SetStringField("name", Info.CurveName.ToString());
            // Taken before Listed is moved into the channel.
            const size_t Count = Listed.size();
            Channel->SetArrayField("keys", std::move(Listed));
            Channel->SetNumberField("keyCount", static_cast<double>(Keys.size()));
            Channel->SetBoolField("truncated", Count < Keys.size());
            Channels.push_back(Value(Channel));
        }
        auto Data = MakeShared<FJsonObject>();
        Data->SetArrayField("channels", std::move(Channels));
        return Data;
    }
}

namespace KIVEditor
{
    TSharedPtr<FJsonObject> BuildAssetInspectData(const UObject* Asset)
    {
        // The casts are tried in this order and the first match wins; an asset of none of these
        // kinds gives null.
        if (const auto* Enum = Cast<UUserDefinedEnum>(Asset))
        {
            return EnumData(*Enum);
        }
        if (const auto* Struct = Cast<UUserDefinedStruct>(Asset))
        {
            return StructData(*Struct);
        }
        if (const auto* Table = Cast<UDataTable>(Asset))
        {
            return DataTableData(*Table);
        }
        if (const auto* Strings = Cast<UStringTable>(Asset))
        {
            return StringTableData(*Strings);
        }
        if (const auto* Curves = Cast<UCurveTable>(Asset))
        {
            return CurveTableData(*Curves);
        }
        if (const auto* Curve = Cast<UCurveBase>(Asset))
        {
            return CurveData(*Curve);
        }
        return nullptr;
    }

    bool IsStructReady(const UObject* Object, FString& OutMessage)
    {
        const auto* Struct = Cast<UUserDefinedStruct>(Object);
        if (!Struct)
        {
            // An object that is not a user struct has nothing to validate and counts as ready.
            return true;
        }
        FString Message;
        // IsStructureValid runs only when the status is up to date. When the status check fails,
        // Message stays empty, and the NotUpToDate text is reported.
        if (Struct->Status == UDSS_UpToDate && FStructureEditorUtils::IsStructureValid(Struct, &Message))
        {
            return true;
        }
        // OutMessage is written only on failure.
        OutMessage = Message.empty() ? FString(NotUpToDate) : Message;
        return false;
    }

    FString ExportCellText(const FProperty& Column, const void* Row, UObject* Table)
    {
        // The cell's address is the row address plus the column's offset inside the row.
        const void* Cell = Column.ContainerPtrToValuePtr<void>(Row);
        FString Text;
        // The cell is passed as both the value and its default, with no port flags.
        Column.ExportText_Direct(Text, Cell, Cell, Table, PPF_None);
        return Text;
    }
}
