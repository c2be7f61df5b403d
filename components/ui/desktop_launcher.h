#pragma once

#include "components/program_launcher.h"

namespace vandrelo {

// Starts programs as detached processes and opens documents and addresses with the desktop's
// default programs.
class DesktopLauncher final : public ProgramLauncher {
public:
    bool startProgram(const QString& program, const QStringList& arguments = {}) override;
    bool openDocument(const QString& path) override;
    bool openAddress(const QString& address) override;
};

}  // namespace vandrelo
