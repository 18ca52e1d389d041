#pragma once
// Completions due on the game thread. The frame driver delivers them at its HTTP step; a caller
// that waits for a request inside one frame pumps them itself with Tick.
#include "Core/Containers/Queue.h"
#include "Core/CoreTypes.h"

class FHttpManager
{
public:
    // On the game thread: runs every completion queued so far, in the order the requests ended.
    // Elsewhere it does nothing.
    void Tick(float DeltaSeconds);

    // Game thread: completions wait for the next Tick.
    bool HasQueuedCompletions() const { return !Completions.IsEmpty(); }

    // Any thread: queues a completion for the game thread and wakes the frame driver.
    void QueueGameThreadCompletion(TFunction<void()> Completion);

private:
    TQueue<TFunction<void()>, EQueueMode::Mpsc> Completions;
};
