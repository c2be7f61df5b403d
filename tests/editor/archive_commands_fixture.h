#pragma once

// The editor's archive commands on real files: the program folder with the template and the
// working files, a folder of the user's archives, DatSongs on the working copy, and the main
// window's steps recorded as the labels they would show.

#include "archive/connection.h"
#include "archive/sqlite_db.h"
#include "archive/working_copy.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "components/fakes/fake_launcher.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/real/disk_files.h"
#include "editor/editing/archive_commands.h"
#include "editor/editing/editor_state.h"
#include "editor/editing/editor_steps.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <memory>

#include <gtest/gtest.h>

namespace vandrelo::testing {

inline QString templatePath() {
    return QStringLiteral(VANDRELO_TEST_TEMPLATE);
}

// The main window's steps as the labels and calls a test can check.
class RecordingSteps final : public EditorSteps {
public:
    RecordingSteps(EditorState& state, Connection& datSongs) : state_(state), datSongs_(datSongs) {}

    void showSongCount() override {
        state_.songCount = signedNumberText(datSongs_.recordSet().count());
        countLabel = QStringLiteral("Canzoni: ") + state_.songCount;
        calls << QStringLiteral("showSongCount");
    }
    void showArchiveName() override {
        fileLabel = QStringLiteral("File Archivio: ") + fileNamePart(state_.archiveFile);
        calls << QStringLiteral("showArchiveName");
    }
    void aggiornaDBG() override { calls << QStringLiteral("aggiornaDBG"); }
    void beginNewSong() override {
        datSongs_.recordSet().beginNew();
        state_.newSongPending = true;
        calls << QStringLiteral("beginNewSong");
    }

    QString countLabel;
    QString fileLabel;
    QStringList calls;

private:
    EditorState& state_;
    Connection& datSongs_;
};

class ArchiveCommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        program = root.file(QStringLiteral("programma"));
        user = root.file(QStringLiteral("archivi"));
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QDir().mkpath(user));
        const QString ownTemplate = joinPath(program, QStringLiteral("vuoto.vdr"));
        ASSERT_TRUE(QFile::copy(templatePath(), ownTemplate));
        QFile::setPermissions(ownTemplate, QFile::ReadOwner | QFile::WriteOwner);
        workingCopy =
            std::make_unique<WorkingCopy>(files, ownTemplate, program, QStringLiteral("nuovo.vdr"));
        workingCopy->copyTemplate();
        state.editorFolder = program;
        datSongs.setDatabase(workingCopy->path());
        datSongs.setRecordSource(QStringLiteral("ListaTitoli"));
        datSongs.refresh();
        commands = std::make_unique<ArchiveCommands>(state, datSongs, *workingCopy, files, dialogs,
                                                     launcher, steps, program);
        steps.showSongCount();
        steps.showArchiveName();
        steps.calls.clear();
    }

    // An archive of the user's made from the template, holding these titles.
    QString makeArchive(const QString& name, const QStringList& titles,
                        const QString& folder = {}) {
        const QString path = joinPath(folder.isEmpty() ? user : folder, name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(templatePath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        SqliteDb db(path);
        for (const QString& title : titles) {
            db.prepare({QStringLiteral("INSERT INTO Songs (Titoli, Autore, Groove1, Loop) VALUES "
                                       "(?, ' ', ?, 0)"),
                        {title, title.toLower() + QStringLiteral(".mp3")}})
                .step();
        }
        return path;
    }

    // The titles a file holds, read straight from it in title order, as another program would.
    static QStringList titlesIn(const QString& path) {
        SqliteDb db(path, SqliteDb::Mode::ReadOnly);
        SqliteStatement statement =
            db.prepare({QStringLiteral("SELECT Titoli FROM ListaTitoli"), {}});
        QStringList titles;
        while (statement.step()) {
            titles << statement.value(0).toString();
        }
        return titles;
    }

    // The titles the main list shows.
    QStringList listTitles() const {
        const RecordSet& set = datSongs.recordSet();
        QStringList titles;
        const int column = set.fieldIndex(QStringLiteral("Titoli"));
        for (int row = 0; row < set.count(); ++row) {
            titles << set.value(row, column).toString();
        }
        return titles;
    }

    // A song confirmed in the main window: written through DatSongs into the working copy.
    void addSong(const QString& title) {
        RecordSet& set = datSongs.recordSet();
        set.beginNew();
        set.setField(QStringLiteral("Titoli"), title);
        set.setField(QStringLiteral("Autore"), QStringLiteral(" "));
        set.save();
    }

    QString userFile(const QString& name) const { return joinPath(user, name); }
    QString programFile(const QString& name) const { return joinPath(program, name); }

    TempFolder root;
    QString program;  // the template and the working files
    QString user;     // the user's archives
    DiskFiles files;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    EditorState state;
    Connection datSongs{QStringLiteral("DatSongs")};
    RecordingSteps steps{state, datSongs};
    std::unique_ptr<WorkingCopy> workingCopy;
    std::unique_ptr<ArchiveCommands> commands;
};

}  // namespace vandrelo::testing
