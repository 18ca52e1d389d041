/*
 * Edits data tables, string tables, curve tables and curve assets from JSON arguments. Each Edit
 * function casts the asset, checks the row or key name and the operation word, and builds the new
 * content aside first: a scratch row, parsed curve keys, or lookups on the existing keys. Only
 * then does it call Transact, so a refusal returns false with OutMessage and never opens a
 * transaction or modifies the asset. ImportCellText is the parser the table cells go through: it
 * limits the length of the text and demands that the whole text is used up without errors.
 */
#include "Assets/KIVTableCurveTools.h"

#include "Assets/KIVAssetCatalog.h"
#include "Assets/KIVAssetInspectData.h"
#include "Assets/KIVAssetPropertyText.h"
#include "Assets/KIVDataAssetTools.h"
#include "Core/Json/JsonObject.h"
#include "Core/Logging/StringOutputDevice.h"
#include "Core/Text/Str.h"
#include "Objects/Curves/CurveBase.h"
#include "Objects/Reflection/Property.h"
#include "Objects/Tables/CurveTable.h"
#include "Objects/Tables/DataTable.h"
#include "Objects/Tables/StringTable.h"
#include "Objects/Transactions/ScopedTransaction.h"
#include "Objects/UObject/ScriptStruct.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace
{
    using FArgs = const TSharedPtr<FJsonObject>&;

    // MaxKeyLength limits row names, string keys and the namespace; MaxTextLength limits cell text
    // and string-table text; KeyTolerance is the time window for finding curve keys in EditCurve.
    constexpr int32 MaxKeyLength = 256;
    constexpr int32 MaxTextLength = 65536;
    constexpr float KeyTolerance = 0.0001f;
    // The same port flag as every property import of the asset tools.
    constexpr uint32 CellPortFlags = 0x08000000;

    const char* const NeedsRowStruct = "DataTable with a valid row structure required";
    const char* const BadRowName = "Valid non-empty row name required";
    const char* const RowMissing = "Row does not exist";
    const char* const ValuesRequired = "values object required";
    const char* const AmbiguousColumn = "Ambiguous column name";
    const char* const BadColumn = "Unknown/duplicate column or non-string Unreal text value: ";
    // %s is filled with the column's internal name.
    const char* const CutCell =
        "Cell %s holds more than 4096 characters and the inspection showed it cut; send the whole value, not the cut text";
    const char* const UnknownTableOperation = "Unknown table operation";
    const char* const CellTooLong = "Cell exceeds 65536 characters";

    const char* const ExpectedStringTable = "Expected StringTable";
    const char* const NamespaceRequired = "namespace string required";
    const char* const KeyRequired = "Non-empty key required";
    const char* const TextRequired = "text string required";
    const char* const KeyMissing = "String key does not exist";
    const char* const UnknownStringOperation = "Unknown string-table operation";

    const char* const ExpectedCurveTable = "Expected CurveTable";
    const char* const BadCurveRowName = "Valid row name required";
    const char* const RowExists = "Row exists; inspect it and pass replace:true to replace its keys";
    const char* const KeysRequired = "keys array required (max 1000)";
    const char* const KeyNotObject = "Each key must be an object";
    const char* const BadKeys = "Keys require unique finite float times and values";
    const char* const UnknownInterpolation = "Unknown interpolation";
    const char* const SimpleModes =
        "Simple CurveTable requires the same linear/constant interpolation for every key; use a rich-curve table for "
        "cubic/mixed modes";
    const char* const UnknownCurveTableOperation = "Unknown operation or missing curve row";

    const char* const ExpectedCurve = "Expected CurveFloat/CurveVector/CurveLinearColor";
    const char* const BadTimeValue = "Finite float time/value required";
    const char* const NoKeyAtTime = "No key at the requested time";
    const char* const UnknownCurveOperation = "Unknown curve operation";

    // A missing or non-string argument reads as empty, which then fails the name or operation
    // checks.
    FString Arg(FArgs Arguments, std::string_view Key)
    {
        return KIVEditor::GetJsonStringOr(Arguments, Key, FString());
    }

    bool Refuse(FString& OutMessage, const FString& Message)
    {
        OutMessage = Message;
        return false;
    }

    bool Is(const FString& Word, const char* Expected)
    {
        return Str::EqualsIgnoreCase(Word, Expected);
    }

    // Marks the asset for undo, changes it and tells it, inside the named transaction.
    template <class FChange>
    void Transact(UObject* Asset, const FText& Title, FChange&& Apply)
    {
        // The transaction stays open until Transact returns, so Modify records the state before
        // Apply, and PostEditChange runs inside the same undo step.
        const FScopedTransaction Transaction(Title);
        Asset->Modify();
        Apply();
        Asset->PostEditChange();
    }

    // The finite single-precision number under Key.
    bool ReadFloat(FArgs Object, std::string_view Key, float& Out)
    {
        // A missing field, a null object or a non-number reads as NaN and is refused. A finite
        // double beyond the float range, such as 1e39, is refused too, so the result never turns
        // into infinity.
        const TSharedPtr<FJsonValue> Value = Object ? Object->TryGetField(Key) : nullptr;
        const double Number = Value && Value->Type == EJson::Number ? Value->AsNumber() : NAN;
        if (!std::isfinite(Number) || std::fabs(Number) > std::numeric_limits<float>::max())
        {
            return false;
        }
        Out = static_cast<float>(Number);
        return true;
    }

    // Accepts only linear, constant and cubic, in any case; on failure Out is left as it was.
    bool ReadInterpolation(const FString& Word, ERichCurveInterpMode& Out)
    {
        const std::pair<const char*, ERichCurveInterpMode> Words[] = {
            {"linear", RCIM_Linear}, {"constant", RCIM_Constant}, {"cubic", RCIM_Cubic}};
        for (const auto& [Text, Mode] : Words)
        {
            if (Is(Word, Text))
            {
                Out = Mode;
                return true;
            }
        }
        return false;
    }

    // ---- kiv_asset_table ----

    // A block of the row structure's memory, constructed and destroyed with it.
    class FScratchRow
    {
    public:
        // The size is rounded up to whole max_align_t units so that the block is aligned for any
        // fundamental type, with at least one unit for an empty struct. Example: a 20-byte struct
        // with a 16-byte max_align_t gives (20 + 15) / 16 = 2 units, or 32 bytes.
        explicit FScratchRow(const UScriptStruct* InStruct)
            : Struct(InStruct),
              Memory((static_cast<size_t>(std::max(InStruct->GetStructureSize(), 1)) + sizeof(std::max_align_t) - 1) /
                     sizeof(std::max_align_t))
        {
            Struct->InitializeStruct(Data());
        }
        ~FScratchRow() { Struct->DestroyStruct(Data()); }
        // Copying is deleted because two copies would each destroy the same struct value.
        FScratchRow(const FScratchRow&) = delete;
        FScratchRow& operator=(const FScratchRow&) = delete;

        uint8* Data() { return reinterpret_cast<uint8*>(Memory.data()); }

    private:
        const UScriptStruct* Struct;
        std::vector<std::max_align_t> Memory;
    };

    // The one column the key names by internal or display name; null with the refusal otherwise.
    const FProperty* FindColumn(const UScriptStruct* Struct, const FString& Key, FString& OutMessage)
    {
        const FProperty* Found = nullptr;
        // Searches the struct and its super structs and matches either the internal name or the
        // display name, ignoring case. A property that matches by both names counts once. Two
        // different properties that match make the key ambiguous. On success OutMessage is
        // cleared.
        for (const UStruct* Level = Struct; Level; Level = Level->GetSuperStruct())
        {
            for (const FProperty* Column : Level->GetOwnProperties())
            {
                if (!Str::EqualsIgnoreCase(Column->GetName(), Key) && !Str::EqualsIgnoreCase(Column->GetDisplayNameText(), Key))
                {
                    continue;
                }
                if (Found && Found != Column)
                {
                    OutMessage = AmbiguousColumn;
                    return nullptr;
                }
                Found = Column;
            }
        }
        OutMessage = Found ? FString() : BadColumn + Key;
        return Found;
    }

    // The inspection cuts long cells; sending such a cut text back would store the cut value.
    bool IsCutWriteBack(const FProperty& Column, const uint8* ExistingRow, UObject* Table, const FString& Text)
    {
        // Only a text exactly as long as the export limit, sent for a row that already exists, can
        // be a cut copy. The current value is exported and cut the way the inspection cuts it, and
        // a refusal follows only when the cut happened and the two texts are equal.
        if (!ExistingRow || Str::Len(Text) != KIVEditor::PropertyTextExportLimit)
        {
            return false;
        }
        bool bTruncated = false;
        const FString Shown = KIVEditor::CutText(KIVEditor::ExportCellText(Column, ExistingRow, Table),
                                                 KIVEditor::PropertyTextExportLimit, bTruncated);
        return bTruncated && Shown == Text;
    }

    bool FillRow(UDataTable& Table, const uint8* ExistingRow, const FJsonObject& Values, uint8* Row, FString& OutMessage)
    {
        // Written holds the columns already set, so two keys that reach the same column (for
        // example by internal name and by display name) are refused as duplicates.
        TArray<const FProperty*> Written;
        for (const FJsonMember& Member : Values.Values)
        {
            const FProperty* Column = FindColumn(Table.GetRowStruct(), Member.Key, OutMessage);
            FString Text;
            // An ambiguous key keeps its own message instead of the generic bad-column one.
            if (!Column && OutMessage == AmbiguousColumn)
            {
                return false;
            }
            // Each value must be a JSON string; numbers and booleans are refused, not converted.
            if (!Column || std::find(Written.begin(), Written.end(), Column) != Written.end() || !Member.Value ||
                !Member.Value->TryGetString(Text))
            {
                return Refuse(OutMessage, BadColumn + Member.Key);
            }
            if (IsCutWriteBack(*Column, ExistingRow, &Table, Text))
            {
                return Refuse(OutMessage, Str::Printf(CutCell, Column->GetName().c_str()));
            }
            // On a failure the scratch row is left partly written, but it is thrown away and the
            // table is not touched.
            if (!KIVEditor::ImportCellText(*Column, Column->ContainerPtrToValuePtr<void>(Row), Text, &Table, OutMessage))
            {
                return false;
            }
            Written.push_back(Column);
        }
        return true;
    }

    bool UpsertRow(UDataTable& Table, const FName& RowName, FArgs Arguments, FString& OutMessage)
    {
        const TSharedPtr<FJsonObject>* Values = nullptr;
        if (!Arguments->TryGetObjectField("values", Values) || !*Values)
        {
            return Refuse(OutMessage, ValuesRequired);
        }
        // The scratch row starts from the struct's defaults, and for an existing row it is
        // overwritten with a copy of that row. Columns left out of values therefore keep their
        // current value, or their default for a new row.
        FScratchRow Scratch(Table.GetRowStruct());
        const uint8* Existing = Table.FindRowUnchecked(RowName);
        if (Existing)
        {
            Table.GetRowStruct()->CopyScriptStruct(Scratch.Data(), Existing);
        }
        if (!FillRow(Table, Existing, **Values, Scratch.Data(), OutMessage))
        {
            return false;
        }
        // Reached only after every cell has parsed, so the table changes in one step or not at
        // all.
        Transact(&Table, NSLOCTEXT("Ostrelle", "RowUpsert", "Ostrelle write row"),
                 [&] { Table.AddRow(RowName, Scratch.Data()); });
        return true;
    }

    // ---- kiv_asset_curve_table ----

    struct FCurveKeys
    {
        // Both forms are built together, and SetCurveRow uses the one that matches the table's
        // mode.
        FRichCurve Rich;
        FSimpleCurve Simple;
    };

    // A time already present in the rich curve, compared with zero tolerance, is refused as a
    // duplicate. The interpolation defaults to linear. A simple table refuses cubic keys and any
    // key whose word differs from the previous one (ignoring case), because a simple curve holds
    // one mode. Example: linear, Linear passes, and linear, constant is refused.
    bool ReadCurveKeys(const FJsonArray& Keys, bool bSimpleTable, FCurveKeys& Out, FString& OutMessage)
    {
        FString PreviousWord;
        for (const TSharedPtr<FJsonValue>& Value : Keys)
        {
            const TSharedPtr<FJsonObject> Key = Value ? Value->AsObject() : nullptr;
            if (!Key)
            {
                return Refuse(OutMessage, KeyNotObject);
            }
            float Time = 0.f;
            float KeyValue = 0.f;
            if (!ReadFloat(Key, "time", Time) || !ReadFloat(Key, "value", KeyValue) ||
                Out.Rich.FindKey(Time, 0.f).IsValid())
            {
                return Refuse(OutMessage, BadKeys);
            }
            const FString Word = KIVEditor::GetJsonStringOr(Key, "interpolation", "linear");
            ERichCurveInterpMode Mode = RCIM_Linear;
            if (!ReadInterpolation(Word, Mode))
            {
                return Refuse(OutMessage, UnknownInterpolation);
            }
            if (bSimpleTable && (Mode == RCIM_Cubic || (!PreviousWord.empty() && !Is(Word, PreviousWord.c_str()))))
            {
                return Refuse(OutMessage, SimpleModes);
            }
            PreviousWord = Word;
            Out.Simple.AddKey(Time, KeyValue);
            Out.Rich.SetKeyInterpMode(Out.Rich.AddKey(Time, KeyValue), Mode);
        }
        // Tangents are set once, after all keys are in place, so that cubic keys take their
        // neighbours into account.
        Out.Rich.AutoSetTangents(0.f);
        // The simple curve takes its single mode from the last word; an empty key array leaves it
        // linear.
        Out.Simple.SetKeyInterpMode(Is(PreviousWord, "constant") ? RCIM_Constant : RCIM_Linear);
        return true;
    }

    bool SetCurveRow(UCurveTable& Table, const FName& RowName, FArgs Arguments, FString& OutMessage)
    {
        bool bReplace = false;
        // replace is optional and defaults to false, so an existing row can only be overwritten
        // when the caller asks for it.
        Arguments->TryGetBoolField("replace", bReplace);
        if (Table.FindCurveUnchecked(RowName) && !bReplace)
        {
            return Refuse(OutMessage, RowExists);
        }
        const FJsonArray* Keys = nullptr;
        // An empty keys array is accepted and gives a row with no keys.
        if (!Arguments->TryGetArrayField("keys", Keys) || Keys->size() > static_cast<size_t>(KIVEditor::MaxCurveKeys))
        {
            return Refuse(OutMessage, KeysRequired);
        }
        const bool bSimple = Table.GetCurveTableMode() == ECurveTableMode::SimpleCurves;
        FCurveKeys Built;
        if (!ReadCurveKeys(*Keys, bSimple, Built, OutMessage))
        {
            return false;
        }
        Transact(&Table, NSLOCTEXT("Ostrelle", "CurveTableEdit", "Ostrelle write curve table"), [&] {
            if (bSimple)
            {
                FSimpleCurve* Row = Table.AddSimpleCurve(RowName);
                Row->SetKeys(Built.Simple.Keys);
                Row->SetKeyInterpMode(Built.Simple.GetKeyInterpMode());
            }
            else
            {
                // A rich row takes the built keys with their modes and their automatic tangents.
                Table.AddRichCurve(RowName)->Keys = Built.Rich.Keys;
            }
        });
        return true;
    }
}

