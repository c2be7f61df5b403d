#pragma once

// The setlist editor over an editor started on real files: the working copy holds a few songs,
// the setlist window's procedures run on it with fake dialogs and a recording view, and what they
// wrote is read back from the file, also as the player lists it.

#include "archive/sqlite_db.h"
#include "components/fakes/fake_files.h"
#include "editor/setlists/setlist_editor.h"
#include "editor/setlists/setlist_view.h"
#include "player/core/player_values.h"
#include "player/songlist/song_list.h"
#include "player/songlist/song_list_view.h"
#include "settings/settings_record.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/fake_editor_view.h"

#include <QMap>
#include <QSet>

#include <memory>

namespace vandrelo::testing {

// Records what the setlist editor's procedures show in its window.
class FakeSetlistView : public SetlistView {
public:
    void setSetlistEntries(const QStringList& shown) override { entries = shown; }
    void showSetlistEntry(int index) override { entry = index; }
    void setTotalCaption(const QString& caption) override { lblCanzoni = caption; }
    void setSongGridCaption(const QString& caption) override { songCaption = caption; }
    void setSetlistGridCaption(const QString& caption) override { setlistCaption = caption; }
    void setSetlistColumnWidth(const QString& field, int widthTwips) override {
        widths[field] = widthTwips;
    }
    void songRowsChanged() override { ++songRowChanges; }
    void hideSongColumn(int index) override {
        hidden.insert(index);
        ++hides;
    }
    void showFilterSelection(SetlistFilter shown) override { filter = shown; }
    void focusSongGrid() override { ++songGridFocus; }
    void closeWindow() override { closed = true; }

    QStringList entries;
    int entry = -1;
    QString lblCanzoni;
    QString songCaption;
    QString setlistCaption;
    QMap<QString, int> widths;
    int songRowChanges = 0;
    QSet<int> hidden;
    int hides = 0;
    SetlistFilter filter = SetlistFilter::None;
    int songGridFocus = 0;
    bool closed = false;
};

// The player's song list view, which these tests do not look at.
class QuietSongListView : public SongListView {
public:
    void setViewEntries(const QStringList&) override {}
    void showViewEntry(int) override {}
    void setTappoVisible(bool) override {}
    void setSongCount(const QString&) override {}
    void applyColumns(Grid, const QList<ColumnLayout>&) override {}
    void focusList() override {}
    void setRowLabel(RowLabel, const QString&) override {}
    void showFilterSelection(FilterButton) override {}
    void showSearchWindow() override {}
};

// The player's list of setlist `setlist` for an archive file, as its view " Scaletta N  [FN]"
// shows it: the titles in order.
inline QStringList playerSetlist(const QString& archive, int setlist) {
    SettingsRecord settings;
    PlayerValues values;
    FakeFiles files;
    QuietSongListView view;
    SongList list(settings, values, files, view);
    list.data1().setDatabase(archive);
    list.selectView(1 + setlist);  // after the two alphabetic views
    QStringList titles;
    const RecordSet& set = list.data1().recordSet();
    for (int row = 0; row < set.count(); ++row) {
        titles << set.value(row, set.fieldIndex(QStringLiteral("Titoli"))).toString();
    }
    return titles;
}

// A few songs of every kind: MP3 songs, loop songs, one without audio.
inline const QStringList kSongs{
    QStringLiteral("('Azzurro', 'Paolo Conte', 120, 0, 'azzurro.mp3')"),
    QStringLiteral("('Bella ciao', 'Tradizionale', 110, -1, 'POP bellaciao.wav')"),
    QStringLiteral("('Caruso', 'Lucio Dalla', 66, 0, 'caruso.mp3')"),
    QStringLiteral("('Diamante', 'Zucchero', 70, 0, 'diamante.mp3')"),
    QStringLiteral("('Emozioni', 'Lucio Battisti', 68, 0, ' ')"),
    QStringLiteral("('Felicità', 'Al Bano', 128, -1, 'LAT felicita.wav')"),
    QStringLiteral("('Gloria', 'Umberto Tozzi', 132, 0, 'gloria.mp3')"),
    QStringLiteral("('Il cielo in una stanza', 'Gino Paoli', 80, 0, 'cielo.mp3')"),
    QStringLiteral("('L''anno che verrà', 'Lucio Dalla', 76, 0, 'anno.mp3')"),
    QStringLiteral("('Margherita', 'Riccardo Cocciante', 80, 0, 'margherita.mp3')"),
};

class SetlistFixture : public EditorFixtureOf<FakeEditorView> {
protected:
    void SetUp() override {
        EditorFixtureOf::SetUp();
        started();
        // The working copy holds the songs, as an archive opened in the main window would.
        Connection& datSongs = editor().datSongs();
        datSongs.setDatabase({});
        datSongs.refresh();
        makeArchive(workingCopy(), QStringLiteral("Titoli, Autore, BPM, Loop, Groove1"), kSongs);
        datSongs.setDatabase(workingCopy());
        datSongs.refresh();
        editing().showSongCount();
        editor().state().archiveFile = root.file(QStringLiteral("serata.vdr"));
        ownSetlists =
            std::make_unique<SetlistEditor>(editor().state(), dialogs, setlistView, workingCopy());
        setlists = ownSetlists.get();
    }

