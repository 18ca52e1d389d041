/*
 * Opens a signed pack through three gates in turn: the signature over the Base64 text must verify,
 * the text must decode, and the bytes must parse to a JSON object with the expected "kind".
 * Failing any gate leaves Document null. Only the first gate sets bSigned, so a caller can tell a
 * bad signature from an unusable document.
 */
#include "Knowledge/KIVSignedDocument.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVTokens.h"
#include "Core/Crypto/Base64.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"

namespace KIVEditor
{
    FKIVSignedDocument OpenSignedDocument(std::string_view Pack, std::string_view Signature, std::string_view Kind)
    {
        FKIVSignedDocument Opened;
        Opened.bSigned = VerifyMakerSignature(Pack, Signature);
        TArray<uint8> Bytes;
        // Short-circuit order means nothing is decoded or parsed unless the signature passed.
        if (!Opened.bSigned || !FBase64::Decode(Pack, Bytes))
        {
            return Opened;
        }
        // A single terminating zero byte is tolerated.
        if (!Bytes.empty() && Bytes.back() == 0)
        {
            Bytes.pop_back();
        }
        TSharedPtr<FJsonObject> Document =
            ParseJsonObject(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
        FString DocumentKind;
        if (Document && Document->TryGetStringField("kind", DocumentKind) && Str::EqualsIgnoreCase(DocumentKind, Kind))
        {
            Opened.Document = std::move(Document);
        }
        return Opened;
    }
}
