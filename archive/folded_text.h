#pragma once

#include <cstddef>

namespace vandrelo {

// The archive's text order (see textKey()) worked out on UTF-8 bytes as the store keeps them,
// without making the keys: both texts are folded as they are read. <0, 0, >0 as `a` sorts
// before, beside or after `b`. A text already folded compares the same, so a typed text need
// not be folded first.
int compareFolded(const char* a, std::size_t aSize, const char* b, std::size_t bSize);

}  // namespace vandrelo
