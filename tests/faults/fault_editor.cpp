// The editor's writes: Salva, Salva con nome over an existing archive, Salva e Compatta (the
// user's file replaced whole), Ricalcola of a setlist and Unisci of another archive (the working
// copy written in one transaction), each by the editor's own classes on real files, after the
// editor's own start.

#include "tests/faults/fault_run.h"

#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/sqlite_db.h"
#include "archive/working_copy.h"
#include "components/fakes/fake_clock.h"
#include "components/fakes/fake_launcher.h"
#include "components/fakes/fake_tag_reader.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/fakes/virtual_clock.h"
#include "components/real/disk_files.h"
#include "editor/editing/archive_commands.h"
#include "editor/editing/editor.h"
#include "editor/editing/previous_working_copy.h"
#include "editor/import/archive_import.h"
#include "editor/setlists/setlist_editor.h"
#include "editor/setlists/setlist_view.h"
#include "settings/settings_file.h"
#include "tests/editor/fake_editor_view.h"
#include "tests/editor/fake_import_view.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <memory>

namespace faults {

namespace {

using vandrelo::ArchiveError;

// Titles ordered by title and then by id, so a signature is the sorted list of titles; two songs
// with the same title still come out in one fixed order.
const QString kSongsQuery = QStringLiteral("SELECT Titoli FROM Songs ORDER BY Titoli, Id");
// Each song's id and setlist-1 position, one line "id|Sca1" per song in id order, which is the
// form renumbered reads and writes.
const QString kSetlistQuery = QStringLiteral("SELECT Id, Sca1 FROM Songs ORDER BY Id");

// Every call is ignored, so the setlist editor runs with no window and the check looks only at the
// files.
class QuietSetlistView final : public vandrelo::SetlistView {
public:
    void setSetlistEntries(const QStringList&) override {}
    void showSetlistEntry(int) override {}
    void setTotalCaption(const QString&) override {}
    void setSongGridCaption(const QString&) override {}
    void setSetlistGridCaption(const QString&) override {}
    void setSetlistColumnWidth(const QString&, int) override {}
    void songRowsChanged() override {}
    void hideSongColumn(int) override {}
    void showFilterSelection(vandrelo::SetlistFilter) override {}
    void focusSongGrid() override {}
    void closeWindow() override {}
};

// The editor as its program makes it, on fake dialogs and virtual time, with the template in the
// program folder (where the working files go) and the settings file in the config folder.
struct EditorRun {
    // Members are built in declaration order, so the clock, files, dialogs, launcher, view and
    // settings file all exist before the Editor is given them; moving editor above any of them
    // would hand it an unbuilt object.
    explicit EditorRun(const Layout& layout)
        : settingsFile(layout.config()),
          editor(vandrelo::EditorDevices{clock, files, dialogs, launcher},
                 vandrelo::EditorFolders{layout.program(), layout.at(QStringLiteral("share")),
                                         layout.at(QStringLiteral("bin")),
                                         layout.at(QStringLiteral("utente"))},
                 settingsFile, view, QLocale(QLocale::Italian, QLocale::Italy)) {}

    // Only Start::Ready counts as a start; any other outcome fails the preparation.
    bool start() { return editor.load() == vandrelo::Editor::Start::Ready; }
    // Each message the scripted dialogs recorded, as "title: text", in the order shown; callers
    // join these into the reasons they report.
    QStringList said() const {
        QStringList texts;
        for (const vandrelo::MessageRequest& message : dialogs.messages()) {
            texts << message.title + QStringLiteral(": ") + message.text;
        }
        return texts;
    }
    // The file the editor edits and writes in place, distinct from the archive opened with Apri.
    QString workingCopy() { return editor.workingCopy()->path(); }
    // "Apri" with the dialog answering `archive`.
    bool open(const QString& archive) {
        // The chooser's answer is queued before apri runs, so the command's own file dialog takes
        // it.
        dialogs.chooseFileNext(archive);
        editor.commands()->apri();
        // Success needs both the archive recorded as the opened file and no message at all: a
        // warning during Apri fails the preparation even when the file did open.
        return editor.state().archiveFile == archive && dialogs.messages().isEmpty();
    }
    // A song confirmed in the main window, written through DatSongs.
    void addSong(const QString& title) {
        // The record goes through the main window's record set, so the user's archive is only
        // written by a later save command.
        vandrelo::RecordSet& set = editor.datSongs().recordSet();
        set.beginNew();
        set.setField(QStringLiteral("Titoli"), title);
        set.setField(QStringLiteral("Autore"), QStringLiteral(" "));
        set.save();
    }

