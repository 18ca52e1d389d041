#pragma once
// Ends a Python command that runs too long or holds the editor up: the command's script gets a
// KeyboardInterrupt at its next instruction, and a call it waits in (time.sleep, a socket read) returns
// at once. Scripts keep their own interrupts (_thread.interrupt_main raises KeyboardInterrupt), and the
// editor's signal handlers are its own again after every command, whatever the script changed.
#include "Core/CoreTypes.h"

namespace PythonInterrupt
{
    // Called once the interpreter runs, on the thread that started it.
    void Install();

    // Brackets one command on the game thread (the interpreter's lock held).
    void BeginCommand();
    void EndCommand();

    // From any thread; does nothing while no command runs.
    void InterruptCommand();
}
