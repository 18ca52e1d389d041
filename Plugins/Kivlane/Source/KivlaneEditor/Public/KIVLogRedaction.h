#pragma once
// Log lines go to the agent (and to the read-only endpoint), and the editor logs whatever its tools
// and libraries print, tokens included; the services module keeps what editor Python printed in files
// other processes read. Token-like text is masked before such text is kept at all.
#include "Core/CoreTypes.h"

#include <string_view>

namespace KIVEditor
{
    // The text with every secret value replaced by "[redacted]": the word after "Bearer", the value
    // of an assignment whose name says token, secret, password or key (KIV_MCP_TOKEN=..., "apiKey":
    // "..."), and words that begin like a provider's API key.
    FString RedactSecrets(std::string_view Text);
}
