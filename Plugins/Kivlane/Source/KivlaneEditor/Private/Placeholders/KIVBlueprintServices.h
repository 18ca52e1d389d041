#pragma once
// Services of the Blueprint-review subsystem that the Blueprint core tools call. Each answers for a
// build without that subsystem and moves to its subsystem's folder when that subsystem is built.
#include "Core/CoreTypes.h"

class FJsonObject;
class UBlueprint;
class UK2Node_CustomEvent;

namespace KIVEditor
{
    // Arguments without `replication` and `reliable` change nothing and succeed; changing the network
    // flags is refused until the Blueprint review subsystem is built.
    bool SetCustomEventReplication(UK2Node_CustomEvent* Node, const TSharedPtr<FJsonObject>& Arguments,
                                   FString& OutRefusal);
    // The node's name and current network flags; the compiled counterparts are not described yet.
    TSharedPtr<FJsonObject> DescribeCustomEventReplication(const UK2Node_CustomEvent* Node,
                                                           const UBlueprint* Blueprint);
} // namespace KIVEditor
