#pragma once

#include "archive/song.h"
#include "archive/sqlite_db.h"
#include "components/fakes/fake_clock.h"
#include "components/fakes/fake_launcher.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/fakes/virtual_clock.h"
#include "components/real/disk_files.h"
#include "editor/editing/editor.h"
#include "settings/settings_file.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace vandrelo::testing {

inline QString editorTemplatePath() {
    return QStringLiteral(VANDRELO_TEST_TEMPLATE);
}

// Copies the template to `path` and adds songs given as SQL value rows
// ("('Azzurro', 'Paolo Conte', 0, 'azzurro.mp3')") for the columns `columns`.
inline void makeArchive(const QString& path, const QString& columns = {},
                        const QStringList& rows = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(editorTemplatePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!rows.isEmpty()) {
        SqliteDb db(path);
        db.exec(QStringLiteral("INSERT INTO Songs (%1) VALUES %2")
                    .arg(columns, rows.join(QStringLiteral(", "))));
    }
}

// The songs of an archive file in title order, each as "field=value" texts of the fields asked.
inline QStringList songsIn(const QString& path, const QStringList& fields) {
    QStringList songs;
    SqliteDb db(path, SqliteDb::Mode::ReadOnly);
    SqliteStatement query =
        db.prepare({QStringLiteral("SELECT %1 FROM Songs ORDER BY TitoliKey, Titoli, Id")
                        .arg(fields.join(QStringLiteral(", "))),
                    {}});
    while (query.step()) {
        QStringList values;
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant value = query.value(c);
            values << fields.at(c) + QLatin1Char('=') +
                          (value.isNull()
                               ? QStringLiteral("NULL")
                               : QLatin1Char('\'') + value.toString() + QLatin1Char('\''));
        }
        songs << values.join(QLatin1Char(' '));
    }
    return songs;
}

// The disk, where a test can declare a folder read-only: as root every folder may be written.
class TestFiles final : public FileSystem {
public:
    QString lookup(const QString& path, bool includeFolders = false) const override {
        return disk_.lookup(path, includeFolders);
    }
    bool copyOver(const QString& from, const QString& to) override {
        return !readOnly.contains(QFileInfo(to).absolutePath()) && disk_.copyOver(from, to);
    }
    bool remove(const QString& path) override {
        return !readOnly.contains(QFileInfo(path).absolutePath()) && disk_.remove(path);
    }
    bool isWritableFolder(const QString& folder) const override {
        return !readOnly.contains(folder) && disk_.isWritableFolder(folder);
    }

    QSet<QString> readOnly;

private:
    DiskFiles disk_;
};

// The editor on fake dialogs, a fake launcher and virtual time, with real files in temporary
// folders: the program folder (holding the template unless a test removes it), the settings
// folder (holding a settings file unless a test removes it) and the installed data folder.
template <typename View>
class EditorFixtureOf : public ::testing::Test {
protected:
    void SetUp() override {
        makeArchive(QDir(programFolder()).filePath(QStringLiteral("vuoto.vdr")));
        QDir().mkpath(configFolder());
        QFile settings(settingsFile.path());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Sorvanta]\r\n");
    }

    QString programFolder() const { return root.file(QStringLiteral("programma")); }
    QString configFolder() const { return root.file(QStringLiteral("config")); }
    QString installedFolder() const { return root.file(QStringLiteral("share")); }
    QString workingCopy() const {
        return QDir(programFolder()).filePath(QStringLiteral("nuovo.vdr"));
    }

    Editor& editor() {
        if (!editor_) {
            editor_ = std::make_unique<Editor>(EditorDevices{clock, files, dialogs, launcher},
                                               folders, settingsFile, view, locale);
        }
        return *editor_;
    }
    // The editor started as the program starts it.
    Editor& started() {
        EXPECT_EQ(editor().load(), Editor::Start::Ready);
        return *editor_;
    }
    SongEditing& editing() { return editor().editing(); }
    RecordSet& list() { return editor().datSongs().recordSet(); }
    QString current(const QString& field = song_field::kTitoli) {
        return list().hasCurrentRow() ? list().field(field).toString() : QStringLiteral("<none>");
    }

    TempFolder root;
    VirtualClock time;
    FakeClock clock{time};
    TestFiles files;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    View view;
    QLocale locale{QLocale::Italian, QLocale::Italy};
    SettingsFile settingsFile{root.file(QStringLiteral("config"))};
    EditorFolders folders{root.file(QStringLiteral("programma")),
                          root.file(QStringLiteral("share")), root.file(QStringLiteral("bin")),
                          root.file(QStringLiteral("utente"))};

private:
    std::unique_ptr<Editor> editor_;
};

}  // namespace vandrelo::testing
