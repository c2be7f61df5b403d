// Makes one write of a user's file the way the programs make it, for the fault-injection harness
// (tests/faults/kill_harness.sh, tests/faults/full_disk.sh), and checks the files afterwards.
//
//   fault_writer prepare KIND FOLDER TEMPLATE   lay out FOLDER for KIND (TEMPLATE: vuoto.vdr)
//   fault_writer write KIND FOLDER              one write: "ready", the write, "done ops=N"
//   fault_writer check KIND FOLDER              after a kill: the file old or new? see below
//   fault_writer cycle KIND FOLDER              "check", then "write": one process per kill
//
// KIND: settings (Sorvanta.ini), pedal (Sorvanta-pedali.txt), station (Sorvanta-postazione.txt),
// player-open (the player's working copy made from the template or from the archive dropped on
// it), save, save-as (over an existing file), compact (Salva e Compatta), setlist (Ricalcola on
// the editor's working copy), merge (Unisci of another archive into the editor's working copy).
//
// "write" exits with 0 (written), 3 (its preparations failed), 4 (the write failed and the
// program said so: the "message:" lines) or 5 (it failed and nothing was said). With
// FAULT_STOP_AFTER=N the process kills itself before its Nth fsync/rename/unlink/... of the write
// (fault_ops.h); with FAULT_HOLD it waits for a line on standard input after "ready".
//
// "check" prints "verdict old|new|none" (none: no write was ever started) or "verdict corrupt",
// one "damaged: WHY" line per problem, one "left: NAME" line per file the kill left behind that an
// earlier check had not seen, and the next start's problems (none with FAULT_NO_START: the
// files only); exit status 0 when sound, 1 when damaged, 2 when the check itself could not run.

#include "tests/faults/fault_check.h"
#include "tests/faults/fault_layout.h"
#include "tests/faults/fault_run.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const auto usage = [] {
        std::fprintf(stderr, "usage: fault_writer prepare|write|check %s FOLDER [TEMPLATE]\n",
                     qPrintable(faults::kindNames().join(QLatin1Char('|'))));
        return faults::kRefusedNothing;
    };
    if (argc < 4) {
        return usage();
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const std::optional<faults::Kind> kind = faults::kindNamed(QString::fromLocal8Bit(argv[2]));
    if (!kind) {
        return usage();
    }
    const faults::Layout layout(QDir(QString::fromLocal8Bit(argv[3])).absolutePath());
    const bool editor = faults::isEditorKind(*kind);
    if (mode == QStringLiteral("prepare") && argc > 4) {
        QDir().mkpath(layout.config());
        QDir().mkpath(layout.program());
        QDir().mkpath(layout.user());
        const QString templatePath = QString::fromLocal8Bit(argv[4]);
        QFile::remove(layout.templatePath());
        if (!QFile::copy(templatePath, layout.templatePath())) {
            return faults::notPrepared(QStringLiteral("cannot copy %1").arg(templatePath));
        }
        QFile::setPermissions(layout.templatePath(), QFile::ReadOwner | QFile::WriteOwner);
        return editor ? faults::prepareEditorKind(*kind, layout)
                      : faults::preparePlayerKind(*kind, layout);
    }
    if (mode == QStringLiteral("cycle")) {
        std::printf("checked %d\n", faults::check(*kind, layout));
        std::fflush(stdout);
    }
    if (mode == QStringLiteral("write") || mode == QStringLiteral("cycle")) {
        return editor ? faults::writeEditorKind(*kind, layout)
                      : faults::writePlayerKind(*kind, layout);
    }
    if (mode == QStringLiteral("check")) {
        return faults::check(*kind, layout);
    }
    return usage();
}
