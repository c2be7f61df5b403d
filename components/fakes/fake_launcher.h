#pragma once

#include "components/program_launcher.h"

#include <QList>

namespace vandrelo {

// Records what would have been started; each kind of start succeeds unless told otherwise. The
// desktop's later answer to an open is given by a test with `answer`.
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
    bool openDocument(const QString& path, OpenAnswer answer) override {
        documents << path;
        if (documentsOpen) {
            pending_ << std::move(answer);
        }
        return documentsOpen;
    }
    bool openAddress(const QString& address, OpenAnswer answer) override {
        addresses << address;
        if (addressesOpen) {
            pending_ << std::move(answer);
        }
        return addressesOpen;
    }

    // The desktop answers the oldest open still waiting: whether a program took it.
    void answer(bool opened) {
        if (!pending_.isEmpty()) {
            const OpenAnswer waiting = pending_.takeFirst();
            if (waiting) {
                waiting(opened);
            }
        }
    }
    qsizetype pendingOpens() const { return pending_.size(); }

    QList<Start> programs;
    QStringList documents;
    QStringList addresses;
    bool programsStart = true;
    bool documentsOpen = true;
    bool addressesOpen = true;

private:
    QList<OpenAnswer> pending_;
};

}  // namespace vandrelo
