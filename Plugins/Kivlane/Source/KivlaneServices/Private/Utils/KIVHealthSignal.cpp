/*
 * Runs a heartbeat that a worker thread writes to a per-process health file every five seconds. A
 * core ticker on the game thread stamps the time on each tick and, about every two seconds,
 * refreshes the MCP port and listening state. The worker reads those atomics and reports how long
 * the game thread has gone without a tick. Start sets the path, stamp and ticker before creating
 * the worker. Stop wakes and joins the worker, removes the ticker and deletes the file.
 */
#include "Utils/KIVHealthSignal.h"

#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Ticker/Ticker.h"
#include "Core/Time/DateTime.h"
#include "Core/Time/PlatformTime.h"
#include "Utils/KIVMcpStatus.h"
#include "Utils/KIVPaths.h"
#include "Utils/KIVReadinessSignal.h"
#include "Utils/KIVSignalFile.h"
#include "Utils/KIVUtilsLog.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
    constexpr auto WriteInterval = std::chrono::seconds(5);
    // Seconds on the FPlatformTime::Seconds clock, compared against LastMcpQuery on the game
    // thread.
    constexpr double McpQueryInterval = 2.0;

    // Written by the game thread, read by the worker; each value stands alone.
    std::atomic<double> GameThreadStamp{0.0};
    std::atomic<uint32> McpPort{0};
    std::atomic<bool> bMcpListening{false};
    std::atomic<bool> bStopRequested{false};
    // Game thread only.
    double LastMcpQuery = 0.0;
    FTSTicker::FDelegateHandle TickerHandle;
    // Fixed at Start: the heartbeat belongs to the project that was open then.
    FString HealthPath;

    // Lets Stop cut the worker's wait short.
    std::mutex WakeMutex;
    std::condition_variable Wake;

    void RequestStop()
    {
        {
            // The flag is stored under WakeMutex so the worker cannot test it and then start
            // waiting between this store and the notify, which would delay the stop by a full
            // interval.
            std::lock_guard<std::mutex> Lock(WakeMutex);
            bStopRequested.store(true, std::memory_order_relaxed);
        }
        Wake.notify_all();
    }

    // A process that exits without Stop (a module never shut down) still ends the worker cleanly.
    struct FWorker
    {
        // Non-null exactly while the heartbeat runs; IsRunning, Start and Stop all test it.
        TUniquePtr<std::thread> Thread;
        ~FWorker()
        {
            // Thread is reset by Stop, so this only acts at static destruction when Stop was never
            // called.
            if (Thread)
            {
                RequestStop();
                Thread->join();
            }
        }
    } Worker;

    void QueryMcp()
    {
        uint32 Port = 0;
        bool bListening = false;
        // Port and listening are stored separately, so the worker may briefly pair a new port with
        // the old flag.
        FKIVMcpStatus::Query(Port, bListening);
        McpPort.store(Port, std::memory_order_relaxed);
        bMcpListening.store(bListening, std::memory_order_relaxed);
    }

    FString CurrentHealthPath() { return FKIVHealthSignal::GetHealthPathForPid(FPlatformMisc::GetCurrentProcessId()); }
}

FString FKIVHealthSignal::GetHealthPathForPid(uint32 Pid) { return KIVSignalFile::PathForPid("editor-%u-health.json", Pid); }

bool FKIVHealthSignal::IsRunning() { return Worker.Thread != nullptr; }

double FKIVHealthSignal::StallSeconds(double Now, double Stamp)
{
    // The clamp covers a tick landing between the two clock reads, which makes Stamp newer than
    // Now. Rounding keeps two decimals: 3.14159 becomes floor(314.659) / 100 = 3.14, and 0.005
    // becomes 0.01.
    const double Stall = std::max(0.0, Now - Stamp);
    return std::floor(Stall * 100.0 + 0.5) / 100.0;
}

