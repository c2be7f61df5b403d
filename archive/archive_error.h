#pragma once

#include <QString>

#include <stdexcept>

namespace vandrelo {

// A store or file operation that failed. The message is the Italian text the user is shown; the
// command in which it occurs ends and leaves files and state as they were.
class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace vandrelo