    // Declared before clock, which is built on it.
    vandrelo::VirtualClock time;
    vandrelo::FakeClock clock{time};
    vandrelo::DiskFiles files;
    vandrelo::ScriptedDialogs dialogs;
    vandrelo::FakeLauncher launcher;
    vandrelo::testing::FakeEditorView view;
    vandrelo::SettingsFile settingsFile;
    vandrelo::Editor editor;
};

QString target(const Layout& layout) {
    return layout.userFile(QStringLiteral("archivio.vdr"));
}

// An archive of the user's: the template with `count` songs titled "<prefix> NNN", the setlist-1
// position of song i being `position(i)` (0: in no setlist).
int makeArchive(const Layout& layout, const QString& name, const QString& prefix, int count,
                const std::function<int(int)>& position = {}) {
    const QString path = layout.userFile(name);
    // QFile::copy will not overwrite an existing file, so a leftover archive is removed first.
    QFile::remove(path);
    if (!QFile::copy(layout.templatePath(), path)) {
        return notPrepared(QStringLiteral("cannot copy the template to %1").arg(path));
    }
    // The copy keeps the template's permissions; owner read and write are set so the archive can
    // be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    try {
        vandrelo::SqliteDb db(path);
        db.exec(QStringLiteral("BEGIN"));
        for (int i = 1; i <= count; ++i) {
            // Song i gets a zero-padded three-digit number, so text order equals numeric order up
            // to 999: prefix "Canzone", i 7 gives "Canzone 007" with Groove1 "canzone7.mp3" and
            // Sca1 position(7), or 0 without a position function.
            db.prepare({QStringLiteral("INSERT INTO Songs (Titoli, Autore, Groove1, Loop, Sca1) "
                                       "VALUES (?, 'Autore', ?, 0, ?)"),
                        {QStringLiteral("%1 %2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')),
                         QStringLiteral("%1%2.mp3").arg(prefix.toLower()).arg(i),
                         position ? position(i) : 0}})
                .step();
        }
        db.exec(QStringLiteral("COMMIT"));
    } catch (const ArchiveError& error) {
        return notPrepared(error.message());
    }
    return 0;
}

// Salva, Salva con nome over the file, or Salva e Compatta of the archive opened and given one
// more song.
int writeSave(Kind kind, const Layout& layout) {
    EditorRun run(layout);
    const QString archive = target(layout);
    if (!run.start() || !run.open(archive)) {
        return notPrepared(QStringLiteral("start or Apri: ") + run.said().join(QLatin1Char('\n')));
    }
    Expectation expectation;
    expectation.target = archive;
    expectation.signatureQuery = kSongsQuery;
    try {
        // The new title numbers the song after the record set's count, padded to four digits: a
        // count of 100 gives "Brano 0101", which sorts before every "Canzone" title.
        run.addSong(
            QStringLiteral("Brano %1")
                .arg(run.editor.datSongs().recordSet().count() + 1, 4, 10, QLatin1Char('0')));
        // Old hash and old signature come from the archive after the song is added, so they
        // describe the archive as the save finds it; the new signature is the working copy's
        // titles with the added song.
        expectation.oldHash = sha256Of(archive);
        expectation.oldSignature = signatureOf(archive, kSongsQuery);
        expectation.newSignature = signatureOf(run.workingCopy(), kSongsQuery);
        // The compacted file is not the working copy's bytes, so its hash comes from compacting
        // the same working copy to a probe file; the expectation holds only if compacting the same
        // input twice gives the same bytes.
        if (kind == Kind::Compact) {
            // What the compaction will write, made from the same working copy elsewhere.
            const QString probe = layout.at(QStringLiteral("compact-probe.vdr"));
            QFile::remove(probe);
            vandrelo::compactArchive(run.workingCopy(), probe);
            expectation.newHash = sha256Of(probe);
            QFile::remove(probe);
        } else {
            // For Salva and Salva con nome the expected new bytes are the working copy's as they
            // are now.
            expectation.newHash = sha256Of(run.workingCopy());
        }
    } catch (const ArchiveError& error) {
        return notPrepared(error.message());
    }
    // Messages from the start, Apri and the preparation are dropped, so only what the write
    // command says is judged.
    run.dialogs.clear();
    // Salva con nome asks for the file and then whether to overwrite it; the archive itself and
    // Yes are queued as the answers.
    if (kind == Kind::SaveAs) {
        run.dialogs.chooseFileNext(archive);
        run.dialogs.answerNext(vandrelo::MessageAnswer::Yes);  // "Vuoi sovrascriverlo?"
    }
    // Everything the expectation needs is measured before ready, and the write command runs only
    // after it.
    ready(layout, expectation);
    switch (kind) {
        case Kind::SaveAs:
            run.editor.commands()->salvaNome();
            break;
        case Kind::Compact:
            run.editor.commands()->mncomprimi();
            break;
        default:
            run.editor.commands()->salva();
            break;
    }
    QStringList said = run.said();
    // The overwrite question is always recorded for Salva con nome; any message left after it
    // means the write reported a failure.
    if (kind == Kind::SaveAs && !said.isEmpty()) {
        said.removeFirst();  // the question before overwriting
    }
    return finish(!said.isEmpty(), said);
}

// The positions the setlist command gives: the songs of setlist 1 numbered 1, 2, 3 … in their
// order.
QString renumbered(const QString& positions) {
    // placed holds only songs with a positive position, as (position, id), so sorting orders them
    // by position and breaks ties by id.
    QList<std::pair<int, int>> placed;  // position, id
    QList<std::pair<int, int>> rows;    // id, position
    for (const QString& line : positions.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('|'));
        rows.push_back({fields.at(0).toInt(), fields.at(1).toInt()});
        if (fields.at(1).toInt() > 0) {
            placed.push_back({fields.at(1).toInt(), fields.at(0).toInt()});
        }
    }
    // After sorting, a song's index plus one is its new number: with songs 1, 4, 7 at 997, 988,
    // 979 the order is 7, 4, 1, so song 7 gets 1, song 4 gets 2 and song 1 gets 3.
    std::sort(placed.begin(), placed.end());
    QStringList lines;
    for (const auto& [id, position] : rows) {
        int given = 0;
        for (int i = 0; i < placed.size(); ++i) {
            if (placed.at(i).second == id) {
                given = i + 1;
            }
        }
        // Songs at position 0 or below keep their value; only positive positions are renumbered.
        lines << QStringLiteral("%1|%2").arg(id).arg(position > 0 ? given : position);
    }
    return lines.join(QLatin1Char('\n'));
}

// "Ricalcola" on setlist 1 of the archive opened: every song of it renumbered in one transaction.
int writeSetlist(const Layout& layout) {
    EditorRun run(layout);
    const QString archive = layout.userFile(QStringLiteral("scaletta.vdr"));
    if (!run.start() || !run.open(archive)) {
        return notPrepared(QStringLiteral("start or Apri: ") + run.said().join(QLatin1Char('\n')));
    }
    QuietSetlistView view;
    vandrelo::SetlistEditor setlists(run.editor.state(), run.dialogs, view, run.workingCopy());
    Expectation expectation;
    expectation.target = run.workingCopy();
    expectation.signatureQuery = kSetlistQuery;
    // Ricalcola writes only the working copy, so the archive opened goes into untouched with its
    // hash.
    expectation.untouched.insert(archive, sha256Of(archive));
    try {
        // Whatever load and activate write happens before the old signature is read, so it counts
        // as part of the old state.
        setlists.load();
        setlists.activate();
        expectation.oldSignature = signatureOf(run.workingCopy(), kSetlistQuery);
        // With the prepared archive the 40 songs of setlist 1, ids 1 to 118 by steps of 3, are
        // expected to get 40 down to 1.
        expectation.newSignature = renumbered(expectation.oldSignature);
    } catch (const ArchiveError& error) {
        return notPrepared(error.message());
    }
    ready(layout, expectation);
    setlists.cmdRicalc();
    // Any message from cmdRicalc is taken as the write reporting failure.
    return finish(!run.dialogs.messages().isEmpty(), run.said());
}

// "Unisci" of another archive into the one opened, without "Evita doppioni".
int writeMerge(const Layout& layout) {
    EditorRun run(layout);
    const QString base = layout.userFile(QStringLiteral("base.vdr"));
    const QString extra = layout.userFile(QStringLiteral("altro.vdr"));
    if (!run.start() || !run.open(base)) {
        return notPrepared(QStringLiteral("start or Apri: ") + run.said().join(QLatin1Char('\n')));
    }
    vandrelo::FakeTagReader tags;
    vandrelo::testing::FakeImportView view;
    vandrelo::ArchiveImport import(run.editor, tags, view,
                                   QLocale(QLocale::Italian, QLocale::Italy));
    Expectation expectation;
    expectation.target = run.workingCopy();
    expectation.signatureQuery = kSongsQuery;
    // Unisci reads both archives and writes only the working copy, so both go into untouched with
    // their hashes.
    expectation.untouched.insert(base, sha256Of(base));
    expectation.untouched.insert(extra, sha256Of(extra));
    try {
        if (!import.load()) {
            return notPrepared(QStringLiteral("the import window did not load"));
        }
        // The chooser's answer is queued before importa, so the import opens altro.vdr.
        run.dialogs.chooseFileNext(extra);
        import.importa();
        // A message here means the other archive was not taken, which fails the preparation rather
        // than the write.
        if (!run.dialogs.messages().isEmpty()) {
            return notPrepared(run.said().join(QLatin1Char('\n')));
        }
        import.doppioniClicked(false);
        // Read after the duplicate option is turned off, so the old state includes anything that
        // step writes; the expected result is 140 titles, the working copy's 100 "Canzone" and
        // altro.vdr's 40 "Ospite".
        expectation.oldSignature = signatureOf(run.workingCopy(), kSongsQuery);
        QStringList all = expectation.oldSignature.split(QLatin1Char('\n')) +
                          signatureOf(extra, kSongsQuery).split(QLatin1Char('\n'));
        all.sort();  // the titles are plain ASCII: the engine's binary order
        expectation.newSignature = all.join(QLatin1Char('\n'));
    } catch (const ArchiveError& error) {
        return notPrepared(error.message());
    }
    ready(layout, expectation);
    import.unisci();
    return finish(!run.dialogs.messages().isEmpty(), run.said());
}

}  // namespace

