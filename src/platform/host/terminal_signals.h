// The signals the terminal host answers: each that would end the program
// puts the terminal back first and then ends it as it would have; Ctrl+Z
// gives the terminal back for the stop, and a continue takes it again; a
// resize or a continue has all of the screen sent again.
#pragma once

#include <signal.h>

// What the handlers do to the terminal.  Each runs inside a handler, so it
// must be async-signal-safe.
struct SignalActions {
    void (*give_back)();   // the terminal as it was found, if the program's modes are in force
    void (*take_again)();  // after a stop: the program's modes again, if the program holds the terminal
    void (*redraw)();      // all of the screen is to be sent again
};

// Installs the handlers, once, with `actions` to call.
void signals_install(const SignalActions& actions);

// `cleanup` runs when a signal ends the program, once the terminal is put
// back; it must be async-signal-safe.
void signals_on_end(void (*cleanup)());

// Puts the terminal back, then lets `sig` do what it does uncaught.  Called
// with the handled signals held.
void signals_end_as(int sig);

// Holds off the handled signals while the main line changes modes.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};
