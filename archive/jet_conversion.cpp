/*
 * Converts a Songs table read from an older Jet archive into a new SQLite archive copied from a
 * template. convertJetArchive reads the table first, then copies the template to the destination
 * and inserts all rows in one transaction through insertJetSongs. If any step after the copy
 * throws, the destination file is removed before the error propagates. insertJetSongs resolves
 * each program field to a source column once and fills fields the source lacks with emptyValue.
 */
#include "archive/jet_conversion.h"

#include "archive/archive_error.h"
#include "archive/jet/jet_reader.h"
#include "archive/song.h"
#include "archive/sqlite_db.h"

#include <QDateTime>
#include <QFile>

namespace vandrelo {

namespace {

// The value a field takes when the older archive does not have it.
QVariant emptyValue(const QString& field) {
    if (field == song_field::kTitoli) {
        return {};
    }
    if (field == song_field::kAutore || field == song_field::kCapotasto ||
        field == song_field::kGroove1 || field == song_field::kGroove2 ||
        field == song_field::kNote) {
        // Text fields take a single space, and every other field takes integer 0.
        return QStringLiteral(" ");
    }
    return QVariant(qlonglong{0});
}

QVariant storedValue(const QVariant& value) {
    // Dates are stored as ISO 8601 text.
    if (value.typeId() == QMetaType::QDateTime) {
        return value.toDateTime().toString(Qt::ISODate);
    }
    if (value.typeId() == QMetaType::QByteArray) {
        return {};  // pictures and other binary data have no place in a song
    }
    return value;
}

}  // namespace

void insertJetSongs(SqliteDb& db, const JetTable& songs) {
    const QStringList fields = song_field::all();
    QList<int> sources;
    for (const QString& field : fields) {
        // The index is looked up once per field for all rows; a negative or out-of-row index
        // counts as a missing field.
        sources << songs.columnIndex(field);
    }
    const QString sql =
        QStringLiteral("INSERT INTO Songs (%1) VALUES (%2)")
            .arg(fields.join(QStringLiteral(", ")),
                 QStringList(fields.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    for (const QList<QVariant>& row : songs.rows) {
        QVariantList values;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const int source = sources.at(i);
            values << (source >= 0 && source < row.size() ? storedValue(row.at(source))
                                                          : emptyValue(fields.at(i)));
        }
        SqliteStatement insert = db.prepare({sql, values});
        insert.step();
    }
}

void convertJetArchive(const JetReader& reader, const QString& jetPath, const QString& templatePath,
                       const QString& destination) {
    const JetTable songs = reader.readTable(jetPath, QStringLiteral("Songs"));
    if (!songs.ok()) {
        throw ArchiveError(songs.errorText);
    }
    // QFile::copy does not overwrite an existing file, so any earlier destination is removed
    // first.
    QFile::remove(destination);
    if (!QFile::copy(templatePath, destination)) {
        throw ArchiveError(
            QStringLiteral("Impossibile preparare la conversione dell'archivio %1.").arg(jetPath));
    }
    // The owner may write the copy even when the template file is read-only.
    QFile::setPermissions(
        destination, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    try {
        SqliteDb db(destination);
        // All rows commit together, or none do.
        db.exec(QStringLiteral("BEGIN"));
        insertJetSongs(db, songs);
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        QFile::remove(destination);
        throw;
    }
}

}  // namespace vandrelo
