#pragma once
// The tools/list texts of the tool families, kept as plain data next to each family
// (<family>.tools.json) and compiled into scrambled tables at build time by KivToolTextGen. The texts
// are unscrambled only while a list is built.
//
// A family adds its tools by adding entries to its .tools.json file:
//   {"tools": [{"name": "kiv_x", "description": "...", "inputSchema": {"type": "object", ...}}]}
// The family is the file name without ".tools.json"; tool names are unique across all files, and
// every inputSchema must be an object schema (the build fails otherwise).
//
// A bundled document the module reads at run time (<name>.data.json, a JSON object) is scrambled the
// same way and found by its name.
#include "Core/CoreTypes.h"
#include "Core/Json/JsonValue.h"

#include <span>
#include <string_view>

struct FKIVScrambledWords
{
    uint32 Seed;
    const uint16* Words;
    int32 Count;

    FString Unscramble() const;
};

struct FKIVToolText
{
    const char* Family;
    const char* Name;
    FKIVScrambledWords Description;
    FKIVScrambledWords InputSchema;
};

struct FKIVDataText
{
    const char* Name;
    FKIVScrambledWords Text;
};

namespace KIVToolCatalogue
{
    // Every entry, files in path order, entries in file order. Defined by the generated table.
    std::span<const FKIVToolText> All();

    // Name compared without regard to case; null when absent.
    const FKIVToolText* Find(std::string_view Name);
    // Appends the tools/list entries of one family, in file order; returns how many.
    int32 AppendFamily(FJsonArray& Tools, std::string_view Family);

    // Every bundled document, files in path order. Defined by the generated table.
    std::span<const FKIVDataText> AllData();
    // The document's condensed JSON text, unscrambled; empty when no document has that name.
    FString FindDataText(std::string_view Name);
}