void FKIVHealthSignal::Start()
{
    // A second Start while running does nothing.
    if (Worker.Thread)
    {
        return;
    }
    // With no signals folder nothing is started, so a later Stop returns at once.
    if (FKIVPaths::GetSignalsDir().empty())
    {
        UE_LOG(LogKIVHealth, Warning, "KIV: health signal disabled — no signals directory.");
        return;
    }
    HealthPath = CurrentHealthPath();
    // Resets the stamp before the worker starts, so the first file does not measure a stall from
    // zero or from an earlier run.
    GameThreadStamp.store(FPlatformTime::Seconds(), std::memory_order_relaxed);
    // Cleared here so that a Start after a Stop enters the loop again.
    bStopRequested.store(false, std::memory_order_relaxed);
    QueryMcp();
    // A delay of zero makes the ticker fire every frame; each call refreshes the stamp.
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker("KIVHealthSignal", 0.0f, &FKIVHealthSignal::StampGameThread);
    // Created last, after every value the worker reads has been set.
    Worker.Thread = MakeUnique<std::thread>(&FKIVHealthSignal::HeartbeatLoop);
    UE_LOG(LogKIVHealth, Display, "KIV: health heartbeat started: %s", HealthPath.c_str());
}

void FKIVHealthSignal::Stop()
{
    if (!Worker.Thread)
    {
        return;
    }
    RequestStop();
    // Joining before the delete means no later write can recreate the file.
    Worker.Thread->join();
    Worker.Thread.reset();
    FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
    TickerHandle = {};
    KIVSignalFile::Delete(HealthPath);
}

bool FKIVHealthSignal::StampGameThread(float)
{
    const double Now = FPlatformTime::Seconds();
    GameThreadStamp.store(Now, std::memory_order_relaxed);
    if (Now - LastMcpQuery > McpQueryInterval)
    {
        LastMcpQuery = Now;
        QueryMcp();
    }
    // Returning true keeps the ticker registered until Stop removes it.
    return true;
}

void FKIVHealthSignal::HeartbeatLoop()
{
    // The lock guards only the flag test and the wait. It is released while writing, so
    // RequestStop is never blocked by file I/O.
    std::unique_lock<std::mutex> Lock(WakeMutex);
    while (!bStopRequested.load(std::memory_order_relaxed))
    {
        Lock.unlock();
        // The first write happens as soon as the thread starts, before any wait.
        WriteHealthFile();
        Lock.lock();
        // The predicate covers spurious wake-ups and a stop that arrives before the wait begins.
        Wake.wait_for(Lock, WriteInterval, [] { return bStopRequested.load(std::memory_order_relaxed); });
    }
}

void FKIVHealthSignal::WriteHealthFile()
{
    // This compares the worker's clock read with the last game-thread stamp. A frozen game thread
    // makes the value grow by about five each write.
    const double Stall = StallSeconds(FPlatformTime::Seconds(), GameThreadStamp.load(std::memory_order_relaxed));
    auto Document = MakeShared<FJsonObject>();
    Document->SetStringField("signal", "health");
    Document->SetNumberField("pid", FPlatformMisc::GetCurrentProcessId());
    Document->SetStringField("updatedUtc", FDateTime::UtcNow().ToIso8601());
    Document->SetStringField("sessionStartUtc", FKIVReadinessSignal::GetSessionStartUtc().ToIso8601());
    Document->SetNumberField("gameThreadStallSeconds", Stall);
    Document->SetNumberField("mcpPort", McpPort.load(std::memory_order_relaxed));
    Document->SetBoolField("mcpListening", bMcpListening.load(std::memory_order_relaxed));
    // A failed write is retried by the next one. A signals folder that is gone (the project was
    // removed) is not made again.
    if (FPaths::DirectoryExists(FPaths::GetPath(HealthPath)))
    {
        KIVSignalFile::Write(HealthPath, Json::WritePretty(Document));
    }
}
