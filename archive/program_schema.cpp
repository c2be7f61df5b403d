#include "archive/program_schema.h"

#include "archive/archive_error.h"
#include "archive/song.h"
#include "archive/sqlite_db.h"
#include "archive/store_messages.h"

#include <QList>
#include <QStringList>

namespace vandrelo {

namespace {

const QString kSongs = QStringLiteral("Songs");
const QString kKey = QStringLiteral("Id");
// Where the rows of a table Songs not made by the program wait while it is rebuilt.
const QString kOldSongs = QStringLiteral("SongsDaRicostruire");

struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
};

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QList<SchemaEntry> schemaOf(SqliteDb& db) {
    SqliteStatement query = db.prepare(
        {QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                        "ORDER BY rowid"),
         {}});
    QList<SchemaEntry> entries;
    while (query.step()) {
        entries << SchemaEntry{query.value(0).toString(), query.value(1).toString(),
                               query.value(2).toString(), query.value(3).toString()};
    }
    return entries;
}

const SchemaEntry* find(const QList<SchemaEntry>& schema, const QString& type,
                        const QString& name) {
    for (const SchemaEntry& entry : schema) {
        if (entry.type == type && entry.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// Settles what the engine left in the copy and leaves it in the rollback-journal mode.
void settle(SqliteDb& db, const QString& shownPath) {
    SqliteStatement mode = db.prepare({QStringLiteral("PRAGMA journal_mode = DELETE"), {}});
    if (!mode.step() ||
        mode.value(0).toString().compare(QStringLiteral("delete"), Qt::CaseInsensitive) != 0) {
        throw ArchiveError(store_message::damaged(shownPath));
    }
}

void quickCheck(SqliteDb& db, const QString& shownPath) {
    SqliteStatement check = db.prepare({QStringLiteral("PRAGMA quick_check"), {}});
    if (!check.step() || check.value(0).toString() != QStringLiteral("ok") || check.step()) {
        throw ArchiveError(store_message::damaged(shownPath));
    }
}

// Rebuilds a table Songs that the program did not make as the template's, with its triggers,
// keeping the rows and the fields the two have in common (named without regard to letter case).
void rebuildSongs(SqliteDb& db, const QList<SchemaEntry>& program, const QString& shownPath) {
    QStringList columns;
    {
        SqliteStatement info = db.prepare({QStringLiteral("PRAGMA table_info(Songs)"), {}});
        while (info.step()) {
            columns << info.value(1).toString();
        }
    }
    const auto columnFor = [&columns](const QString& field) -> QString {
        for (const QString& column : std::as_const(columns)) {
            if (column.compare(field, Qt::CaseInsensitive) == 0) {
                return column;
            }
        }
        return {};
    };
    if (columnFor(song_field::kTitoli).isEmpty()) {
        throw ArchiveError(store_message::missingField(shownPath, song_field::kTitoli));
    }
    // The row's own number keys it: a field Id of such a table need not be unique.
    QStringList targets{kKey};
    QStringList sources{QStringLiteral("rowid")};
    for (const QString& field : song_field::all()) {
        const QString column = columnFor(field);
        if (!column.isEmpty()) {
            targets << field;
            sources << quoted(column);
        }
    }
    db.exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    db.exec(QStringLiteral("ALTER TABLE Songs RENAME TO %1").arg(kOldSongs));
    for (const SchemaEntry& entry : program) {
        // The table, then its triggers: the rows come in as the program writes them.
        if ((entry.type == QStringLiteral("table") && entry.name == kSongs) ||
            (entry.type == QStringLiteral("trigger") && entry.table == kSongs)) {
            db.exec(entry.sql);
        }
    }
    db.exec(QStringLiteral("INSERT INTO Songs (%1) SELECT %2 FROM %3")
                .arg(targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")),
                     kOldSongs));
    db.exec(QStringLiteral("DROP TABLE %1").arg(kOldSongs));
}

void makeProgramSchema(SqliteDb& db, const QList<SchemaEntry>& program, const QString& shownPath) {
    const QList<SchemaEntry> own = schemaOf(db);
    const SchemaEntry* songs = find(own, QStringLiteral("table"), kSongs);
    const SchemaEntry* programSongs = find(program, QStringLiteral("table"), kSongs);
    if (songs == nullptr || programSongs == nullptr) {
        throw ArchiveError(store_message::notAnArchive(shownPath));
    }
    const bool rebuild = songs->sql != programSongs->sql;
    QList<SchemaEntry> kept;  // what the copy has of the program's already
    for (const SchemaEntry& entry : own) {
        if (entry.type == QStringLiteral("view") || entry.type == QStringLiteral("trigger") ||
            entry.type == QStringLiteral("index")) {
            // An object the program made stays as it is (an archive the programs saved holds
            // them all): making them again would rewrite the schema on every open.
            const SchemaEntry* same = find(program, entry.type, entry.name);
            if (rebuild || same == nullptr || same->sql != entry.sql) {
                db.exec(QStringLiteral("DROP %1 %2").arg(entry.type.toUpper(), quoted(entry.name)));
            } else {
                kept << entry;
            }
        } else if (entry.type == QStringLiteral("table") &&
                   entry.name.startsWith(QStringLiteral("sqlite_stat"))) {
            // Statistics of an archive would steer the engine's plans for the program's SQL.
            db.exec(QStringLiteral("DELETE FROM %1").arg(quoted(entry.name)));
        }
    }
    if (rebuild) {
        rebuildSongs(db, program, shownPath);
    }
    for (const SchemaEntry& entry : program) {
        // A rebuilt table Songs comes with its triggers.
        const bool made =
            entry.type == QStringLiteral("table") ||
            (rebuild && entry.type == QStringLiteral("trigger") && entry.table == kSongs) ||
            find(kept, entry.type, entry.name) != nullptr;
        if (!made) {
            db.exec(entry.sql);
        }
    }
}

}  // namespace

void checkArchiveCopy(const QString& copy, const QString& shownPath) {
    SqliteDb db(copy);
    db.setNameInMessages(shownPath);
    settle(db, shownPath);
    quickCheck(db, shownPath);
}

void prepareArchiveCopy(const QString& copy, const QString& templatePath,
                        const QString& shownPath) {
    QList<SchemaEntry> program;
    {
        SqliteDb model(templatePath, SqliteDb::Mode::ReadOnly);
        program = schemaOf(model);
    }
    SqliteDb db(copy);
    db.setNameInMessages(shownPath);
    settle(db, shownPath);
    quickCheck(db, shownPath);
    db.exec(QStringLiteral("BEGIN"));
    try {
        makeProgramSchema(db, program, shownPath);
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            db.exec(QStringLiteral("ROLLBACK"));
        } catch (const ArchiveError&) {
            // the failure ended the transaction already; the copy is discarded anyway
        }
        throw;
    }
}

}  // namespace vandrelo
