#pragma once

// Requests from outside to end the program: a terminate, hang-up or interrupt signal (a service
// manager stopping it, Ctrl+C) and the desktop session's request to quit at log-out or
// shutdown. Each ends the event loop as "Exit" does, so that the program writes what it keeps
// on the way out; none of them is refused, and no window is asked first.

// Call once, after the application object exists.
void ExitOnTerminationRequests();
// Whether such a request came. One that arrives while a modal box of the start-up runs its own
// loop ends only that loop, so the program asks here before it enters its main loop.
bool TerminationRequested();
// How many came so far, so that a wait can end on a request that comes after it began.
int TerminationRequestCount();
