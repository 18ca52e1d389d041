#pragma once
// The editor module's own copy of recent Output Log lines, so agents can read what the editor logged.
// One output device on the global log redirector, handed lines on whatever thread logs them; one lock
// guards the buffer and the id counter, and readers copy the buffer under it.
#include "Core/CoreTypes.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Text/Name.h"
#include "Core/Time/DateTime.h"

#include <mutex>

struct FKIVLogLine
{
    uint64 Id = 0;
    // Local time of capture.
    FDateTime Time;
    FName Category;
    // 1 Fatal ... 7 VeryVerbose (the low four bits of the level logged).
    uint8 Verbosity = 0;
    // Secrets masked, cut to MaxTextChars.
    FString Text;
};

struct FKIVLogSnapshot
{
    TArray<FKIVLogLine> Lines; // oldest first
    uint64 LastId = 0;
};

class FKIVOutputLogCapture : public FOutputDevice
{
public:
    static constexpr int32 MaxTextChars = 4000;
    // The buffer grows to TrimAbove lines, then drops back to KeepAfterTrim: trimming a block at a
    // time keeps the cost of shifting the buffer rare.
    static constexpr size_t TrimAbove = 21000;
    static constexpr size_t KeepAfterTrim = 20000;

    using FOutputDevice::Serialize;
    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const FName& Category) override;
    bool IsMemoryOnly() const override { return false; }
    bool CanBeUsedOnAnyThread() const override { return true; }
    bool CanBeUsedOnMultipleThreads() const override { return true; }
    bool CanBeUsedOnPanicThread() const override { return false; }

    FKIVLogSnapshot Snapshot() const;

private:
    mutable std::mutex Lock;
    TArray<FKIVLogLine> Lines;
    uint64 LastId = 0;
};

namespace KIVEditor
{
    // Creates the capture and adds it to the log redirector; nothing when one exists already.
    void InstallLogCapture();
    // Takes the capture out of the redirector, then destroys it.
    void RemoveLogCapture();
    // Null while none is installed.
    FKIVOutputLogCapture* GetLogCapture();
}
