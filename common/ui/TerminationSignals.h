#pragma once

// A terminate, hang-up or interrupt signal (the session ending, a service manager stopping the
// program, Ctrl+C) ends the event loop as "Exit" does, so that the program writes what it keeps
// on the way out instead of dying in the middle.

// Call once, after the application object exists.
void ExitOnTerminationSignals();
// Whether such a signal came. One that arrives while a modal box of the start-up runs its own
// loop ends only that loop, so the program asks here before it enters its main loop.
bool TerminationRequested();
