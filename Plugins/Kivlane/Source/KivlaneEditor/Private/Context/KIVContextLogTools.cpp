/*
 * Serves the "context" family of agent tools. It recognises the editor-context and output-log tool
 * names, sends each call to the matching handler, and appends the family's catalogue entries to a
 * tool list. It also offers small JSON helpers for vectors and for string-list arguments.
 */
#include "Context/KIVContextLogTools.h"

#include "Bridge/KIVToolArgs.h"
#include "Bridge/KIVToolCatalogue.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"

#include <cmath>

namespace
{
    constexpr std::string_view Family = "context";
    constexpr std::string_view OutputLogTool = "kiv_output_log";

    double RoundToTenth(double Value)
    {
        // Rounds half up to one decimal: 1.24 gives 1.2, 1.25 gives 1.3, and -1.25 gives -1.2.
        return std::floor(Value * 10.0 + 0.5) / 10.0;
    }
}

namespace KIVEditor
{
    bool IsContextLogTool(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_editor_context", OutputLogTool});
    }

    FKIVToolResult HandleContextLogTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments)
    {
        // Any name other than the output log goes to the editor-context handler, so only names
        // that pass IsContextLogTool should reach here.
        return IsToolNameIn(Name, {OutputLogTool}) ? HandleOutputLogTool(Arguments) : HandleEditorContextTool();
    }

    void AppendContextLogTools(FJsonArray& Tools)
    {
        KIVToolCatalogue::AppendFamily(Tools, Family);
    }

    TSharedPtr<FJsonObject> VectorToJson(double X, double Y, double Z)
    {
        TSharedPtr<FJsonObject> Vector = MakeShared<FJsonObject>();
        Vector->SetNumberField("x", RoundToTenth(X));
        Vector->SetNumberField("y", RoundToTenth(Y));
        Vector->SetNumberField("z", RoundToTenth(Z));
        return Vector;
    }

    TArray<FString> ReadStringListArg(const TSharedPtr<FJsonObject>& Arguments, std::string_view Key)
    {
        TArray<FString> List;
        const FJsonArray* Values = nullptr;
        // Missing arguments, or a missing or non-array field, give an empty list. Within the
        // array, non-string values and empty strings are dropped.
        if (!Arguments || !Arguments->TryGetArrayField(Key, Values))
        {
            return List;
        }
        for (const TSharedPtr<FJsonValue>& Value : *Values)
        {
            FString Text;
            if (Value && Value->TryGetString(Text) && !Text.empty())
            {
                List.push_back(Text);
            }
        }
        return List;
    }

    bool NameInList(const FString& Name, const TArray<FString>& List)
    {
        for (const FString& Entry : List)
        {
            // Case is ignored, so "Foo" matches "foo".
            if (Str::EqualsIgnoreCase(Name, Entry))
            {
                return true;
            }
        }
        return false;
    }
}
