/*
 * Gives each archive test its own writable copy of the template in a temporary folder. Helpers
 * write and read that copy straight through SqliteDb, and open builds a Connection on it. Each SQL
 * helper opens its own SqliteDb on `archive` and drops it on return, so SetUp must have run first.
 * The titles helper reads any RecordSet and does not touch the file.
 */
#pragma once

#include "archive/connection.h"
#include "archive/sqlite_db.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

namespace vandrelo::testing {

inline QString templatePath() {
    return QStringLiteral(VANDRELO_TEST_TEMPLATE);
}

// A fresh copy of the empty template in a temporary folder, and ways to fill it directly.
class ArchiveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        archive = folder.file(QStringLiteral("work.vdr"));
        // ASSERT_TRUE ends the test here when the copy fails, so no helper runs on a missing file.
        ASSERT_TRUE(QFile::copy(templatePath(), archive));
        // QFile::copy keeps the source's permissions, so the owner is given read and write
        // explicitly; the copy can then be written even when the template is read-only.
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Runs SQL straight on the file, as another program would.
    void sql(const QString& text, const QVariantList& values = {}) {
        SqliteDb db(archive);
        SqliteStatement statement = db.prepare({text, values});
        // Stepping until step() returns false runs the statement to its end; the rows are not
        // needed.
        while (statement.step()) {
        }
    }

    qint64 addSong(const QString& title, const QVariantMap& fields = {}) {
        QStringList names{QStringLiteral("Titoli")};
        // A null title is bound as a null QVariant rather than as empty text, so a test can add a
        // song with no title.
        QVariantList values{title.isNull() ? QVariant() : QVariant(title)};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            names << it.key();
            values << it.value();
        }
        SqliteDb db(archive);
        // With fields {Autore: "a"} this prepares "INSERT INTO Songs (Titoli,Autore) VALUES (?,?)"
        // with the values ["B","a"]; names and values are appended together in the map's key
        // order, so each placeholder matches its column.
        SqliteStatement insert = db.prepare(
            {QStringLiteral("INSERT INTO Songs (%1) VALUES (%2)")
                 .arg(names.join(QLatin1Char(',')),
                      QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
             values});
        insert.step();
        // Read on the same SqliteDb right after the insert, so it is the id of this song.
        return db.lastInsertId();
    }

    // The values of one column of a query, in order, as text.
    QStringList column(const QString& query, int index = 0) {
        SqliteDb db(archive);
        SqliteStatement statement = db.prepare({query, {}});
        QStringList values;
        while (statement.step()) {
            const QVariant value = statement.value(index);
            // A null is written as "<null>", which keeps it apart from an empty text.
            values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        }
        return values;
    }

    // The titles a connection's record set holds, in order.
    static QStringList titles(const RecordSet& set) {
        QStringList values;
        // The column is looked up once by name, so the result does not depend on where Titoli sits
        // in the set.
        const int column = set.fieldIndex(QStringLiteral("Titoli"));
        for (int r = 0; r < set.count(); ++r) {
            values << set.value(r, column).toString();
        }
        return values;
    }

    std::unique_ptr<Connection> open(const QString& source) {
        auto connection = std::make_unique<Connection>();
        connection->setDatabase(archive);
        connection->setRecordSource(source);
        // refresh throws ArchiveError when the file or the source is wrong, so a failing open ends
        // the calling test.
        connection->refresh();
        return connection;
    }

    TempFolder folder;
    QString archive;
};

}  // namespace vandrelo::testing
