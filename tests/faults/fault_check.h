#pragma once

#include "tests/faults/fault_layout.h"

namespace faults {

// After a write (killed or not): the files held to the expectation the write saved, the files
// left behind, and the program's next start. Prints the verdict (see fault_writer.cpp); returns
// 0 when all is sound, 1 when something is damaged, 2 when the check could not run.
int check(Kind kind, const Layout& layout);

}  // namespace faults
