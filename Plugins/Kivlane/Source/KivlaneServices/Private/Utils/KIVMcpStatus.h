#pragma once
// The engine MCP server's port and running state at the moment of asking, and a probe that tells
// whether something really listens on that port. Game thread.
#include "Core/CoreTypes.h"

class FKIVMcpStatus
{
public:
    static void Query(uint32& OutPort, bool& bOutListening);
    // When the server claims to listen, logs an error if nothing accepts a connection on the port.
    static void LogPortContradictionIfAny(uint32 Port, bool bListening);
};