int prepareEditorKind(Kind kind, const Layout& layout) {
    // The editor only checks that the player's settings file is there.
    if (!writeAll(layout.configFile(QStringLiteral("Sorvanta.ini")), "[Sorvanta]\r\n")) {
        return notPrepared(QStringLiteral("settings file"));
    }
    switch (kind) {
        case Kind::Save:
        case Kind::SaveAs:
        case Kind::Compact:
            // The three save kinds all start from one archive of 100 songs, "Canzone 001" to
            // "Canzone 100", in no setlist.
            return makeArchive(layout, QStringLiteral("archivio.vdr"), QStringLiteral("Canzone"),
                               100);
        // Of 120 songs, the 40 with i % 3 == 1 are in setlist 1 at 1000 - 3i: song 1 at 997, song
        // 4 at 988, down to song 118 at 646, so positions run opposite to ids.
        case Kind::Setlist:
            // Songs 1, 4, 7 … in setlist 1, at positions with gaps, in an order of their own.
            return makeArchive(layout, QStringLiteral("scaletta.vdr"), QStringLiteral("Canzone"),
                               120, [](int i) { return i % 3 == 1 ? 1000 - 3 * i : 0; });
        case Kind::Merge: {
            // The second archive is made only when the first was, and the first nonzero result is
            // returned; the two archives' titles never coincide.
            const int made =
                makeArchive(layout, QStringLiteral("base.vdr"), QStringLiteral("Canzone"), 100);
            return made != 0 ? made
                             : makeArchive(layout, QStringLiteral("altro.vdr"),
                                           QStringLiteral("Ospite"), 40);
        }
        default:
            return notPrepared(QStringLiteral("not an editor kind"));
    }
}

