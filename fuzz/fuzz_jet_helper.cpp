// The real Jet files of the shared test data, damaged in a few places, read through JetReader as
// the conversion and the import read them: vandrelo-jet-export (libmdb in a process of its own)
// may fail on them in any way, but the reading must end within its time limit and hand back a
// result, and what it hands back must go into an archive without harm.
//
// An input is a patch of one of those files, never a copy of it:
//   "<file name>\t<table>\n" then any number of { offset (4 bytes, little-endian: the top bit set,
//   modulo the file's size; clear, modulo its first 64 KiB), count (1 byte), that many bytes }.
// An empty table asks for the list of tables, as the import does.

#include "archive/archive_error.h"
#include "archive/jet/jet_reader.h"
#include "archive/jet_conversion.h"
#include "archive/sqlite_db.h"
#include "fuzz/fuzz_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kTimeLimit = 3s;
// The reader ends the helper at its limit, then waits for it to go; more than this is a hang of
// the caller.
constexpr std::chrono::milliseconds kEndWithin = kTimeLimit + 7s;

QString testDataFolder() {
    const QByteArray given = qgetenv("VANDRELO_SHARED_TESTDATA");
    return QString::fromLocal8Bit(given.isEmpty() ? QByteArray(VANDRELO_FUZZ_TESTDATA) : given) +
           QStringLiteral("/jet");
}

// The Jet file of the test data named `name`; a name that is none (a mutated one) stands for one
// of them all the same, so that no input goes to waste. Empty when there are none.
QString jetFile(const QString& name) {
    static const QStringList files = [] {
        QStringList found;
        const QDir folder(testDataFolder());
        for (const QString& file : folder.entryList(
                 {QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files, QDir::Name)) {
            found << folder.filePath(file);
        }
        if (found.isEmpty()) {
            std::fprintf(stderr, "fuzz: no Jet files in %s; the patches are not tried\n",
                         qPrintable(testDataFolder()));
        }
        return found;
    }();
    if (files.isEmpty()) {
        return {};
    }
    for (const QString& file : files) {
        if (QFileInfo(file).fileName() == name) {
            return file;
        }
    }
    return files.at(static_cast<qsizetype>(qHash(name) % static_cast<size_t>(files.size())));
}

// How each reading ended, printed at the end of a run (VANDRELO_FUZZ_JET_STATS set).
int outcomes[16] = {};
void printOutcomes() {
    std::fprintf(stderr, "jet readings by outcome:");
    for (int i = 0; i < 16; ++i) {
        if (outcomes[i] > 0) {
            std::fprintf(stderr, " %d:%d", i, outcomes[i]);
        }
    }
    std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrelo;
    static const bool stats = [] {
        if (qEnvironmentVariableIsSet("VANDRELO_FUZZ_JET_STATS")) {
            std::atexit(printOutcomes);
        }
        return true;
    }();
    (void)stats;
    fuzz::InputReader input(data, size);
    const QList<QByteArray> head = input.piece('\n').split('\t');
    const QString table = head.size() > 1 ? QString::fromUtf8(head[1]) : QString();
    const QString source = jetFile(QString::fromUtf8(head[0]));
    if (source.isEmpty()) {
        return 0;
    }
    QFile original(source);
    if (!original.open(QIODevice::ReadOnly)) {
        fuzz::fail("a Jet file of the test data cannot be read");
    }
    QByteArray file = original.readAll();
    if (file.isEmpty()) {
        return 0;
    }
    while (!input.atEnd()) {
        // Most patches go to the first pages, where the header, the catalog and the table
        // definitions of these files lie; the rest anywhere.
        const std::uint32_t where = input.uint32();
        const qsizetype span =
            (where & 0x80000000U) != 0 ? file.size() : std::min<qsizetype>(file.size(), 65536);
        const qsizetype offset = static_cast<qsizetype>((where & 0x7FFFFFFFU) % span);
        const QByteArray bytes = input.take(input.byte());
        file.replace(offset, std::min(bytes.size(), file.size() - offset),
                     bytes.left(file.size() - offset));
    }
    const QString path = fuzz::writeScratchFile(QStringLiteral("vecchio.mdb"), file);

    static const JetReader reader = [] {
        JetReader made{QStringLiteral(VANDRELO_FUZZ_JET_HELPER)};
        made.setTimeLimit(kTimeLimit);
        return made;
    }();
    QElapsedTimer clock;
    clock.start();
    if (table.isEmpty()) {
        const JetTableList list = reader.listTables(path);
        ++outcomes[static_cast<int>(list.error)];
        if (list.ok() != list.errorText.isEmpty()) {
            fuzz::fail("a list of tables with an error and no message, or the reverse");
        }
    } else {
        const JetTable read = reader.readTable(path, table);
        ++outcomes[static_cast<int>(read.error)];
        if (read.ok() != read.errorText.isEmpty()) {
            fuzz::fail("a table with an error and no message, or the reverse");
        }
        for (const QList<QVariant>& row : read.rows) {
            if (row.size() != read.columns.size()) {
                fuzz::fail("a row of another width than the table's");
            }
        }
        if (read.ok()) {
            // The rows go into an archive as the conversion writes them.
            const QString archive = fuzz::scratchFolder() + QStringLiteral("/convertito.vdr");
            QFile::remove(archive);
            if (!QFile::copy(QStringLiteral(VANDRELO_FUZZ_TEMPLATE), archive)) {
                fuzz::fail("the template cannot be copied");
            }
            QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
            try {
                SqliteDb db(archive);
                insertJetSongs(db, read);
            } catch (const ArchiveError&) {
                // refused with the store's message, as the conversion refuses such a table
            }
        }
    }
    if (clock.elapsed() > std::chrono::milliseconds(kEndWithin).count()) {
        fuzz::fail("the reading did not end within its time limit");
    }
    return 0;
}