namespace KIVEditor
{
    bool ImportCellText(const FProperty& Column, void* Value, const FString& Text, UObject* Table, FString& OutMessage)
    {
        // The length is checked before any parsing. The import runs only when the port flags pass
        // validation, and it succeeds only when it returns an end position, nothing but whitespace
        // follows it, and no error was written.
        if (Str::Len(Text) > MaxTextLength)
        {
            return Refuse(OutMessage, CellTooLong);
        }
        FStringOutputDevice Errors;
        // The collected errors are joined straight into the refusal message, so no line breaks are
        // added.
        Errors.SetAutoEmitLineTerminator(false);
        const char* End = nullptr;
        if (Column.ValidateImportFlags(CellPortFlags, &Errors))
        {
            End = Column.ImportText_Direct(Text.c_str(), Value, Table, CellPortFlags, &Errors);
        }
        if (End && Str::TrimStart(End).empty() && Errors.IsEmpty())
        {
            return true;
        }
        return Refuse(OutMessage, "Invalid value for " + Column.GetName() + ": " + Errors.GetText());
    }

    bool EditDataTable(UObject* Asset, const TSharedPtr<FJsonObject>& Arguments, FString& OutMessage)
    {
        auto* Table = Cast<UDataTable>(Asset);
        if (!Table || !Table->GetRowStruct())
        {
            return Refuse(OutMessage, NeedsRowStruct);
        }
        const FString Row = Arg(Arguments, "row");
        const FName RowName(Row);
        // The row name is refused when it is empty or only whitespace, longer than 256 characters,
        // or None, whether by FName or by the literal word in any case.
        if (Str::TrimStartAndEnd(Row).empty() || Str::Len(Row) > MaxKeyLength || RowName.IsNone() || Is(Row, "None"))
        {
            return Refuse(OutMessage, BadRowName);
        }
        const FString Operation = Arg(Arguments, "operation");
        if (Is(Operation, "remove"))
        {
            // Removing a row that does not exist is refused, so a remove always changes the table.
            if (!Table->FindRowUnchecked(RowName))
            {
                return Refuse(OutMessage, RowMissing);
            }
            Transact(Table, NSLOCTEXT("Ostrelle", "RowRemove", "Ostrelle remove row"), [&] { Table->RemoveRow(RowName); });
            return true;
        }
        if (Is(Operation, "upsert"))
        {
            return UpsertRow(*Table, RowName, Arguments, OutMessage);
        }
        return Refuse(OutMessage, UnknownTableOperation);
    }

