#pragma once
// Where the plug-in's per-project and per-user data live, how its JSON is read and written, and how a
// file is replaced: always through a temporary file and a move, so a crash or a second editor never
// sees a half-written file. No state of its own; safe on any thread.
#include "Core/CoreTypes.h"

#include <string_view>

class FJsonObject;

namespace KIVEditor
{
    // ---- Folders (absolute, '/' separators, no trailing separator) ----
    FString ProjectDirFull();
    // The project's ".kivlane" folder, or RelativePath inside it. Nothing here creates the folder.
    FString ProjectDataDir(const FString& RelativePath = FString());
    // LOCALAPPDATA, else the engine's user folder: where the per-user Kivlane folders live.
    FString LocalAppDataDir();
    // $KIVLANE_DATA itself when set, else "Kivlane" under the user's local application data.
    FString UserDataDir(const FString& RelativePath = FString());
    // Empty when the plug-in manager does not know the plug-in.
    FString PluginBaseDir();
    // The plug-in descriptor's version name; the module's own build version when the plug-in is not found.
    FString PluginVersionName();
    // The version this module was built as: "1.25.0".
    FString PluginBuildVersion();

    // ---- JSON ----
    // Null unless the text is JSON with an object at its root.
    TSharedPtr<FJsonObject> ParseJsonObject(std::string_view Text);
    // Null for a missing or unreadable file as for invalid content: callers fall back to defaults.
    TSharedPtr<FJsonObject> LoadJsonFile(const FString& Path);
    // Pretty: tabs and CR LF, the form files are compared in. Empty for a null object.
    FString JsonToString(const TSharedPtr<FJsonObject>& Object, bool bPretty);
    // Pretty form, written atomically.
    bool SaveJsonFile(const FString& Path, const TSharedPtr<FJsonObject>& Object, FString* OutError = nullptr);
    // Old content or new content, never a mix: writes a temporary file beside the target (UTF-8, no
    // BOM, named by TempFiles::MakeTempFilename), flushes it to disk, then moves it over the target,
    // even a read-only one. OutError is set only on failure: "Cannot create <folder>", "Cannot write <path>" or "Cannot replace <path>".
    bool WriteFileAtomic(const FString& Path, std::string_view Text, FString* OutError = nullptr);
    // The same for files that carry the bridge token: readable by the user alone from the first byte
    // written (the old file's permissions do not carry over).
    bool WritePrivateFileAtomic(const FString& Path, std::string_view Text, FString* OutError = nullptr);
    bool SavePrivateJsonFile(const FString& Path, const TSharedPtr<FJsonObject>& Object, FString* OutError = nullptr);
    // Leaves an existing file readable by the user alone; false when its permissions cannot be set.
    bool MakeFileOwnerOnly(const FString& Path);
    // Removes the temporary files of the plug-in's atomic writes that a killed editor left in the
    // project data folder and beside the agent wiring files.
    void DeleteStaleTempFiles();

    // ---- Text cuts (characters are code points) ----
    // Trimmed; when longer than MaxChars, the first MaxChars (end-trimmed) followed by "…".
    FString TruncateWithEllipsis(std::string_view Text, int32 MaxChars);
    // The first line with text, trimmed; lines end at CR, LF or CR LF.
    FString FirstNonEmptyLine(std::string_view Text);
}
