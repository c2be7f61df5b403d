#pragma once

#include <QString>
#include <QStringList>

namespace vandrelo {

// Starts other programs, never through a shell: every argument reaches the program as it is.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Starts an executable as a separate process; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;
    // Opens a document with the desktop's default program for it; false when none can.
    virtual bool openDocument(const QString& path) = 0;
    // Opens an address in the desktop's default browser.
    virtual bool openAddress(const QString& address) = 0;
};

}  // namespace vandrelo
