/*
 * Keeps one process-wide capture device and the buffer it fills. After InstallLogCapture registers
 * it with GLog, each logged line is redacted, cut and stamped outside the lock, then numbered and
 * appended under it. Snapshot copies under the same lock. RemoveLogCapture unregisters the device
 * before destroying it.
 */
#include "Context/KIVOutputLogCapture.h"

#include "KIVLogRedaction.h"
#include "Core/Logging/OutputDeviceRedirector.h"
#include "Core/Text/Str.h"

namespace
{
    TUniquePtr<FKIVOutputLogCapture> Capture;
}

void FKIVOutputLogCapture::Serialize(const char* Text, ELogVerbosity::Type Verbosity, const FName& Category)
{
    if (!Text)
    {
        return;
    }
    // Everything but the id is made outside the lock, so logging threads wait only for the append.
    FKIVLogLine Line;
    Line.Time = FDateTime::Now();
    Line.Category = Category;
    Line.Verbosity = static_cast<uint8>(Verbosity & ELogVerbosity::VerbosityMask);
    Line.Text = KIVEditor::RedactSecrets(Text);
    if (Line.Text.size() > static_cast<size_t>(MaxTextChars))
    {
        // Characters are never more than their bytes, so only a longer text needs counting.
        Line.Text = Str::Left(Line.Text, MaxTextChars);
    }

    std::lock_guard<std::mutex> Guard(Lock);
    // Ids are given under the lock, so they rise in buffer order and stay unique across logging
    // threads.
    Line.Id = ++LastId;
    Lines.push_back(std::move(Line));
    if (Lines.size() > TrimAbove)
    {
        // At 21,001 lines the 1,001 oldest are dropped, leaving 20,000.
        Lines.erase(Lines.begin(), Lines.begin() + static_cast<std::ptrdiff_t>(Lines.size() - KeepAfterTrim));
    }
}

FKIVLogSnapshot FKIVOutputLogCapture::Snapshot() const
{
    std::lock_guard<std::mutex> Guard(Lock);
    return FKIVLogSnapshot{Lines, LastId};
}

namespace KIVEditor
{
    void InstallLogCapture()
    {
        if (Capture || !GLog)
        {
            return;
        }
        Capture = MakeUnique<FKIVOutputLogCapture>();
        GLog->AddOutputDevice(Capture.get());
    }

    void RemoveLogCapture()
    {
        if (!Capture)
        {
            return;
        }
        if (GLog)
        {
            GLog->RemoveOutputDevice(Capture.get());
        }
        Capture.reset();
    }

    FKIVOutputLogCapture* GetLogCapture()
    {
        return Capture.get();
    }
}
