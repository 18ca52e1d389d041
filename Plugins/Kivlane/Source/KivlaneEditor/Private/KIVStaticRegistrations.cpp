// What the editor module registers while its library loads, before any of its code is called: the
// module itself and its log category (KivlaneEditorModule.cpp), the console command below and the
// shared constants.
#include "Core/Console/ConsoleManager.h"
#include "KIVEditorConstants.h"
#include "KIVLog.h"
#include "Knowledge/KIVMemoryPacks.h"

namespace
{
    FLinearColor FromHex(const char* Hex)
    {
        return FLinearColor::FromSRGBColor(FColor::FromHex(Hex));
    }

    FAutoConsoleCommand SyncMemoryCommand(
        "KIV.SyncMemory", "Checks for newly published Kivlane memory packs and installs them.",
        FConsoleCommandDelegate::CreateLambda([] {
            UE_LOG(LogKivlane, Display, "Kivlane: memory packs: %s", KIVEditor::CheckMemoryPacks(true).c_str());
        }));
}

namespace KIVAI3DStateColors
{
    const FLinearColor Grey = FromHex("9C9C9C");
    const FLinearColor Green = FromHex("6CC08A");
    const FLinearColor Red = FromHex("E06C6C");
    const FLinearColor Orange = FromHex("E8873A");
}
