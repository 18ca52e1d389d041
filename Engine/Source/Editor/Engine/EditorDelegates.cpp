/*
 * Defines the storage of the static map-opened event.
 */
#include "Editor/Engine/EditorDelegates.h"

TMulticastDelegate<void(const FString&, bool)> FEditorDelegates::OnMapOpened;
