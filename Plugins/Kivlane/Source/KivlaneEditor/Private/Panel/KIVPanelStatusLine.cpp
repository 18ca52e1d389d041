// The connection and service status of the header's status row.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Knowledge/KIVServiceStatus.h"
#include "Panel/KIVTheme.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVModuleServices.h"

namespace
{
    // Key is matched without regard to case against StatusText, and the English or Italian string
    // is shown in its place.
    const FKIVUiTextRow StatusWords[] = {
        {"Ready", "Ready", "Pronto"},
        {"Working\u2026", "Working\u2026", "Al lavoro\u2026"},
        {"Task failed", "Task failed", "Task non riuscito"},
        {"Stopped", "Stopped", "Fermato"},
        {"Check task details", "Check task details", "Controlla i dettagli del task"},
    };

    // Each value indexes ConnectionRows through RowOf, so the two lists must keep the same order
    // and length.
    enum class EConnectionState
    {
        Maintenance,
        UpdateRequired,
        Connected,
        HeldElsewhere,
        NotConnected,
    };

    // The two label strings for this state and the hex colour of its status dot.
    struct FConnectionRow
    {
        const char* English;
        const char* Italian;
        const char* DotHex;
    };

    // By EConnectionState.
    constexpr FConnectionRow ConnectionRows[] = {
        {"Kivlane suspended \u00b7 maintenance", "Kivlane sospeso \u00b7 manutenzione", "F3C57A"},
        {"Update required", "Aggiornamento richiesto", "FF5C5C"},
        {"Kivlane connected", "Kivlane connesso", "3DD68C"},
        {"Kivlane is active in another Unreal window", "Kivlane \u00e8 attivo in un'altra finestra di Unreal", "FFB224"},
        {"Kivlane not connected: restart Unreal", "Kivlane non connesso: riavvia Unreal", "FFB224"},
    };

    // Casts the state to an index; Connected, the third value, reads the third row and its green
    // dot.
    const FConnectionRow& RowOf(EConnectionState State)
    {
        return ConnectionRows[int32(State)];
    }

    // Priority runs paused service, then outdated version (skipped when headless), then online,
    // then held elsewhere. A paused service that is also online shows maintenance.
    EConnectionState CurrentConnectionState(const SKIVPanel& Panel)
    {
        if (KIVEditor::IsServicePaused())
        {
            return EConnectionState::Maintenance;
        }
        if (!Panel.bHeadless && KIVEditor::IsBelowMinimumVersion())
        {
            return EConnectionState::UpdateRequired;
        }
        if (Panel.bBridgeOnline)
        {
            return EConnectionState::Connected;
        }
        return Panel.bBridgeHeldElsewhere ? EConnectionState::HeldElsewhere : EConnectionState::NotConnected;
    }
}

// A StatusText that matches no key, such as an error message, is returned unchanged.
FString SKIVPanel::LocalizedStatusText() const
{
    for (const FKIVUiTextRow& Row : StatusWords)
    {
        if (Str::Equals(StatusText, Row.Key, ESearchCase::IgnoreCase))
        {
            return KIVEditor::UiText(Row.English, Row.Italian);
        }
    }
    return StatusText;
}

// When connected but not "Ready", the task status is appended, for example "Kivlane connected ·
// Working…". Any other state hides the task status.
FString SKIVPanel::ConnectionStatusDetail() const
{
    const EConnectionState State = CurrentConnectionState(*this);
    const FString Text = KIVEditor::UiText(RowOf(State).English, RowOf(State).Italian);
    if (State == EConnectionState::Connected && !Str::Equals(StatusText, "Ready", ESearchCase::IgnoreCase))
    {
        return Text + " \u00b7 " + LocalizedStatusText();
    }
    return Text;
}

// When connected, this shows a fixed label with no task status; every other state shows the full
// detail.
FText SKIVPanel::ConnectionStatusText() const
{
    if (CurrentConnectionState(*this) == EConnectionState::Connected)
    {
        return FText::FromString(KIVEditor::UiText("Kivlane Connected", "Kivlane connesso"));
    }
    return FText::FromString(ConnectionStatusDetail());
}

// The dot colour comes from the same row as the text, so colour and label always agree.
FLinearColor SKIVPanel::ConnectionColor() const
{
    return KIVEditor::ThemeColor(RowOf(CurrentConnectionState(*this)).DotHex);
}
