#pragma once
// The skill store: one in-memory tree of skill files by relative path ("KIVCoding/SKILL.md"), taken from
// the live content when it carries skill files, else from the plug-in's Content/Skills folder. A skill is
// a top-level folder holding a SKILL.md. Built on first use and again after the live version changed.
// Game thread only.
#include "Core/CoreTypes.h"

#include "Bridge/KIVToolResult.h"

namespace KIVEditor
{
    void EnsureSkillStoreLoaded();
    // Skill names sorted ignoring case.
    TArray<FString> ListSkillNames();
    // Paths under "<SkillName>/", relative to it, sorted ignoring case.
    TArray<FString> ListSkillFiles(const FString& SkillName);
    // Path compared ignoring case.
    bool ReadSkillFile(const FString& RelativePath, FString& OutText);
    // {"files": {path: text}} condensed, in store order; the empty text when the store is empty.
    FString ExportSkillFiles();
    // Forgets the store, so the next use reads it again (a new editor process, or skills reloaded).
    void ResetSkillStore();

    // Skill files are Markdown or text: ".md" or ".txt", ignoring case.
    bool IsSkillTextPath(const FString& Path);

    // The kiv_skill tool: the skill list, a skill's SKILL.md with its reference docs, or one doc.
    FKIVToolResult ExecuteSkillTool(const TSharedPtr<FJsonObject>& Arguments);
}
