// The player's writes: the settings file, the pedal file, the station file, and its working copy
// (made from the template at a start, or from the archive dropped on the main window).

#include "tests/faults/fault_run.h"

#include "archive/archive_error.h"
#include "archive/archive_files.h"
#include "archive/sqlite_db.h"
#include "archive/working_copy.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/real/disk_files.h"
#include "player/core/player_values.h"
#include "player/songlist/archive_opening.h"
#include "player/songlist/song_list.h"
#include "settings/port_choice.h"
#include "settings/settings_codec.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"
#include "settings/side_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace faults {

namespace {

using vandrelo::ArchiveError;

// Titles in title order, then id, so a working copy's signature is its sorted list of titles.
const QString kSongsQuery = QStringLiteral("SELECT Titoli FROM Songs ORDER BY Titoli, Id");

// Hex SHA-256 of bytes in memory, the same form sha256Of gives for a file, so the two compare
// directly.
QByteArray hashOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The two settings records a save alternates between; they differ in folders, numbers and font.
QByteArray settingsBytes(int which) {
    vandrelo::SettingsRecord record;
    record.loopFolder = vandrelo::ProgramValue::text(
        which == 0 ? QStringLiteral("/home/palco/loop/") : QStringLiteral("/media/basi/"));
    record.metroFreq = vandrelo::ProgramValue::number(which == 0 ? 5000 : 880);
    record.listFont = {which == 0 ? QStringLiteral("DejaVu Sans") : QStringLiteral("MS Sans Serif"),
                       which == 0 ? 12.5 : 9.75, which == 0, which != 0};
    return vandrelo::writeSettings(record);
}

// Every list view call is ignored, so the lists run without a window.
class QuietListView final : public vandrelo::SongListView {
public:
    void setViewEntries(const QStringList&) override {}
    void showViewEntry(int) override {}
    void setTappoVisible(bool) override {}
    void setSongCount(const QString&) override {}
    void applyColumns(vandrelo::Grid, const QList<vandrelo::ColumnLayout>&) override {}
    void focusList() override {}
    void setRowLabel(vandrelo::RowLabel, const QString&) override {}
    void showFilterSelection(vandrelo::FilterButton) override {}
    void showSearchWindow() override {}
};

class QuietOpeningView final : public vandrelo::ArchiveOpening::View {
public:
    void setCaption(const QString&) override {}
    void setTappoVisible(bool) override {}
};

// The player's two lists on its working copy, wired as the player wires them, without a window.
struct PlayerLists {
    // The working copy is the template's copy in the program folder under the player's
    // working-copy name, and both folders point to the program folder. Members are built in
    // declaration order, so files exists before workingCopy, and songList exists before opening.
    explicit PlayerLists(const Layout& layout)
        : workingCopy(files, layout.templatePath(), layout.program(),
                      vandrelo::archive_file::kPlayerWorkingCopy) {
        values.archiveFolder = layout.program();
        values.workFolder = layout.program();
        opening.setWorkingCopy(&workingCopy);
    }

    // A start: the template over the working copy, then the lists on it.
    void start() {
        // The template is copied first; then both data connections point at the working copy, the
        // views are filled and the first one is selected.
        workingCopy.copyTemplate();
        songList.data1().setDatabase(workingCopy.path());
        songList.data2().setDatabase(workingCopy.path());
        songList.fillViews();
        songList.selectView(0);
    }
    // "Nuovo" while the lists hold the working copy: released, the template copied, reopened.
    void startOver() {
        // The connections that release returns are the ones reopened after the template is copied
        // over the file, so the lists end up on the fresh working copy.
        const QList<vandrelo::Connection*> released =
            workingCopy.release({&songList.data1(), &songList.data2()});
        workingCopy.copyTemplate();
        workingCopy.reopen(released);
    }
    QStringList said() const {
        QStringList texts;
        for (const vandrelo::MessageRequest& message : dialogs.messages()) {
            texts << message.title + QStringLiteral(": ") + message.text;
        }
        return texts;
    }

