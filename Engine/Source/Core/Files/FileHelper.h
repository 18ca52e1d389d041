#pragma once
// Whole-file loads and saves with the engine's text encodings, and the atomic save.
#include "Core/CoreTypes.h"

#include <string_view>

class IFileManager;

struct FFileHelper
{
    enum class EEncodingOptions
    {
        AutoDetect,          // pure ASCII as ANSI, anything else as UTF-16 LE with BOM
        ForceAnsi,           // 8 bits; code points above 255 become '?'
        ForceUnicode,        // UTF-16 LE with BOM
        ForceUTF8,           // UTF-8 with BOM
        ForceUTF8WithoutBOM, // UTF-8
    };

    // File bytes; false (Result untouched) when the file cannot be read.
    static bool LoadFileToArray(TArray<uint8>& Result, const FString& Filename, uint32 ReadFlags = 0);
    // Text with BOM detection (UTF-8, UTF-16 LE/BE; else UTF-8). False leaves Result untouched.
    static bool LoadFileToString(FString& Result, const FString& Filename);
    // The file's lines (CR, LF or CR LF end a line; empty lines kept, no entry after a final line end).
    static bool LoadFileToStringArray(TArray<FString>& Result, const FString& Filename);
    // Bytes to text: a UTF-16 BOM selects UTF-16, else UTF-8 with an optional BOM; invalid UTF-8 becomes
    // U+FFFD and a final NUL byte is dropped.
    static void BufferToString(FString& Result, const uint8* Buffer, int64 Size);

    // Creates missing folders. FileManager null = IFileManager::Get(); WriteFlags as EFileWrite
    // (FILEWRITE_Append appends).
    static bool SaveArrayToFile(const TArray<uint8>& Bytes, const FString& Filename,
                                IFileManager* FileManager = nullptr, uint32 WriteFlags = 0);
    static bool SaveStringToFile(std::string_view Text, const FString& Filename,
                                 EEncodingOptions Encoding = EEncodingOptions::AutoDetect,
                                 IFileManager* FileManager = nullptr, uint32 WriteFlags = 0);
    // Each line followed by CR LF.
    static bool SaveStringArrayToFile(const TArray<FString>& Lines, const FString& Filename,
                                      EEncodingOptions Encoding = EEncodingOptions::AutoDetect,
                                      IFileManager* FileManager = nullptr, uint32 WriteFlags = 0);
    // The bytes Text gets in a file with this encoding.
    static TArray<uint8> EncodeString(std::string_view Text, EEncodingOptions Encoding);

    // Durable: the new content is on the disk before it replaces the old, so a power cut leaves one of
    // the two. ReaderSafe: readers still see the old or the new file whole, but the disk is not waited
    // for; for status files that mean nothing once their process is gone.
    enum class EAtomicWrite
    {
        Durable,
        ReaderSafe,
    };

    // Atomic replace: writes a temporary file named by TempFiles::MakeTempFilename, flushes it, then renames it over Filename
    // (keeping the old file's permission bits). On any failure the old content stays, no temp file
    // is left and the reason goes to OutError when given.
    static bool SaveArrayToFileAtomic(const TArray<uint8>& Bytes, const FString& Filename, FString* OutError = nullptr,
                                      EAtomicWrite Mode = EAtomicWrite::Durable);
    static bool SaveStringToFileAtomic(std::string_view Text, const FString& Filename,
                                       EEncodingOptions Encoding = EEncodingOptions::ForceUTF8WithoutBOM,
                                       FString* OutError = nullptr, EAtomicWrite Mode = EAtomicWrite::Durable);
};
