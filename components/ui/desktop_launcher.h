#pragma once

#include "components/program_launcher.h"

#include <QObject>

namespace vandrelo {

// Starts programs as detached processes and opens documents and addresses with the desktop's
// default programs, through the desktop's opener (xdg-open). The opener's exit status is its
// answer: anything but success means that no program took the document or address.
class DesktopLauncher final : public ProgramLauncher {
public:
    explicit DesktopLauncher(QString opener = QStringLiteral("xdg-open"));
    ~DesktopLauncher() override;
    DesktopLauncher(const DesktopLauncher&) = delete;
    DesktopLauncher& operator=(const DesktopLauncher&) = delete;

    bool startProgram(const QString& program, const QStringList& arguments = {}) override;
    bool openDocument(const QString& path, OpenAnswer answer) override;
    bool openAddress(const QString& address, OpenAnswer answer) override;

private:
    bool open(const QString& target, OpenAnswer answer);

    QString opener_;
    QObject running_;  // the openers still running are its children
};

}  // namespace vandrelo
