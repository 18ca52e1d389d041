#pragma once
// Where Kivlane Memory (the private project library) lives, and the two small files the editor reads
// from it. Nothing is cached: the library's Python package and the user change these files, and every
// call reads them again.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // KIVLANE_LIBRARY when set and not empty (unchanged), else the "library" of kivlane-memory.json in
    // the local application data's Kivlane folder, else KivlaneMemory there. KIVLANE_DATA does not move it.
    FString LibraryRootDir();
    // "corpusRoot" of library.json; empty when none is configured.
    FString LibraryCorpusRoot();
    // The installed packs' labels from packs.json, sorted ignoring case, joined with ", ".
    FString InstalledPackLabels();
    bool HasLibraryContent();
}
