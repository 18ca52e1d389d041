/*
 * Answers the Blueprint core tools' custom-event replication requests without changing any node.
 * The setter accepts a call only when it asks for no network change. The describer copies the
 * node's current function flags into a JSON object, naming the replication through a file-local
 * helper.
 */
#include "Placeholders/KIVBlueprintServices.h"

#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Graph/EdGraph/EdGraphPinType.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/K2/K2Node_Event.h"
#include "Objects/UObject/ObjectGlobals.h"

namespace
{
    const char* const ReplicationUnavailable = "Custom Event replication cannot be changed in this build.";
    const char* const EventNotFound = "Custom Event node not found. Inspect the event graph for its node GUID.";

    // FUNC_Net must be set before the server or client bits count. When both server and client
    // bits are set, server wins. Net with neither bit reads as multicast.
    FString ReplicationName(uint32 Flags)
    {
        if ((Flags & FUNC_Net) == 0)
        {
            return "none";
        }
        if (Flags & FUNC_NetServer)
        {
            return "server";
        }
        return (Flags & FUNC_NetClient) ? "client" : "multicast";
    }
}

namespace KIVEditor
{
    bool SetCustomEventReplication(UK2Node_CustomEvent* Node, const TSharedPtr<FJsonObject>& Arguments,
                                   FString& OutRefusal)
    {
        // A null node is refused with the GUID hint before the arguments are looked at.
        if (!Node)
        {
            OutRefusal = EventNotFound;
            return false;
        }
        // Null arguments, or arguments with neither key, succeed and leave OutRefusal untouched.
        // Either key being present refuses the call, whatever its value.
        if (Arguments && (Arguments->HasField("replication") || Arguments->HasField("reliable")))
        {
            OutRefusal = ReplicationUnavailable;
            return false;
        }
        return true;
    }

    // Node is dereferenced without a check, so callers must pass a valid node. The Blueprint
    // parameter is never read, so nothing compiled is described and "inherited" is always false.
    TSharedPtr<FJsonObject> DescribeCustomEventReplication(const UK2Node_CustomEvent* Node, const UBlueprint*)
    {
        auto Description = MakeShared<FJsonObject>();
        Description->SetStringField("name", Node->GetFunctionName().ToString());
        Description->SetStringField("replication", ReplicationName(Node->FunctionFlags));
        Description->SetBoolField("reliable", (Node->FunctionFlags & FUNC_NetReliable) != 0);
        Description->SetBoolField("inherited", false);
        // Only the bits inside FUNC_NetFuncFlags are kept, written as a JSON number.
        Description->SetNumberField("netFlags", Node->FunctionFlags & FUNC_NetFuncFlags);
        return Description;
    }
}