    bool EditStringTable(UObject* Asset, const TSharedPtr<FJsonObject>& Arguments, FString& OutMessage)
    {
        auto* Table = Cast<UStringTable>(Asset);
        if (!Table)
        {
            return Refuse(OutMessage, ExpectedStringTable);
        }
        FStringTable& Strings = Table->GetMutableStringTable();
        const FText Title = NSLOCTEXT("Ostrelle", "StringTableEdit", "Ostrelle write string table");
        const FString Key = Arg(Arguments, "key");
        const FString Operation = Arg(Arguments, "operation");
        FString Text;
        // The namespace operation comes before the key check, so it needs no key. An empty
        // namespace string is accepted.
        if (Is(Operation, "namespace"))
        {
            if (!Arguments->TryGetStringField("namespace", Text) || Str::Len(Text) > MaxKeyLength)
            {
                return Refuse(OutMessage, NamespaceRequired);
            }
            Transact(Table, Title, [&] { Strings.SetNamespace(Text); });
            return true;
        }
        if (Key.empty() || Str::Len(Key) > MaxKeyLength)
        {
            return Refuse(OutMessage, KeyRequired);
        }
        if (Is(Operation, "set"))
        {
            if (!Arguments->TryGetStringField("text", Text) || Str::Len(Text) > MaxTextLength)
            {
                return Refuse(OutMessage, TextRequired);
            }
            // Adds the key or overwrites its source string.
            Transact(Table, Title, [&] { Strings.SetSourceString(Key, Text); });
            return true;
        }
        if (Is(Operation, "remove"))
        {
            // Text only receives the lookup result here; the check is whether the key exists.
            if (!Strings.FindSourceString(Key, Text))
            {
                return Refuse(OutMessage, KeyMissing);
            }
            Transact(Table, Title, [&] { Strings.RemoveSourceString(Key); });
            return true;
        }
        return Refuse(OutMessage, UnknownStringOperation);
    }

