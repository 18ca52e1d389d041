#pragma once
// A document the publisher signed: standard Base64 of its UTF-8 JSON text ("pack") beside an Ed25519
// signature over that Base64 text itself, checked against the publisher's key.
#include "Core/CoreTypes.h"

#include <string_view>

class FJsonObject;

struct FKIVSignedDocument
{
    // The signature verified.
    bool bSigned = false;
    // The decoded object when signed, valid JSON and of the expected kind; null otherwise.
    TSharedPtr<FJsonObject> Document;
};

namespace KIVEditor
{
    // Kind is compared with the document's "kind" member ignoring case.
    FKIVSignedDocument OpenSignedDocument(std::string_view Pack, std::string_view Signature, std::string_view Kind);
}
