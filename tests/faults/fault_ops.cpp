/*
 * Wraps the C library's sync, rename, link, unlink and truncate calls for the driver's process.
 * Each wrapper first calls beforeOperation, then forwards to the next definition found through
 * dlsym with RTLD_NEXT. Counting stays off until startCounting resets the count and turns it on.
 * From then on each call is numbered, and when FAULT_STOP_AFTER is a positive N the process raises
 * SIGKILL at call N, before making it.
 */
#include "tests/faults/fault_ops.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace faults {

namespace {

// Off until startCounting, so the driver's own preparations are neither counted nor killed.
std::atomic<bool> counting{false};
std::atomic<int> counted{0};

// Read once; an unset or non-numeric FAULT_STOP_AFTER gives 0, which never kills.
int stopAfter() {
    static const int limit = [] {
        const char* text = std::getenv("FAULT_STOP_AFTER");
        return text == nullptr ? 0 : std::atoi(text);
    }();
    return limit;
}

// Called before each operation: the one that reaches the limit never happens.
void beforeOperation() {
    if (!counting.load()) {
        return;
    }
    // With FAULT_STOP_AFTER=3, calls 1 and 2 go through and call 3 raises SIGKILL before the real
    // operation, so the write stops just before its third step.
    const int number = counted.fetch_add(1) + 1;
    if (stopAfter() > 0 && number >= stopAfter()) {
        std::raise(SIGKILL);
    }
}

template <typename Function>
Function next(const char* name) {
    // RTLD_NEXT finds the definition after this one, the C library's; each wrapper caches it in a
    // static local on first use.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void startCounting() {
    counted.store(0);
    counting.store(true);
}

int countedOperations() {
    return counted.load();
}

}  // namespace faults

// The definitions the libraries' calls reach first. Each counts, then calls the C library's own.
extern "C" {

int fsync(int fd) {
    faults::beforeOperation();
    static const auto real = faults::next<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd) {
    faults::beforeOperation();
    static const auto real = faults::next<int (*)(int)>("fdatasync");
    return real(fd);
}

int rename(const char* from, const char* to) noexcept {
    faults::beforeOperation();
    static const auto real = faults::next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    faults::beforeOperation();
    static const auto real = faults::next<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to,
              unsigned int flags) noexcept {
    faults::beforeOperation();
    static const auto real =
        faults::next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
    faults::beforeOperation();
    static const auto real =
        faults::next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return real(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) noexcept {
    faults::beforeOperation();
    static const auto real = faults::next<int (*)(const char*)>("unlink");
    return real(path);
}

int unlinkat(int dir, const char* path, int flags) noexcept {
    faults::beforeOperation();
    static const auto real = faults::next<int (*)(int, const char*, int)>("unlinkat");
    return real(dir, path, flags);
}

int ftruncate(int fd, off_t length) noexcept {
    faults::beforeOperation();
    static const auto real = faults::next<int (*)(int, off_t)>("ftruncate");
    return real(fd, length);
}

}  // extern "C"
