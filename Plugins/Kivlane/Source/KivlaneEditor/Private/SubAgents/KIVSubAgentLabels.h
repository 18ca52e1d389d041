#pragma once
// The texts of a delegated sub-agent run's report row, in the interface language.
#include "Core/CoreTypes.h"

namespace KIVSubAgents
{
    // "<display name> agent" / "Agente <display name>"; an unknown domain id stands for its own name.
    FString DomainAgentLabel(const FString& Domain);
    // "Working", "Done", "Time limit", "Step limit", "Stopped", else "Failed".
    FString StateLabel(const FString& State);
    // "verified", "partly verified", "no changes", else "not verified".
    FString VerificationLabel(const FString& Verification);
}
