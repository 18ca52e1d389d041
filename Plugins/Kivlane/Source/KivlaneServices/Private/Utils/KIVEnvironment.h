#pragma once
// The read-only description of project, engine, toolchain and build context of the running editor,
// as one JSON document with the schema tag "kiv.environment.v1". Gathered afresh on every call, so
// callers build it at publication time or on request, never per frame. Game thread.
#include "Core/CoreTypes.h"

class FJsonObject;

class FKIVEnvironment
{
public:
    static TSharedRef<FJsonObject> BuildObject();
    // BuildObject in the pretty form.
    static FString BuildJson();
};
