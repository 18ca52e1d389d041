#pragma once
// The editor's events that plug-ins follow.
#include "Core/Delegates/Delegate.h"

class FEditorDelegates
{
public:
    // After a map was opened in the editor: the map's file name and whether it was a template.
    static TMulticastDelegate<void(const FString&, bool)> OnMapOpened;
};
