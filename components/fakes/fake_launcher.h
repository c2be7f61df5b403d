#pragma once

#include "components/program_launcher.h"

namespace vandrelo {

// Records what would have been started; each kind of start succeeds unless told otherwise.
class FakeLauncher final : public ProgramLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        bool operator==(const Start&) const = default;
    };

    bool startProgram(const QString& program, const QStringList& arguments = {}) override {
        programs << Start{program, arguments};
        return programsStart;
    }
    bool openDocument(const QString& path) override {
        documents << path;
        return documentsOpen;
    }
    bool openAddress(const QString& address) override {
        addresses << address;
        return addressesOpen;
    }

    QList<Start> programs;
    QStringList documents;
    QStringList addresses;
    bool programsStart = true;
    bool documentsOpen = true;
    bool addressesOpen = true;
};

}  // namespace vandrelo
