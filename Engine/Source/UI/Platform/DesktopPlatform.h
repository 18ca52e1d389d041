#pragma once
// File and folder dialogs. Nobody can pick a file here: answers come from a scripted queue (tests),
// and an unscripted dialog is cancelled. An editor driven from its browser view picks, in an open-file
// dialog, the files its environment names (OpenFileDialogVariable). Every dialog opened is recorded.
#include "Core/CoreTypes.h"

namespace EFileDialogFlags
{
    enum Type : uint32
    {
        None = 0x00,
        Multiple = 0x01,
    };
}

namespace DesktopPlatform
{
    // The files an unscripted open-file dialog picks, one full path per line; unset, it is cancelled.
    inline constexpr const char* OpenFileDialogVariable = "STANDIN_OPEN_FILE_DIALOG";
}

struct FDesktopDialogAnswer
{
    // False: the user cancelled.
    bool bAccepted = false;
    // The chosen files, or one folder.
    TArray<FString> Paths;
};

struct FDesktopDialogRecord
{
    FString Kind;
    FString Title;
    FString DefaultPath;
};

struct FDesktopPlatformHooks
{
    TArray<FDesktopDialogAnswer> ScriptedAnswers;
    TArray<FDesktopDialogRecord> Records;
};

class IDesktopPlatform
{
public:
    virtual ~IDesktopPlatform() = default;
    virtual bool OpenFileDialog(const void* ParentWindowHandle, const FString& DialogTitle, const FString& DefaultPath,
                                const FString& DefaultFile, const FString& FileTypes, uint32 Flags,
                                TArray<FString>& OutFilenames) = 0;
    virtual bool SaveFileDialog(const void* ParentWindowHandle, const FString& DialogTitle, const FString& DefaultPath,
                                const FString& DefaultFile, const FString& FileTypes, uint32 Flags,
                                TArray<FString>& OutFilenames) = 0;
    virtual bool OpenDirectoryDialog(const void* ParentWindowHandle, const FString& DialogTitle, const FString& DefaultPath,
                                     FString& OutFolderName) = 0;
};

class FDesktopPlatformModule
{
public:
    static IDesktopPlatform* Get();
};
