#include "Core/Async/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void ParallelFor(int32 Num, const TFunction<void(int32)>& Body)
{
    if (Num <= 0)
    {
        return;
    }
    std::atomic<int32> Next{0};
    auto Work = [&Next, &Body, Num]()
    {
        for (int32 Index = Next++; Index < Num; Index = Next++)
        {
            Body(Index);
        }
    };
    const int32 Helpers = std::min<int32>(Num, static_cast<int32>(std::max(1u, std::thread::hardware_concurrency()))) - 1;
    std::vector<std::thread> Workers;
    Workers.reserve(Helpers);
    for (int32 I = 0; I < Helpers; ++I)
    {
        Workers.emplace_back(Work);
    }
    Work();
    for (std::thread& Worker : Workers)
    {
        Worker.join();
    }
}