    bool EditCurveTable(UObject* Asset, const TSharedPtr<FJsonObject>& Arguments, FString& OutMessage)
    {
        auto* Table = Cast<UCurveTable>(Asset);
        if (!Table)
        {
            return Refuse(OutMessage, ExpectedCurveTable);
        }
        const FString Row = Arg(Arguments, "row");
        const FName RowName(Row);
        // Only an empty row name is refused here; unlike the data-table check, the name is not
        // trimmed first.
        if (Row.empty() || Str::Len(Row) > MaxKeyLength || RowName.IsNone() || Is(Row, "None"))
        {
            return Refuse(OutMessage, BadCurveRowName);
        }
        const FString Operation = Arg(Arguments, "operation");
        if (Is(Operation, "set"))
        {
            return SetCurveRow(*Table, RowName, Arguments, OutMessage);
        }
        // Removing a missing row is refused with the same message as an unknown operation.
        if (!Is(Operation, "remove") || !Table->FindCurveUnchecked(RowName))
        {
            return Refuse(OutMessage, UnknownCurveTableOperation);
        }
        Transact(Table, NSLOCTEXT("Ostrelle", "CurveTableEdit", "Ostrelle write curve table"),
                 [&] { Table->RemoveRow(RowName); });
        return true;
    }

    bool EditCurve(UObject* Asset, const TSharedPtr<FJsonObject>& Arguments, FString& OutMessage)
    {
        auto* Curve = Cast<UCurveBase>(Asset);
        if (!Curve || !(Curve->IsA<UCurveFloat>() || Curve->IsA<UCurveVector>() || Curve->IsA<UCurveLinearColor>()))
        {
            return Refuse(OutMessage, ExpectedCurve);
        }
        // The curve's editable channels, each pointing at its rich curve; the channel argument is
        // required and must index this list.
        const TArray<FRichCurveEditInfo> Channels = Curve->GetCurves();
        int32 Channel = 0;
        if (!ReadExistingIndex(Arguments, "channel", static_cast<int32>(Channels.size()), Channel, OutMessage))
        {
            return false;
        }
        const FString Operation = Arg(Arguments, "operation");
        float Time = 0.f;
        float Value = 0.f;
        // A time is needed for both operations, but a value only for set.
        if (!ReadFloat(Arguments, "time", Time) || (Is(Operation, "set") && !ReadFloat(Arguments, "value", Value)))
        {
            return Refuse(OutMessage, BadTimeValue);
        }
        ERichCurveInterpMode Mode = RCIM_Linear;
        // The interpolation is read for remove as well, so an unknown word refuses a remove too.
        if (!ReadInterpolation(GetJsonStringOr(Arguments, "interpolation", "linear"), Mode))
        {
            return Refuse(OutMessage, UnknownInterpolation);
        }
        FRichCurve& Keys = *Channels[Channel].CurveToEdit;
        // The key is looked up before the transaction, within KeyTolerance of the requested time.
        const FKeyHandle Found = Keys.FindKey(Time, KeyTolerance);
        const bool bSet = Is(Operation, "set");
        // The operation word is checked only after the time and value, so an unknown operation
        // with a bad time is reported as a bad time or value.
        if (!bSet && !Is(Operation, "remove"))
        {
            return Refuse(OutMessage, UnknownCurveOperation);
        }
        if (!bSet && !Found.IsValid())
        {
            return Refuse(OutMessage, NoKeyAtTime);
        }
        Transact(Curve, NSLOCTEXT("Ostrelle", "CurveEdit", "Ostrelle write curve"), [&] {
            if (bSet)
            {
                // A key within KeyTolerance of the time is updated, otherwise a key is added; the
                // mode is then set on the key that was returned.
                Keys.SetKeyInterpMode(Keys.UpdateOrAddKey(Time, Value, false, KeyTolerance), Mode);
            }
            else
            {
                Keys.DeleteKey(Found);
            }
        });
        return true;
    }
}
