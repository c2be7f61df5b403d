#pragma once

class QCoreApplication;

namespace vandrelo {

// A session that ends (logout, shutdown, a terminate signal) asks the program to stop; the program
// then leaves through its event loop like any other quit instead of being cut off.
void quitOnTerminateSignal(QCoreApplication& app);

// True once a terminate signal has been taken. One taken while a message box runs its own loop,
// before the program's main loop has started, ends only that loop: the program must then not
// start its main loop at all.
bool terminateRequested();

}  // namespace vandrelo
