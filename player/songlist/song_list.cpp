/*
 * Drives the two record sets behind the player's list grid (data1_) and strip (data2_). It chooses
 * what data1_ reads — a view, a loop or mp3 filter, a genre mark or a search — refreshes it, and
 * pushes column layouts, the song count and row labels to the view. Refresh failures go to an
 * optional reporter instead of being thrown, and the grids are still laid out from whatever rows
 * the refresh left. A watcher follows each record set data1_ makes, so the row labels track the
 * current row. Genre filtering first writes Temp marks into Songs in one transaction, then lists
 * the marked rows.
 */
#include "player/songlist/song_list.h"

#include "archive/archive_error.h"
#include "archive/song.h"
#include "archive/sqlite_db.h"
#include "common/number_text.h"
#include "common/text_rules.h"
#include "components/files.h"
#include "player/songlist/views.h"

namespace vandrelo {

namespace {

// Optional fields in the order of their flags, and fields with a stored width in theirs.
const QStringList kOptionalFields{"Pagina",  "Capotasto", "BPM",   "Loop",
                                  "Groove1", "Groove2",   "Autore"};
// Position i here is position i of the columnWidth setting, just as kOptionalFields' positions are
// those of columnShown. Reordering either list changes which setting a column uses.
const QStringList kWidthFields{"Titoli", "Pagina",  "Capotasto", "BPM",
                               "Loop",   "Groove1", "Groove2",   "Autore"};
// These columns are hidden even when an optional flag would show them.
const QStringList kHiddenFields{"Sca1", "Sca2", "Sca3", "Sca4", "Sca5", "Temp"};

const QString kLoopSongs =
    QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = -1 OR Groove1 = NULL");
const QString kMp3Songs =
    QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = 0 AND Len(Groove1) >4");
const QString kMarkingPass =
    QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = 0 AND Len(Groove1) >4 ");
const QString kMarkedSongs = QStringLiteral("SELECT * FROM ListaTitoli WHERE Temp = -1");

// Case-insensitive, so "bpm" in kWidthFields gives 3; a field not in the list gives -1.
int indexIn(const QStringList& list, const QString& field) {
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(field, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

}  // namespace

SongList::SongList(SettingsRecord& settings, PlayerValues& values, FileSystem& files,
                   SongListView& view)
    : settings_(settings), values_(values), files_(files), view_(view) {
    // The currentChanged connection was made on the record set that has just been replaced, so the
    // watch is made again on the new one and the labels are redrawn.
    QObject::connect(&data1_, &Connection::recordSetReplaced, &watcher_, [this] {
        watchData1();
        rowDisplay();
    });
    // The record set data1_ holds at construction needs the same watch.
    watchData1();
}

void SongList::watchData1() {
    QObject::connect(&data1_.recordSet(), &RecordSet::currentChanged, &watcher_,
                     [this](int) { rowDisplay(); });
}

// Fills the view chooser with the entry texts in songViews order; the indexes used by selectView
// and viewKey follow that order.
void SongList::fillViews() {
    QStringList entries;
    for (const SongView& songView : songViews()) {
        entries << songView.text;
    }
    view_.setViewEntries(entries);
}

void SongList::selectView(int index) {
    const QList<SongView>& views = songViews();
    // An index outside the entries is ignored, and the chooser is left as it was.
    if (index < 0 || index >= views.size()) {
        return;
    }
    view_.showViewEntry(index);
    viewSwitch(views.at(index).text);
}

// An unknown text changes nothing but focus. A non-setlist view hides the tappo only when an
// archive path is set, so without an archive the tappo stays as it was.
void SongList::viewSwitch(const QString& text) {
    if (const SongView* songView = findSongView(text)) {
        viewText_ = text;
        data1_.setRecordSource(songView->recordSource);
        aggiornaDBG();
        if (songView->isSetlist) {
            view_.setTappoVisible(true);
        } else if (!isBlank(values_.archivePath)) {
            view_.setTappoVisible(false);
        }
    }
    view_.focusList();
}

// Unlike viewSwitch, this always sets the tappo from isSetlist and does not move focus itself;
// keyDown does that.
void SongList::viewKey(int index) {
    const QList<SongView>& views = songViews();
    if (index < 0 || index >= views.size()) {
        return;
    }
    const SongView& songView = views.at(index);
    view_.showViewEntry(index);
    viewText_ = songView.text;
    data1_.setRecordSource(songView.recordSource);
    aggiornaDBG();
    view_.setTappoVisible(songView.isSetlist);
}

QList<ColumnLayout> SongList::columnLayout(const QStringList& fields) const {
    QList<ColumnLayout> layout;
    for (const QString& field : fields) {
        // A field starts visible with no stored width. For example, "BPM" takes columnShown[2] and
        // columnWidth[3]; "Sca1" is forced hidden, and "Titoli" keeps visible with columnWidth[0].
        ColumnLayout column{field, true, std::nullopt};
        const int optional = indexIn(kOptionalFields, field);
        if (optional >= 0) {
            column.visible = settings_.columnShown.at(static_cast<size_t>(optional)).isTrue();
        }
        // Tested after the optional flags, so hiding wins.
        if (indexIn(kHiddenFields, field) >= 0) {
            column.visible = false;
        }
        const int width = indexIn(kWidthFields, field);
        if (width >= 0) {
            column.width = settings_.columnWidth.at(static_cast<size_t>(width));
        }
        layout << column;
    }
    return layout;
}

void SongList::report(const QString& message) const {
    if (report_) {
        report_(message);
    }
}

void SongList::aggiornaDBG() {
    try {
        data1_.refresh();
    } catch (const ArchiveError& error) {
        // The list shows what the failed refresh left, no rows, and the user learns why.
        report(error.message());
    }
    // Runs after a failed refresh as well, so the columns and the count match the rows that are
    // left.
    view_.applyColumns(Grid::List, columnLayout(data1_.recordSet().fieldNames()));
    view_.setSongCount(QStringLiteral("Songs: %1").arg(data1_.recordSet().count()));
    // The alphabetic views answer the first letter typed as quickly as the next ones.
    const QString field = typeAheadField();
    // Only the title and author views get a search prepared ahead.
    if (!field.isEmpty()) {
        data1_.recordSet().prepareSearch(field);
    }
}

QString SongList::typeAheadField() const {
    // Only the first two views are alphabetic, by title and by author. For any other view the
    // field is empty and typing is ignored.
    if (viewText_ == songViews().at(0).text) {
        return song_field::kTitoli;
    }
    if (viewText_ == songViews().at(1).text) {
        return song_field::kAutore;
    }
    return {};
}

void SongList::aggiornaDBG2() {
    try {
        data2_.refresh();
    } catch (const ArchiveError& error) {
        report(error.message());
    }
    // Like aggiornaDBG for the strip, but with no count and no prepared search.
    view_.applyColumns(Grid::Strip, columnLayout(data2_.recordSet().fieldNames()));
}

void SongList::columnsResized(const QMap<QString, double>& widths) {
    // Widths are matched to stored fields by name, ignoring case. A name outside kWidthFields is
    // dropped, and a field that is not reported keeps its stored width.
    for (int i = 0; i < kWidthFields.size(); ++i) {
        for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
            if (it.key().compare(kWidthFields.at(i), Qt::CaseInsensitive) == 0) {
                settings_.columnWidth.at(static_cast<size_t>(i)) = it.value();
            }
        }
    }
    // Only the strip is laid out again with the new widths.
    aggiornaDBG2();
}

void SongList::rowDisplay() {
    const RecordSet& set = data1_.recordSet();
    if (!set.hasCurrentRow()) {
        return;  // the labels keep what they showed
    }
    // A field missing from the current source gives nothing, so its label keeps its old text
    // instead of being blanked.
    auto field = [&](const QString& name) -> std::optional<QVariant> {
        try {
            return set.field(name);
        } catch (const ArchiveError&) {
            return std::nullopt;
        }
    };
    if (const auto title = field(song_field::kTitoli)) {
        view_.setRowLabel(RowLabel::Tit, title->toString());
    }
    if (const auto author = field(song_field::kAutore)) {
        view_.setRowLabel(RowLabel::Aut, author->toString());
    }
    if (const auto page = field(song_field::kPagina)) {
        // A page of 0 or less clears the label instead of showing a number.
        view_.setRowLabel(RowLabel::Pag,
                          page->toDouble() > 0 ? numberText(page->toDouble()) : QString());
    }
    if (const auto capo = field(song_field::kCapotasto)) {
        view_.setRowLabel(RowLabel::Cap, capo->toString());
    }
}

void SongList::clickFilter(FilterButton button) {
    // Set first, because visualizzaloop and visualizzamp3 choose their source from it.
    selected_ = button;
    view_.showFilterSelection(button);
    switch (button) {
        case FilterButton::VisTutto:
        case FilterButton::VisLoop:
            visualizzaloop();
            return;
        case FilterButton::VisMp3:
            visualizzamp3();
            return;
        case FilterButton::None:
            return;
    }
    // Any other button is passed on by its numeric value as a genre index, which genreFilter drops
    // when it falls outside 0 to kMp3FolderCount-1.
    genreFilter(static_cast<int>(button));
}

void SongList::visualizzaloop() {
    // VisLoop lists the loop songs; any other selection, here VisTutto, reads all of ListaTitoli.
    data1_.setRecordSource(selected_ == FilterButton::VisLoop ? kLoopSongs
                                                              : QStringLiteral("ListaTitoli"));
    aggiornaDBG();
    view_.focusList();
}

void SongList::visualizzamp3() {
    data1_.setRecordSource(selected_ == FilterButton::VisMp3 ? kMp3Songs
                                                             : QStringLiteral("ListaTitoli"));
    aggiornaDBG();
    view_.focusList();
}

void SongList::genreFilter(int index) {
    // An index outside the folder settings neither marks nor changes the list.
    if (index < 0 || index >= kMp3FolderCount) {
        return;
    }
    if (!data1_.database().isEmpty()) {  // without an archive there is nothing to mark
        try {
            markGenre(settings_.mp3Folders.at(static_cast<size_t>(index)).toText());
        } catch (const ArchiveError& error) {
            // The result below shows what is marked; the user learns why the marks failed.
            report(error.message());
        }
    }
    // The marked list is shown even without an archive or after a failed marking, as the Temp
    // marks stand.
    data1_.setRecordSource(kMarkedSongs);
    aggiornaDBG();
    view_.focusList();
}

void SongList::markGenre(const QString& folder) {
    // Every song of the pass gets its mark in one transaction of two statements, without
    // reading anything back: the marked list is read once, afterwards. Only marks that change
    // are written, since every row written costs the store its sort keys again.
    const auto db = std::make_shared<SqliteDb>(data1_.database());
    // The pass is read through its own SqliteDb on data1_'s database file, and that same db then
    // runs the updates.
    const RecordSet songs(db, {kMarkingPass, {}});
    const int id = songs.fieldIndex(QStringLiteral("Id"));
    const int groove1 = songs.fieldIndex(song_field::kGroove1);
    // Without Id or Groove1 nothing can be matched or marked, so nothing is written.
    if (id < 0 || groove1 < 0) {
        throw ArchiveError(QStringLiteral("Campi mancanti nell'archivio"));
    }
    QStringList all;
    QStringList found;
    for (int row = 0; row < songs.count(); ++row) {
        // Ids are written as decimal integers so that the lists below form JSON arrays; ids 4 and
        // 17 give "[4,17]".
        const QString key = QString::number(songs.value(row, id).toLongLong());
        all << key;
        const QString groove = songs.value(row, groove1).toString();
        // A song counts as found only when looking up folder plus groove gives back exactly the
        // stored groove name.
        if (files_.lookup(folder + groove) == groove) {
            found << key;
        }
    }
    // An empty list gives "[]", which json_each reads as no rows, so that update changes nothing.
    const auto idList = [](const QStringList& ids) {
        return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
    };
    db->exec(QStringLiteral("BEGIN"));
    try {
        // Clearing must come before setting, or the found songs would lose their new marks. IS
        // NOT, unlike <>, also matches NULL, so rows with no mark get one.
        db->prepare({QStringLiteral("UPDATE Songs SET Temp = 0 WHERE Temp IS NOT 0 AND Id IN "
                                    "(SELECT value FROM json_each(?))"),
                     {idList(all)}})
            .step();
        db->prepare({QStringLiteral("UPDATE Songs SET Temp = -1 WHERE Temp IS NOT -1 AND Id IN "
                                    "(SELECT value FROM json_each(?))"),
                     {idList(found)}})
            .step();
        db->exec(QStringLiteral("COMMIT"));
    } catch (const ArchiveError&) {
        try {
            // Keeps a failed pass from leaving half its marks; the error still goes up to
            // genreFilter.
            db->exec(QStringLiteral("ROLLBACK"));
        } catch (const ArchiveError&) {
            // an interrupted statement may have ended the transaction already
        }
        throw;
    }
}

void SongList::openSearch() {
    view_.showSearchWindow();
}

void SongList::cerca(const QString& text) {
    // Kept in the shared player values, which visualizzacerca reads back.
    values_.searchText = text;
    visualizzacerca();
}

SqlStatement SongList::searchStatement(const QString& text) {
    // The typed text stays a pattern (its *, ?, # and [ keep their meaning) but is bound as a
    // value, so an apostrophe in it is just a character. Titles sort as in every other list.
    // After the six fields the list shows first come all the stored fields of the song, as "*"
    // would give them, without the sort keys the store computes for every row it reads.
    const QString pattern = QLatin1Char('*') + text + QLatin1Char('*');
    // Both placeholders get the same pattern, so "O'Neil" becomes "*O'Neil*" for titles and
    // authors alike.
    return {QStringLiteral(
                "SELECT Songs.Titoli, Songs.Pagina, Songs.Capotasto, Songs.BPM, Songs.Note, "
                "Songs.Autore, Songs.Id, Songs.Titoli, Songs.Autore, Songs.Pagina, "
                "Songs.Capotasto, Songs.BPM, Songs.Groove1, Songs.Groove2, Songs.Loop, Songs.Note, "
                "Songs.Temp, Songs.Sca1, Songs.Sca2, Songs.Sca3, Songs.Sca4, Songs.Sca5 From Songs "
                "WHERE (((Songs.Titoli) Like ?)) OR (((Songs.Autore) Like ?)) ORDER BY "
                "Songs.TitoliKey, Songs.Titoli;"),
            {pattern, pattern}};
}

void SongList::visualizzacerca() {
    data1_.setRecordSource(searchStatement(values_.searchText));
    aggiornaDBG();
    view_.focusList();
    // A search replaces the view filters, so VisTutto, VisLoop or VisMp3 is deselected; a genre
    // selection stays shown.
    if (selected_ == FilterButton::VisTutto || selected_ == FilterButton::VisLoop ||
        selected_ == FilterButton::VisMp3) {
        selected_ = FilterButton::None;
        view_.showFilterSelection(FilterButton::None);
    }
}

void SongList::typeAhead(QChar letter, float now) {
    const QString field = typeAheadField();
    if (field.isEmpty()) {
        return;
    }
    // A letter within 2 seconds of the last one extends the text; a longer pause starts again. For
    // example, B at 10.0 and O at 11.5 search "BO", then R at 14.0 searches "R".
    if (now - typeAheadTime_ > 2.0f) {
        typeAheadText_ = letter;
    } else {
        typeAheadText_ += letter;
    }
    typeAheadTime_ = now;
    try {
        // atLeast finds the first row at or after the typed text. A failed find is ignored.
        data1_.recordSet().findFirst(Criterion::atLeast(field, typeAheadText_));
    } catch (const ArchiveError&) {
    }
}

}  // namespace vandrelo
