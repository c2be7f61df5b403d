#pragma once

#include <sys/resource.h>

#include <csignal>

namespace vandrelo::testing {

// Files of this process may not grow past `bytes` while it lives: a write beyond it fails as on a
// full disk (EFBIG instead of ENOSPC), for root too and without mounting anything.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        signalBefore_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before_.rlim_max};
        applied_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signalBefore_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool applied() const { return applied_; }

private:
    rlimit before_{};
    void (*signalBefore_)(int) = nullptr;
    bool applied_ = false;
};

}  // namespace vandrelo::testing
