// Build step of the editor module: turns the tool families' <family>.tools.json files into the scrambled
// table behind KIVToolCatalogue, and each bundled <name>.data.json document (a JSON object the module
// reads at run time) into a scrambled text of its own.
// Usage: KivToolTextGen <output.cpp> [<family>.tools.json | <name>.data.json ...]
//
// A bad entry fails the build here, naming the file and the tool, rather than reaching an agent as a
// tools/list that its MCP client rejects whole.
#include "Bridge/KIVScrambledText.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace
{
    constexpr const char* ToolsSuffix = ".tools.json";
    constexpr const char* DocumentSuffix = ".data.json";
    constexpr int32 WordsPerLine = 12;
    constexpr size_t MaxNameLength = 128;

    // The characters MCP clients accept in a tool name; they also keep the generated literals plain.
    bool IsPlainName(const FString& Name)
    {
        return !Name.empty() && Name.size() <= MaxNameLength && std::all_of(Name.begin(), Name.end(), [](char C) {
            return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' ||
                   C == '-' || C == '.';
        });
    }

    // The file name without Suffix; empty when it does not end so.
    FString StemOf(const FString& Name, const char* Suffix)
    {
        return Str::EndsWith(Name, Suffix, ESearchCase::CaseSensitive) ? Name.substr(0, Name.size() - strlen(Suffix))
                                                                       : FString();
    }

    struct FToolEntry
    {
        FString Family;
        FString Name;
        FString Description;
        FString InputSchema;
    };

    struct FDocument
    {
        FString Name;
        FString Text;
    };

    struct FReader
    {
        TArray<FToolEntry> Entries;
        TArray<FDocument> Documents;
        TCaseInsensitiveSet Names;
        FString Error;

        bool Fail(const FString& File, const FString& What)
        {
            Error = File + ": " + What;
            return false;
        }

        bool ReadEntry(const FString& File, const FString& Family, const TSharedPtr<FJsonObject>& Tool)
        {
            FToolEntry Entry{Family, Tool ? Tool->GetStringField("name") : FString(), {}, {}};
            if (!IsPlainName(Entry.Name))
            {
                return Fail(File, "\"" + Entry.Name + "\": a tool needs a \"name\" of letters, digits, _ - .");
            }
            if (!Names.insert(Entry.Name).second)
            {
                return Fail(File, Entry.Name + ": the name is used twice");
            }
            Entry.Description = Tool->GetStringField("description");
            if (Entry.Description.empty())
            {
                return Fail(File, Entry.Name + ": \"description\" is missing or empty");
            }
            const TSharedPtr<FJsonObject> Schema = Tool->GetObjectField("inputSchema");
            if (!Schema || Schema->GetStringField("type") != "object")
            {
                return Fail(File, Entry.Name + ": \"inputSchema\" must be an object with \"type\": \"object\"");
            }
            Entry.InputSchema = Json::WriteCondensed(Schema);
            Entries.push_back(std::move(Entry));
            return true;
        }

        // The file's JSON object, or null with the error set to Expected and the parser's reason.
        TSharedPtr<FJsonObject> ReadObject(const FString& File, const FString& Expected)
        {
            FString Text;
            if (!FFileHelper::LoadFileToString(Text, File))
            {
                Fail(File, "cannot be read");
                return nullptr;
            }
            FString ParseError;
            TSharedPtr<FJsonObject> Root = Json::ParseObject(Text, &ParseError);
            if (!Root)
            {
                Fail(File, Expected + " " + ParseError);
            }
            return Root;
        }

        bool ReadDocument(const FString& File, const FString& Name)
        {
            const TSharedPtr<FJsonObject> Root = ReadObject(File, "expected a JSON object");
            if (!Root)
            {
                return false;
            }
            Documents.push_back({Name, Json::WriteCondensed(Root)});
            return true;
        }

        bool ReadFile(const FString& File)
        {
            const FString Name = FPaths::GetCleanFilename(File);
            const FString Document = StemOf(Name, DocumentSuffix);
            if (IsPlainName(Document))
            {
                return ReadDocument(File, Document);
            }
            const FString Family = StemOf(Name, ToolsSuffix);
            if (!IsPlainName(Family))
            {
                return Fail(File, "expected a file named <family>.tools.json or <name>.data.json");
            }
            const FString Expected = "expected an object with a \"tools\" array";
            const TSharedPtr<FJsonObject> Root = ReadObject(File, Expected);
            if (!Root)
            {
                return false;
            }
            const FJsonArray* Tools = nullptr;
            if (!Root->TryGetArrayField("tools", Tools))
            {
                return Fail(File, Expected);
            }
            for (const TSharedPtr<FJsonValue>& Tool : *Tools)
            {
                if (!ReadEntry(File, Family, Tool ? Tool->AsObject() : nullptr))
                {
                    return false;
                }
            }
            return true;
        }
    };

    void AppendWords(FString& Out, const FString& Array, std::span<const uint16> Words)
    {
        Out += "    const uint16 " + Array + "[] = {";
        for (size_t Index = 0; Index < Words.size(); ++Index)
        {
            Out += Index % WordsPerLine == 0 ? "\n        " : " ";
            Out += Str::Printf("0x%04x,", Words[Index]);
        }
        Out += "\n    };\n";
    }

    // One scrambled text: its words as an array, and the initialiser of its FKIVScrambledWords.
    FString AppendText(FString& Arrays, int32& NextArray, const FString& Text, const FString& SeedKey)
    {
        const uint32 Seed = KIVScrambledText::SeedFor(SeedKey);
        const TArray<uint16> Words = KIVScrambledText::Scramble(Text, Seed);
        const FString Array = Str::Printf("W%d", NextArray++);
        AppendWords(Arrays, Array, Words);
        return Str::Printf("{0x%08xu, %s, %d}", Seed, Array.c_str(), static_cast<int32>(Words.size()));
    }

    FString GenerateDocuments(FString& Arrays, int32& NextArray, const TArray<FDocument>& Documents)
    {
        FString Rows;
        for (const FDocument& Document : Documents)
        {
            const FString Text = AppendText(Arrays, NextArray, Document.Text, "data/" + Document.Name);
            Rows += Str::Printf("        {\"%s\", %s},\n", Document.Name.c_str(), Text.c_str());
        }
        return Rows;
    }

    FString GenerateSource(const TArray<FToolEntry>& Entries, const TArray<FDocument>& Documents)
    {
        FString Arrays;
        FString Rows;
        int32 NextArray = 0;
        const FString DocumentRows = GenerateDocuments(Arrays, NextArray, Documents);
        for (const FToolEntry& Entry : Entries)
        {
            const FString Key = Entry.Family + "/" + Entry.Name;
            const FString Description = AppendText(Arrays, NextArray, Entry.Description, Key + "/description");
            const FString Schema = AppendText(Arrays, NextArray, Entry.InputSchema, Key + "/inputSchema");
            Rows += Str::Printf("        {\"%s\", \"%s\", %s, %s},\n", Entry.Family.c_str(), Entry.Name.c_str(),
                                Description.c_str(), Schema.c_str());
        }
        FString Out = "// Generated by KivToolTextGen from the .tools.json files of the editor module. Do not edit.\n"
                      "#include \"Bridge/KIVToolCatalogue.h\"\n\n";
        // A zero-length array is not C++: an empty table gets one unused row and an empty span.
        Out += "namespace\n{\n" + Arrays + "\n    const FKIVToolText Entries[] = {\n" +
               (Entries.empty() ? FString("        {\"\", \"\", {}, {}},\n") : Rows) +
               "    };\n\n    const FKIVDataText Documents[] = {\n" +
               (Documents.empty() ? FString("        {\"\", {}},\n") : DocumentRows) + "    };\n}\n\n";
        Out += Str::Printf("std::span<const FKIVToolText> KIVToolCatalogue::All()\n{\n    return "
                           "std::span<const FKIVToolText>(Entries, %d);\n}\n\n",
                           static_cast<int32>(Entries.size()));
        return Out + Str::Printf("std::span<const FKIVDataText> KIVToolCatalogue::AllData()\n{\n    return "
                                 "std::span<const FKIVDataText>(Documents, %d);\n}\n",
                                 static_cast<int32>(Documents.size()));
    }
}

int main(int ArgC, char** ArgV)
{
    if (ArgC < 2)
    {
        std::fprintf(stderr, "usage: KivToolTextGen <output.cpp> [<family>.tools.json ...]\n");
        return 2;
    }
    FReader Reader;
    for (int Index = 2; Index < ArgC; ++Index)
    {
        if (!Reader.ReadFile(ArgV[Index]))
        {
            std::fprintf(stderr, "KivToolTextGen: %s\n", Reader.Error.c_str());
            return 1;
        }
    }
    FString Error;
    if (!FFileHelper::SaveStringToFileAtomic(GenerateSource(Reader.Entries, Reader.Documents), ArgV[1],
                                             FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM, &Error))
    {
        std::fprintf(stderr, "KivToolTextGen: cannot write %s: %s\n", ArgV[1], Error.c_str());
        return 1;
    }
    return 0;
}
