#pragma once

// The bytes the process's heap holds in use now: ASan's allocator when the build runs under it
// (its own allocator replaces malloc's), else glibc's malloc statistics.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VANDRELO_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANDRELO_HEAP_ASAN 1
#endif
#endif

#if defined(VANDRELO_HEAP_ASAN)
// ASan's allocator statistics; declared here since the compiler's sanitizer headers are not
// always installed with its runtime.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vandrelo::testing {

inline long long heapInUse() {
#if defined(VANDRELO_HEAP_ASAN)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

inline const char* heapMeasure() {
#if defined(VANDRELO_HEAP_ASAN)
    return "__sanitizer_get_current_allocated_bytes";
#else
    return "mallinfo2().uordblks";
#endif
}

}  // namespace vandrelo::testing
