// The environment every test program runs in, set from inside the program so that it holds
// however the program is started (ctest, a debugger, by hand).

#include "tests/support/test_environment.h"

#include <cstdlib>

extern "C" {
// Read by the sanitizer runtimes before main.
const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Allocations that libraries below Qt keep for the life of the process.
const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libxcb\n"
           "leak:libX11.so\n"
           // What libpulse had in flight on a connection when its server was killed.
           "leak:libpulse.so\n";
}
}

namespace vandrelo::testing {

void setUpTestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VANDRELO_SHARED_TESTDATA", VANDRELO_SHARED_TESTDATA_DIR, 0);
}

}  // namespace vandrelo::testing