    // The setlist window opened and shown.
    void open() {
        setlists->load();
        setlists->activate();
    }

    // Positions written straight into the working copy ("Caruso" = 2), then read by "Refresh".
    void setPositions(int setlist, const QList<std::pair<QString, QVariant>>& positions) {
        SqliteDb db(workingCopy());
        for (const auto& [title, position] : positions) {
            db.prepare({QStringLiteral("UPDATE Songs SET Sca%1 = ? WHERE Titoli = ?").arg(setlist),
                        {position, title}})
                .step();
        }
        setlists->refre();
    }

    // The songs of a setlist as the file holds them, "title=position" in ascending position.
    QStringList positionsInFile(int setlist) const {
        SqliteDb db(workingCopy(), SqliteDb::Mode::ReadOnly);
        SqliteStatement query = db.prepare(
            {QStringLiteral("SELECT Titoli, Sca%1 FROM Songs WHERE Sca%1 > 0 ORDER BY Sca%1, Id")
                 .arg(setlist),
             {}});
        QStringList songs;
        while (query.step()) {
            songs << query.value(0).toString() + QLatin1Char('=') + query.value(1).toString();
        }
        return songs;
    }
    // Every song's position in every setlist: what a command must leave alone.
    QStringList allPositions() const {
        SqliteDb db(workingCopy(), SqliteDb::Mode::ReadOnly);
        SqliteStatement query = db.prepare(
            {QStringLiteral("SELECT Titoli, Sca1, Sca2, Sca3, Sca4, Sca5 FROM Songs ORDER BY Id"),
             {}});
        QStringList songs;
        while (query.step()) {
            QStringList values;
            for (int c = 0; c < 6; ++c) {
                values << query.value(c).toString();
            }
            songs << values.join(QLatin1Char('|'));
        }
        return songs;
    }
    // The setlist as the player lists it from the same file.
    QStringList player(int setlist = 1) const { return playerSetlist(workingCopy(), setlist); }

    static QStringList titlesOf(const RecordSet& set) {
        QStringList titles;
        for (int row = 0; row < set.count(); ++row) {
            titles << set.value(row, set.fieldIndex(QStringLiteral("Titoli"))).toString();
        }
        return titles;
    }
    // The setlist list and the song list as the window shows them.
    QStringList shownSetlist() const { return titlesOf(setlists->dtScaletta().recordSet()); }
    QStringList shownSongs() const { return titlesOf(setlists->dtCanzoni().recordSet()); }
    static QString currentTitle(const RecordSet& set) {
        return set.hasCurrentRow() ? set.field(QStringLiteral("Titoli")).toString()
                                   : QStringLiteral("<none>");
    }
    QString currentSong() const { return currentTitle(setlists->dtCanzoni().recordSet()); }
    QString currentInSetlist() const { return currentTitle(setlists->dtScaletta().recordSet()); }

    // Makes a song current in the song list, or a row of the setlist, as a click on it does.
    void chooseSong(const QString& title) {
        const RecordSet& set = setlists->dtCanzoni().recordSet();
        const int row = titlesOf(set).indexOf(title);
        ASSERT_GE(row, 0) << title.toStdString();
        setlists->songGridMoved(row);
    }
    void chooseInSetlist(const QString& title) {
        const int row = shownSetlist().indexOf(title);
        ASSERT_GE(row, 0) << title.toStdString();
        setlists->setlistGridMoved(row);
    }
    // Chooses a song and adds it with "Aggiungi".
    void add(const QString& title) {
        chooseSong(title);
        setlists->cmdIns();
    }

    FakeSetlistView setlistView;
    std::unique_ptr<SetlistEditor> ownSetlists;
    // The procedures the test drives: its own, or those of a window.
    SetlistEditor* setlists = nullptr;
};

}  // namespace vandrelo::testing