    vandrelo::DiskFiles files;
    vandrelo::ScriptedDialogs dialogs;
    vandrelo::SettingsRecord settings;
    vandrelo::PlayerValues values;
    QuietListView listView;
    vandrelo::SongList songList{settings, values, files, listView};
    vandrelo::WorkingCopy workingCopy;
    QuietOpeningView openingView;
    vandrelo::ArchiveOpening opening{songList, values, files, dialogs, openingView};
};

QString userArchive(const Layout& layout) {
    return layout.userFile(QStringLiteral("archivio.vdr"));
}

// What a side file of the settings folder will hold after `change`, made on a copy elsewhere.
QByteArray hashAfter(const Layout& layout, const QString& name,
                     const std::function<bool(const QString& folder)>& change) {
    // The scratch folder is emptied, the current side file is copied into it, and the same change
    // runs there; a missing side file means the change starts from no file. A failed change gives
    // an empty hash. Since the real code makes the expected file, other keys survive as the real
    // write keeps them.
    const QString scratch = layout.at(QStringLiteral("scratch"));
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    QFile::copy(layout.configFile(name), QDir(scratch).filePath(name));
    if (!change(scratch)) {
        return {};
    }
    return sha256Of(QDir(scratch).filePath(name));
}

int writeSettings(const Layout& layout) {
    vandrelo::SettingsFile file(layout.config());
    // Alternates: when the file holds record 0 it writes record 1, otherwise record 0, so a run
    // with no file writes record 0 and every later run changes the bytes.
    const int which = readAll(file.path()) == settingsBytes(0) ? 1 : 0;
    Expectation expectation;
    expectation.target = file.path();
    expectation.oldHash = sha256Of(file.path());
    expectation.newHash = hashOf(settingsBytes(which));
    ready(layout, expectation);
    const std::optional<QString> failure = file.write(settingsBytes(which));
    // A failure message from write is passed on as the only text.
    return finish(failure.has_value(), failure ? QStringList{*failure} : QStringList{});
}

// The settings written over the file in place, a piece at a time, each piece flushed to the disk.
int writeTornSettings(const Layout& layout) {
    const QString path = layout.configFile(QStringLiteral("Sorvanta.ini"));
    const int which = readAll(path) == settingsBytes(0) ? 1 : 0;
    const QByteArray bytes = settingsBytes(which);
    Expectation expectation;
    expectation.target = path;
    expectation.oldHash = sha256Of(path);
    expectation.newHash = hashOf(bytes);
    ready(layout, expectation);
    QFile file(path);
    // Truncate empties the file at once, so from here until the last piece it holds neither
    // version.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return finish(true, {QStringLiteral("cannot open %1").arg(path)});
    }
    // Pieces of 64 bytes, each flushed and fsynced: a 200-byte record goes as 64, 64, 64 and 8
    // bytes, and a kill at any fsync leaves only the pieces written so far.
    for (qsizetype at = 0; at < bytes.size(); at += 64) {
        file.write(bytes.mid(at, 64));
        file.flush();
        ::fsync(file.handle());
    }
    // The write reports success whatever it left, so the damage must be found from the files
    // alone.
    return finish(false, {});
}

// A pedal chosen in the settings dialog, as Player::portChosen remembers it.
int writePedal(const Layout& layout) {
    const vandrelo::PortChoice choice(layout.config());
    // Alternates ports; the prepared file holds LPT1:, so the first run writes the keyboard
    // choice.
    const QString port = choice.read().port == QStringLiteral("LPT1:")
                             ? QStringLiteral("Tastiera (Pag giù / Pag su)")
                             : QStringLiteral("LPT1:");
    Expectation expectation;
    expectation.target = choice.path();
    expectation.oldHash = sha256Of(choice.path());
    // The expected bytes come from rememberPort run on a scratch copy of the pedal file.
    expectation.newHash = hashAfter(
        layout, QFileInfo(choice.path()).fileName(),
        [&port](const QString& folder) { return vandrelo::PortChoice(folder).rememberPort(port); });
    ready(layout, expectation);
    return finish(!choice.rememberPort(port), {});
}

// The main window's place, as WindowPlace::flush remembers it.
int writeStation(const Layout& layout) {
    const vandrelo::SideFile station = vandrelo::stationFile(layout.config());
    // Any stored place other than 10,20,800,600 makes the write store that one; otherwise it
    // stores 30,40,1024,768.
    const QString place =
        station.value(vandrelo::station_key::kWindow) == QStringLiteral("10,20,800,600")
            ? QStringLiteral("30,40,1024,768")
            : QStringLiteral("10,20,800,600");
    Expectation expectation;
    expectation.target = station.path();
    expectation.oldHash = sha256Of(station.path());
    // The expected file keeps the click output the preparation stored, because hashAfter starts
    // from a copy of the real file.
    expectation.newHash =
        hashAfter(layout, QFileInfo(station.path()).fileName(), [&place](const QString& folder) {
            return vandrelo::stationFile(folder).setValue(vandrelo::station_key::kWindow, place);
        });
    ready(layout, expectation);
    return finish(!station.setValue(vandrelo::station_key::kWindow, place), {});
}

