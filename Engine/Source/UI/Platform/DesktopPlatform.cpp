#include "UI/Platform/DesktopPlatform.h"

#include "Core/Hooks/Hooks.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"

namespace
{
    // What a person at the dialog picks when no test scripted it: the files the environment names, or
    // nothing (the dialog is cancelled).
    FDesktopDialogAnswer OpenFileAnswerFromEnvironment()
    {
        FDesktopDialogAnswer Answer;
        Answer.Paths = Str::ParseIntoArrayLines(FPlatformMisc::GetEnvironmentVariable(DesktopPlatform::OpenFileDialogVariable));
        Answer.bAccepted = !Answer.Paths.empty();
        return Answer;
    }

    class FScriptedDesktopPlatform : public IDesktopPlatform
    {
    public:
        bool OpenFileDialog(const void*, const FString& DialogTitle, const FString& DefaultPath, const FString&,
                            const FString&, uint32 Flags, TArray<FString>& OutFilenames) override
        {
            const FDesktopDialogAnswer Answer = Next("OpenFile", DialogTitle, DefaultPath, OpenFileAnswerFromEnvironment);
            OutFilenames = Answer.Paths;
            if (!(Flags & EFileDialogFlags::Multiple) && OutFilenames.size() > 1)
            {
                OutFilenames.resize(1);
            }
            return Answer.bAccepted && !OutFilenames.empty();
        }

        bool SaveFileDialog(const void*, const FString& DialogTitle, const FString& DefaultPath, const FString&,
                            const FString&, uint32, TArray<FString>& OutFilenames) override
        {
            const FDesktopDialogAnswer Answer = Next("SaveFile", DialogTitle, DefaultPath);
            OutFilenames = Answer.Paths;
            return Answer.bAccepted && !OutFilenames.empty();
        }

        bool OpenDirectoryDialog(const void*, const FString& DialogTitle, const FString& DefaultPath,
                                 FString& OutFolderName) override
        {
            const FDesktopDialogAnswer Answer = Next("OpenDirectory", DialogTitle, DefaultPath);
            if (!Answer.bAccepted || Answer.Paths.empty())
            {
                return false;
            }
            OutFolderName = Answer.Paths.front();
            return true;
        }

    private:
        static FDesktopDialogAnswer Cancelled() { return FDesktopDialogAnswer(); }

        static FDesktopDialogAnswer Next(const char* Kind, const FString& Title, const FString& DefaultPath,
                                         FDesktopDialogAnswer (*Unscripted)() = &Cancelled)
        {
            FDesktopPlatformHooks& Hooks = StandIn::Hooks::Get<FDesktopPlatformHooks>();
            Hooks.Records.push_back({Kind, Title, DefaultPath});
            if (Hooks.ScriptedAnswers.empty())
            {
                return Unscripted();
            }
            FDesktopDialogAnswer Answer = Hooks.ScriptedAnswers.front();
            Hooks.ScriptedAnswers.erase(Hooks.ScriptedAnswers.begin());
            return Answer;
        }
    };
}

IDesktopPlatform* FDesktopPlatformModule::Get()
{
    static FScriptedDesktopPlatform Platform;
    return &Platform;
}
