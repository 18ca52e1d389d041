// The kiv_skill tool over the skill store.
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolArgs.h"
#include "Core/Text/Str.h"
#include "Knowledge/KIVSkillStore.h"

#include <algorithm>

namespace
{
    // Caps the description shown after each name in the skill list.
    constexpr int32 MaxDescriptionChars = 900;
    constexpr const char* DescriptionKey = "description:";

    const char* const NoSkills = "This Unreal version has no Editor Services skill packs (they need Unreal 5.8 or later). "
                                 "Use kiv_guide and the kiv_* tools.";
    const char* const ListHeader =
        "Editor Services skills (%d). Load the one for your task with kiv_skill name=..., then its reference docs "
        "with doc=... They drive the unreal.<Name>Service Python APIs: run them with execute_python_code or "
        "kiv_python.\n";
    const char* const NoSuchSkill = "There is no skill named \"%s\". Call kiv_skill with no name for the list.";
    const char* const BadDoc = "doc must be one of the files listed with the skill (a .md or .txt path inside it).";
    const char* const NoSuchDoc = "The skill \"%s\" has no file \"%s\".";
    const char* const ReferenceLine = "\n\n---\nReference docs in this skill (load with kiv_skill name=%s doc=...): ";

    // The first unindented "description:" line of the skill's SKILL.md, trimmed and cut.
    FString SkillDescription(const FString& Skill)
    {
        FString Text;
        // A missing SKILL.md leaves Text empty, so the loop finds no line and the description is
        // empty.
        KIVEditor::ReadSkillFile(Skill + "/SKILL.md", Text);
        for (const FString& Line : Str::ParseIntoArrayLines(Text))
        {
            // Only lines that start with the key match, so an indented "description:" line is
            // passed over.
            if (Str::StartsWith(Line, DescriptionKey))
            {
                return KIVEditor::TruncateWithEllipsis(Str::RightChop(Line, Str::Len(DescriptionKey)), MaxDescriptionChars);
            }
        }
        return FString();
    }

    FKIVToolResult SkillList(const TArray<FString>& Names)
    {
        // The count in the header is the number of names passed in, the same names listed below
        // it.
        FString Text = Str::Printf(ListHeader, static_cast<int32>(Names.size()));
        for (const FString& Name : Names)
        {
            Text += Str::Printf("- %s: %s\n", Name.c_str(), SkillDescription(Name).c_str());
        }
        return KIVEditor::BuildToolResult(Text, false);
    }

    FKIVToolResult SkillDoc(const FString& Skill, FString Doc)
    {
        // Backslashes are turned into slashes first, so the checks and the lookup see one
        // separator: "refs\a.md" becomes "refs/a.md".
        Doc = Str::Replace(Doc, "\\", "/");
        // Refuses any doc that could step outside the skill or is not text: parent steps, a
        // leading slash, any colon, and other extensions. Example: "../Other/SKILL.md" and
        // "C:/x.md" fail, while "refs/a.md" goes on to the lookup.
        if (Str::Contains(Doc, "..") || Str::StartsWith(Doc, "/") || Str::Contains(Doc, ":") || !KIVEditor::IsSkillTextPath(Doc))
        {
            return KIVEditor::BuildToolErrorResult(BadDoc);
        }
        FString Text;
        if (!KIVEditor::ReadSkillFile(Skill + "/" + Doc, Text))
        {
            return KIVEditor::BuildToolErrorResult(Str::Printf(NoSuchDoc, Skill.c_str(), Doc.c_str()));
        }
        return KIVEditor::BuildToolResult(Text, false);
    }

    FKIVToolResult SkillMain(const FString& Skill)
    {
        FString Text;
        // A skill whose SKILL.md cannot be read still answers, with an empty body plus any
        // reference list.
        KIVEditor::ReadSkillFile(Skill + "/SKILL.md", Text);
        TArray<FString> Docs = KIVEditor::ListSkillFiles(Skill);
        // SKILL.md is already the body, so it is dropped from the reference list, as is any file
        // that is not .md or .txt.
        std::erase_if(Docs, [](const FString& Path) { return Str::EqualsIgnoreCase(Path, "SKILL.md") || !KIVEditor::IsSkillTextPath(Path); });
        if (!Docs.empty())
        {
            // The reference line is appended only when docs remain, so a skill holding just
            // SKILL.md returns that text unchanged.
            Text += Str::Printf(ReferenceLine, Skill.c_str()) + Str::Join(Docs, ", ");
        }
        return KIVEditor::BuildToolResult(Text, false);
    }
}

namespace KIVEditor
{
    FKIVToolResult ExecuteSkillTool(const TSharedPtr<FJsonObject>& Arguments)
    {
        // Listing names also loads the store; with no skills every call gets the same notice
        // whatever its arguments, and it is not flagged as an error.
        const TArray<FString> Names = ListSkillNames();
        if (Names.empty())
        {
            return BuildToolResult(NoSkills, false);
        }
        const FString Name = Str::TrimStartAndEnd(GetStringArg(Arguments, "name", FString()));
        const FString Doc = Str::TrimStartAndEnd(GetStringArg(Arguments, "doc", FString()));
        // An empty name means the list, even when doc is given.
        if (Name.empty())
        {
            return SkillList(Names);
        }
        // The name must match a known skill ignoring case, else an error that points back to the
        // list.
        if (std::none_of(Names.begin(), Names.end(), [&Name](const FString& Known) { return Str::EqualsIgnoreCase(Known, Name); }))
        {
            return BuildToolErrorResult(Str::Printf(NoSuchSkill, Name.c_str()));
        }
        // doc is used only after the name proved to be a known skill.
        return Doc.empty() ? SkillMain(Name) : SkillDoc(Name, Doc);
    }
}
