#pragma once

class QCoreApplication;

namespace vandrelo {

// A session that ends (logout, shutdown, a terminate signal) asks the program to stop; the program
// then leaves through its event loop like any other quit instead of being cut off.
void quitOnTerminateSignal(QCoreApplication& app);

}  // namespace vandrelo