// Alternately: the user's archive dropped on the player (checked, copied over the working copy),
// and the template copied over the working copy that holds it.
int writePlayerOpen(const Layout& layout) {
    PlayerLists player(layout);
    const QString archive = userArchive(layout);
    Expectation expectation;
    expectation.target = player.workingCopy.path();
    expectation.signatureQuery = kSongsQuery;
    // Dropping only reads the user's archive, so it goes into untouched with its hash.
    expectation.untouched.insert(archive, sha256Of(archive));
    // The counter advances before the write, so a killed run still flips the next one: run 0 opens
    // the archive, run 1 starts over, run 2 opens again.
    const QString counter = layout.at(QStringLiteral("runs.txt"));
    const int run = readAll(counter).value_or(QByteArray("0")).toInt();
    writeAll(counter, QByteArray::number(run + 1));
    const bool open = run % 2 == 0;
    try {
        player.start();
        // For a start over, the archive is dropped first, so the working copy holds songs that the
        // template then replaces.
        if (!open) {
            player.opening.drop({archive});
            // A message from that drop means the archive was refused, which fails the preparation.
            if (!player.dialogs.messages().isEmpty()) {
                return notPrepared(player.said().join(QLatin1Char('\n')));
            }
        }
        expectation.oldSignature = signatureOf(player.workingCopy.path(), kSongsQuery);
        // After a start over the template's copy is expected to list no songs, hence the empty new
        // signature.
        expectation.newSignature = open ? signatureOf(archive, kSongsQuery) : QString();
    } catch (const ArchiveError& error) {
        return notPrepared(error.message());
    }
    ready(layout, expectation);
    if (open) {
        player.opening.drop({archive});
        return finish(!player.dialogs.messages().isEmpty(), player.said());
    }
    try {
        // An ArchiveError from startOver counts as the write reporting failure; finishing without
        // one counts as success.
        player.startOver();
    } catch (const ArchiveError& error) {
        return finish(true, {error.message()});
    }
    return finish(false, {});
}

}  // namespace

int preparePlayerKind(Kind kind, const Layout& layout) {
    switch (kind) {
        // These kinds need no preparation and start from whatever the settings folder holds,
        // possibly no file.
        case Kind::Settings:
        case Kind::TornSettings:
            return 0;
        case Kind::Pedal:
            // The pedal file starts at LPT1: with note 60/62, so the first writePedal switches to
            // the keyboard.
            return vandrelo::PortChoice(layout.config())
                           .write({QStringLiteral("LPT1:"), QStringLiteral("note 60/62")})
                       ? 0
                       : notPrepared(QStringLiteral("pedal file"));
        case Kind::Station:
            // A choice of the click beside the window's place: a rewrite must keep it.
            return vandrelo::stationFile(layout.config())
                           .setValue(vandrelo::station_key::kClickOutput, QStringLiteral("JACK"))
                       ? 0
                       : notPrepared(QStringLiteral("station file"));
        case Kind::PlayerOpen: {
            const QString archive = userArchive(layout);
            // 300 songs, "Canzone 001" to "Canzone 300", go in one transaction; the copy is made
            // owner read and write so it can be written.
            if (!QFile::copy(layout.templatePath(), archive)) {
                return notPrepared(QStringLiteral("user archive"));
            }
            QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
            try {
                vandrelo::SqliteDb db(archive);
                db.exec(QStringLiteral("BEGIN"));
                for (int i = 1; i <= 300; ++i) {
                    db.prepare({QStringLiteral("INSERT INTO Songs (Titoli, Autore, Groove1, Loop) "
                                               "VALUES (?, 'Autore', ?, 0)"),
                                {QStringLiteral("Canzone %1").arg(i, 3, 10, QLatin1Char('0')),
                                 QStringLiteral("canzone%1.mp3").arg(i)}})
                        .step();
                }
                db.exec(QStringLiteral("COMMIT"));
            } catch (const ArchiveError& error) {
                return notPrepared(error.message());
            }
            return 0;
        }
        default:
            return notPrepared(QStringLiteral("not a player kind"));
    }
}

int writePlayerKind(Kind kind, const Layout& layout) {
    switch (kind) {
        case Kind::Settings:
            return writeSettings(layout);
        case Kind::TornSettings:
            return writeTornSettings(layout);
        case Kind::Pedal:
            return writePedal(layout);
        case Kind::Station:
            return writeStation(layout);
        case Kind::PlayerOpen:
            return writePlayerOpen(layout);
        default:
            return notPrepared(QStringLiteral("not a player kind"));
    }
}

void nextPlayerStart(Kind kind, const Layout& layout, QStringList& problems) {
    // Only PlayerOpen writes a database, so for the other kinds nothing is checked here.
    if (kind != Kind::PlayerOpen) {
        return;  // the side files and the settings are read at the start as any file: see check
    }
    try {
        PlayerLists player(layout);
        // A start copies the template over the working copy, so whatever the kill left must be
        // replaced: the copy has to list no songs and pass the integrity check.
        player.start();
        if (const QString songs = signatureOf(player.workingCopy.path(), kSongsQuery);
            !songs.isEmpty()) {
            problems << QStringLiteral("the next start's working copy lists songs");
        }
        if (const QString problem = integrityProblems(player.workingCopy.path());
            !problem.isEmpty()) {
            problems << QStringLiteral("the next start's working copy: ") + problem;
        }
    } catch (const ArchiveError& error) {
        // A start that throws is itself a problem.
        problems << QStringLiteral("the next start failed: ") + error.message();
    }
}

}  // namespace faults
