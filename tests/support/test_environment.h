#pragma once

namespace vandrelo::testing {

// Windows draw offscreen; the shared test files are found. Values already set are kept.
void setUpTestEnvironment();

}  // namespace vandrelo::testing
