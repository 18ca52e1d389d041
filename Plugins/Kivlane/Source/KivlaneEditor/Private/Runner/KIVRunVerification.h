#pragma once
// How far a run's result was proved: its changed Blueprints (compiled, in error, unsaved) and the
// PIE scenario reports that passed after its last change. Only reports the editor's own scenario
// runner wrote count: any file an agent writes into the scenario folder by hand is no evidence.
#include "Core/CoreTypes.h"
#include "Core/Time/DateTime.h"

class FJsonObject;
class FKIVRunChangeTracker;

namespace KIVEditor
{
    // The scenario runner calls this for each report it has written; the report counts as evidence
    // while its content stays as written.
    void NoteScenarioReportWritten(const FString& Path);
    // The folder the scenario runner writes its reports into.
    FString ScenarioReportsDir();

    // The level ("failed_checks", "multiplayer_verified", "tested", "not_compiled", "compiled" or
    // "not_verified") with its evidence counts. Tracker may be null.
    FString EvaluateRunVerification(const FKIVRunChangeTracker* Tracker, const FDateTime& RunStart,
                                    TSharedPtr<FJsonObject>& OutEvidence);

    // For the built-in evidence test: a scenario report as the scenario runner writes it, finished now,
    // verified in multiplayer on 3 players exactly when Status is "passed".
    bool WriteTestNetResult(const FString& Path, const FString& Status);
    // Empties the editor's set of objects modified this frame, so the next modification of an object
    // reaches the change tracker again.
    void ClearObjectsModifiedThisFrame();
}
