#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vandrelo {

// Starts other programs, never through a shell: every argument reaches the program as it is.
class ProgramLauncher {
public:
    // The desktop's answer to an open, from the event loop: whether a program took the document
    // or address. Opening is asynchronous: the desktop's opener answers only once it has tried,
    // and on a plain X desktop only when the program it started has ended.
    using OpenAnswer = std::function<void(bool opened)>;

    virtual ~ProgramLauncher() = default;
    // Starts an executable as a separate process; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;
    // Opens a document with the desktop's default program for it. False when the desktop's
    // opener cannot be started at all; otherwise `answer` comes once it has tried.
    virtual bool openDocument(const QString& path, OpenAnswer answer) = 0;
    // Opens an address in the desktop's default browser, with the same answers.
    virtual bool openAddress(const QString& address, OpenAnswer answer) = 0;
};

}  // namespace vandrelo
