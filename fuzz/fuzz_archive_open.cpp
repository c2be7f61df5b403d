// A user's file opened as an archive, the way the player's Apri and the editor's opening do it:
// whatever its bytes, it either opens, and its lists can be read, or the store refuses it with its
// message (ArchiveError). Anything else, a crash or another exception, is a fault.

#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/connection.h"
#include "archive/working_copy.h"
#include "components/real/disk_files.h"
#include "fuzz/fuzz_support.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

// The player's lists and a setlist, read whole as the grids read them.
void readLists(const QString& database) {
    for (const char* source : {"ListaTitoli", "ListaAutore", "Scaletta1", "SongBreTit1"}) {
        vandrelo::Connection connection;
        connection.setDatabase(database);
        connection.setRecordSource(QString::fromLatin1(source));
        try {
            connection.refresh();
        } catch (const vandrelo::ArchiveError&) {
            continue;
        }
        const vandrelo::RecordSet& set = connection.recordSet();
        for (int row = 0; row < set.count(); ++row) {
            for (int column = 0; column < set.fieldNames().size(); ++column) {
                set.value(row, column);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrelo;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QString work = [] {
        const QString folder = fuzz::scratchFolder() + QStringLiteral("/lavoro");
        QDir().mkpath(folder);
        return folder;
    }();
    static DiskFiles files;
    static WorkingCopy copy(files, QStringLiteral(VANDRELO_FUZZ_TEMPLATE), work,
                            QStringLiteral("sorvanta.vdr"));
    static const bool started = [] {
        copy.copyTemplate();
        return true;
    }();
    (void)started;

    const QString path = fuzz::writeScratchFile(QStringLiteral("archivio.vdr"), bytes);
    detectArchiveFormat(path);
    try {
        copy.copyFrom(path);
    } catch (const ArchiveError&) {
        if (QFile::exists(copy.filePath(QStringLiteral("convertito.vdr")))) {
            fuzz::fail("a refused file left its staged copy behind");
        }
        return 0;
    }
    readLists(copy.path());
    return 0;
}