int writeEditorKind(Kind kind, const Layout& layout) {
    switch (kind) {
        case Kind::Save:
        case Kind::SaveAs:
        case Kind::Compact:
            return writeSave(kind, layout);
        case Kind::Setlist:
            return writeSetlist(layout);
        case Kind::Merge:
            return writeMerge(layout);
        default:
            return notPrepared(QStringLiteral("not an editor kind"));
    }
}

void nextEditorStart(Kind kind, const Layout& layout, const QString& verdict,
                     QStringList& problems) {
    // A fresh editor on the same folders stands for the next launch; a failed start or any message
    // at start is a problem.
    EditorRun run(layout);
    if (!run.start() || !run.dialogs.messages().isEmpty()) {
        problems << QStringLiteral("the editor's next start: ") +
                        run.said().join(QStringLiteral(" / "));
        return;
    }
    // For the save kinds only the start itself is checked here.
    if (kind != Kind::Setlist && kind != Kind::Merge) {
        return;
    }
    // The working copy the kill interrupted is kept for "Apri", settled: it must hold what the
    // check found in it.
    const std::optional<Expectation> expectation = Expectation::load(layout.expectation());
    // The name under which the start keeps the previous working copy in the program folder.
    const QString kept = layout.programFile(vandrelo::kPreviousWorkingCopy);
    try {
        const QString signature = signatureOf(kept, expectation->signatureQuery);
        // A verdict of "new" requires the new rows; any other verdict is held to the old ones.
        const QString wanted = verdict == QStringLiteral("new") ? expectation->newSignature
                                                                : expectation->oldSignature;
        if (signature != wanted) {
            problems << QStringLiteral("the kept working copy %1 does not hold the %2 content")
                            .arg(kept, verdict);
        }
        // Matching rows are not enough: the kept copy must also pass SQLite's integrity check.
        if (const QString problem = integrityProblems(kept); !problem.isEmpty()) {
            problems << QStringLiteral("the kept working copy: ") + problem;
        }
    } catch (const ArchiveError& error) {
        problems << QStringLiteral("the kept working copy: ") + error.message();
    }
}

}  // namespace faults
