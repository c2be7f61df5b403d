/*
 * Carries out the setlist window's procedures on two lists held by SetlistLists: the songs offered
 * and the chosen setlist. Each writing command checks first that a position field is named and
 * that the lists still show the working copy. It then collects the setlist's rows with their
 * current positions and has setlist_plan build a plan. apply writes that plan and reads both lists
 * again, restoring their current rows. EditorState's setlistField and songCount are shared with
 * the main window, and chosen_ and filter_ keep the window's choices between calls.
 */
#include "editor/setlists/setlist_editor.h"

#include "archive/archive_error.h"
#include "archive/song.h"
#include "common/number_text.h"
#include "components/user_dialogs.h"
#include "editor/editing/editor_state.h"
#include "editor/editing/program_info.h"

#include <QRegularExpression>

namespace vandrelo {

namespace {

// The song grid's column that the window hides: the third.
constexpr int kHiddenSongColumn = 2;

// Messages for the commands; the %1 of kNotWritten receives the ArchiveError's own message.
const QString kChooseSong =
    QStringLiteral("Attenzione! E' necessario selezionare un brano da inserire.");
const QString kUseAggiungi = QStringLiteral(
    "Attenzione! Per inserire il primo brano di una scaletta utilizzare il pulsante 'Aggiungi'");
const QString kNewSetlist = QStringLiteral(
    "Attenzione! Questa funzione CANCELLERA' l'attuale scaletta per crearne una nuova. "
    "Continuo?");
const QString kNotWritten =
    QStringLiteral("La scaletta non è stata modificata: nessuna posizione è stata scritta.\r\n%1");
const QString kReplaced = QStringLiteral(
    "L'archivio è stato sostituito dalla finestra principale (Nuovo, Apri o Salva e Compatta) "
    "dopo l'ultima lettura degli elenchi, che ora mostrano l'archivio attuale. La scaletta non "
    "è stata modificata: ripetere il comando.");
const QString kNotWritable =
    QStringLiteral("La scaletta non si può modificare: il suo elenco non permette modifiche.");

// For example, setlist 3 gives "ScaBre3", the same name the list reads as its record source.
QString setlistQuery(int setlist) {
    return QStringLiteral("ScaBre%1").arg(setlist);
}
// Gives the lowercase "sca3" form kept in setlistField; positionField matches it regardless of
// case.
QString fieldName(int setlist) {
    return QStringLiteral("sca%1").arg(setlist);
}

// Makes the row with this key current, else the row with this index; neither leaves the row the
// list is on.
void restore(RecordSet& set, std::optional<qint64> id, std::optional<int> row) {
    // A list already on the wanted key stays put. Otherwise the key is searched row by row, and if
    // it is gone the saved index is used while it is in range. For example, a removed song that
    // was at row 3 leaves row 3 current when the list still has more than three rows.
    if (id.has_value() && set.hasCurrentRow() && set.rowKey(set.position()) == id) {
        return;  // on it already
    }
    if (id.has_value()) {
        for (int r = 0; r < set.count(); ++r) {
            if (set.rowKey(r) == id) {
                set.setPosition(r);
                return;
            }
        }
    }
    if (row.has_value() && *row >= 0 && *row < set.count()) {
        set.setPosition(*row);
    }
}

}  // namespace

SetlistEditor::SetlistEditor(EditorState& state, UserDialogs& dialogs, SetlistView& view,
                             QString workingCopy)
    : state_(state), dialogs_(dialogs), view_(view), lists_(std::move(workingCopy)) {}

void SetlistEditor::tell(const QString& text) {
    dialogs_.message({text, editor_info::kTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
}

QString SetlistEditor::positionField() const {
    // Compiled once. "sca3" or "SCA3" gives song_field::sca(3); "sca6" or any other text gives an
    // empty string, which makes every writing command return at its first check.
    static const QRegularExpression field(QStringLiteral("^sca([1-5])$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = field.match(state_.setlistField);
    return match.hasMatch() ? song_field::sca(match.captured(1).toInt()) : QString();
}

// FiltMp3 takes loops flagged -1 or songs with no Groove1; FiltWav takes non-loops whose Groove1
// is longer than four characters; None gives an empty query.
QString SetlistEditor::filterSql(SetlistFilter filter) {
    switch (filter) {
        case SetlistFilter::FiltMp3:
            return QStringLiteral("SELECT * ") +
                   QStringLiteral("FROM ListaTitoli WHERE Loop = -1 OR Groove1 = NULL ");
        case SetlistFilter::FiltWav:
            return QStringLiteral("SELECT * ") +
                   QStringLiteral("FROM ListaTitoli WHERE Loop = 0 AND Len(Groove1) >4");
        case SetlistFilter::FiltTutti:
            return QStringLiteral("SELECT * ") + QStringLiteral("FROM ListaTitoli ");
        case SetlistFilter::None:
            break;
    }
    return {};
}

// --- opening, activation, the refresh ---

void SetlistEditor::load() {
    // The lists get their database before the first choice, since choosing reads them.
    lists_.open();
    QStringList entries;
    for (int setlist = 1; setlist <= kSetlistCount; ++setlist) {
        entries << setlistQuery(setlist);
    }
    view_.setSetlistEntries(entries);
    view_.showSetlistEntry(0);
    // The choice of the first item reads both lists.
    cmbScaletteClick(0);
    state_.newSongPending = false;
    state_.setlistField = fieldName(1);
    lists_.choose(1);
    view_.hideSongColumn(kHiddenSongColumn);
}

void SetlistEditor::activate() {
    // Hides the column again and rereads the lists, keeping both current rows.
    view_.hideSongColumn(kHiddenSongColumn);
    aggiornaDBGScal();
}

// Records the key and index of each list's current row; a list with no current row leaves both
// empty, so restore leaves that list where the reread puts it.
SetlistEditor::Targets SetlistEditor::currentTargets() const {
    Targets targets;
    const RecordSet& songs = dtCanzoni().recordSet();
    if (songs.hasCurrentRow()) {
        targets.songId = songs.rowKey(songs.position());
        targets.songRow = songs.position();
    }
    const RecordSet& setlist = dtScaletta().recordSet();
    if (setlist.hasCurrentRow()) {
        targets.setlistId = setlist.rowKey(setlist.position());
        targets.setlistRow = setlist.position();
    }
    return targets;
}

void SetlistEditor::aggiornaDBGScal() {
    aggiornaDBGScal(currentTargets());
}

void SetlistEditor::aggiornaDBGScal(const Targets& targets) {
    // The lists are read first so that the captions count the new sets and restore looks at the
    // new rows; songCount is appended as text, unchanged.
    lists_.refresh();
    view_.setSetlistColumnWidth(song_field::kBpm, 400);
    view_.setSetlistColumnWidth(song_field::kTitoli, 1800);
    view_.setSetlistGridCaption(QStringLiteral("Scaletta: ") +
                                signedNumberText(dtScaletta().recordSet().count()));
    view_.setSongGridCaption(QStringLiteral("Canzoni: ") +
                             signedNumberText(dtCanzoni().recordSet().count()));
    view_.setTotalCaption(QStringLiteral("Canzoni totali: ") + state_.songCount);
    restore(dtCanzoni().recordSet(), targets.songId, targets.songRow);
    restore(dtScaletta().recordSet(), targets.setlistId, targets.setlistRow);
}

// Callers stop on false, so a plan is never built from the rows of a file that has since been
// replaced.
bool SetlistEditor::listsShowWorkingCopy() {
    if (lists_.showWorkingCopy()) {
        return true;
    }
    aggiornaDBGScal();
    tell(kReplaced);
    return false;
}

// --- the setlist choice ---

void SetlistEditor::cmbScaletteClick(int index) {
    // For example, index 2 chooses setlist 3, the field "sca3", and the sources ScaBre3 and
    // SongBreTit3; an out-of-range index changes nothing.
    if (index < 0 || index >= kSetlistCount) {
        return;
    }
    chosen_ = index + 1;
    state_.setlistField = fieldName(chosen_);
    lists_.choose(chosen_);
    aggiornaDBGScal();
}

// --- the commands ---

std::optional<QList<SetlistRow>> SetlistEditor::setlistRows() {
    const RecordSet& set = dtScaletta().recordSet();
    // A missing column or a row without a key stops the whole command with kNotWritable, though an
    // empty setlist yields an empty list without consulting the column. Positions are read as
    // doubles.
    const int column = set.fieldIndex(positionField());
    QList<SetlistRow> rows;
    for (int r = 0; r < set.count(); ++r) {
        const std::optional<qint64> id = set.rowKey(r);
        if (!id.has_value() || column < 0) {
            tell(kNotWritable);
            return std::nullopt;
        }
        rows << SetlistRow{*id, set.value(r, column).toDouble()};
    }
    return rows;
}

std::optional<qint64> SetlistEditor::currentSong() {
    const RecordSet& songs = dtCanzoni().recordSet();
    // No current song shows kChooseSong without an icon; a song row without a key shows
    // kNotWritable, and the empty key is returned.
    if (!songs.hasCurrentRow()) {
        dialogs_.message(
            {kChooseSong, editor_info::kTitle, MessageIcon::None, MessageButtons::Ok, 0});
        return std::nullopt;
    }
    const std::optional<qint64> id = songs.rowKey(songs.position());
    if (!id.has_value()) {
        tell(kNotWritable);
    }
    return id;
}

void SetlistEditor::apply(const SetlistPlan& plan) {
    // The song list keeps its row, while the setlist moves to the row the plan names.
    const Targets before = currentTargets();
    Targets after = before;
    after.setlistId = plan.currentId;
    after.setlistRow = plan.currentRow;
    try {
        // True means the song list changed its rows in place, so its view is told once.
        if (lists_.write(positionField(), plan.changes)) {
            view_.songRowsChanged();
        }
    } catch (const ArchiveError& error) {
        tell(kNotWritten.arg(error.message()));
        // The lists show the file as it is, which the command left as it was, on the rows they
        // were on.
        aggiornaDBGScal(before);
        return;
    }
    aggiornaDBGScal(after);
}

// Appends the current song at the setlist's end.
void SetlistEditor::cmdIns() {
    if (positionField().isEmpty() || !listsShowWorkingCopy()) {
        return;
    }
    const std::optional<qint64> song = currentSong();
    if (!song.has_value()) {
        return;
    }
    if (const auto rows = setlistRows()) {
        apply(setlist_plan::appended(*rows, *song));
    }
}

void SetlistEditor::cmdIns2() {
    if (positionField().isEmpty() || !listsShowWorkingCopy()) {
        return;
    }
    const RecordSet& setlist = dtScaletta().recordSet();
    // Being at both the beginning and the end means the setlist is empty; an insertion there
    // points the user to "Aggiungi".
    if (setlist.atEnd() && setlist.atBeginning()) {
        dialogs_.message(
            {kUseAggiungi, editor_info::kTitle, MessageIcon::None, MessageButtons::Ok, 0});
        return;
    }
    if (!setlist.hasCurrentRow()) {
        return;
    }
    // The plan inserts the song at the row that is current in the setlist.
    const int current = setlist.position();
    const std::optional<qint64> song = currentSong();
    if (!song.has_value()) {
        return;
    }
    if (const auto rows = setlistRows()) {
        apply(setlist_plan::inserted(*rows, current, *song));
    }
}

void SetlistEditor::cmdCanc() {
    const RecordSet& setlist = dtScaletta().recordSet();
    // The title in the question comes from the current row's Titoli column; only Ok removes the
    // song.
    if (positionField().isEmpty() || !setlist.hasCurrentRow() || !listsShowWorkingCopy()) {
        return;
    }
    const int current = setlist.position();
    const QString title =
        setlist.value(current, setlist.fieldIndex(song_field::kTitoli)).toString();
    const MessageAnswer answer = dialogs_.message(
        {QStringLiteral("Vuoi eliminare dalla scaletta il brano ") + title + QStringLiteral("? "),
         QStringLiteral("Elimina: avviso"), MessageIcon::Question, MessageButtons::OkCancel, 0});
    if (answer != MessageAnswer::Ok) {
        return;
    }
    if (const auto rows = setlistRows()) {
        apply(setlist_plan::removed(*rows, current));
    }
}

// A direction of -1 moves the song up and +1 moves it down. With five rows, row 0 going up (-1) or
// row 4 going down (5) stops before the working-copy check, so nothing is reread and no message
// appears.
void SetlistEditor::move(int direction) {
    const RecordSet& setlist = dtScaletta().recordSet();
    if (positionField().isEmpty() || !setlist.hasCurrentRow()) {
        return;
    }
    const int current = setlist.position();
    const int neighbour = current + direction;
    if (neighbour < 0 || neighbour >= setlist.count()) {
        return;  // the first song does not go up, nor the last down
    }
    if (!listsShowWorkingCopy()) {
        return;
    }
    if (const auto rows = setlistRows()) {
        apply(setlist_plan::moved(*rows, current, direction));
    }
}

// Rewrites the positions of the setlist in the order shown; an empty setlist does nothing.
void SetlistEditor::cmdRicalc() {
    if (positionField().isEmpty() || dtScaletta().recordSet().count() == 0 ||
        !listsShowWorkingCopy()) {
        return;
    }
    if (const auto rows = setlistRows()) {
        apply(setlist_plan::renumbered(*rows));
    }
}

void SetlistEditor::command1() {
    if (positionField().isEmpty() || dtScaletta().recordSet().count() == 0 ||
        !listsShowWorkingCopy()) {
        return;
    }
    // Only Yes clears the setlist's positions.
    const MessageAnswer answer =
        dialogs_.message({kNewSetlist, QStringLiteral("AVVISO"), MessageIcon::Exclamation,
                          MessageButtons::YesNo, 1});
    if (answer != MessageAnswer::Yes) {
        return;
    }
    if (const auto rows = setlistRows()) {
        apply(setlist_plan::cleared(*rows));
    }
}

void SetlistEditor::esci() {
    view_.closeWindow();
}

// --- filters ---

void SetlistEditor::filterClicked(SetlistFilter filter) {
    // Clicking the filter already shown, or None, does nothing.
    if (filter == SetlistFilter::None || filter == filter_) {
        return;
    }
    filter_ = filter;
    view_.showFilterSelection(filter);
    if (filter != SetlistFilter::FiltTutti) {
        state_.setlistField = fieldName(chosen_);
    }
    // A replaced file is reread quietly here, with no message, before the filter opens on the
    // working copy.
    if (!lists_.showWorkingCopy()) {
        aggiornaDBGScal();  // the setlist list follows the replaced file too
    }
    try {
        // On a failure the message is shown and the song caption keeps its old count.
        lists_.showInSongList(Connection::openRecordSet(workingCopy(), {filterSql(filter), {}}));
    } catch (const ArchiveError& error) {
        tell(error.message());
        return;
    }
    view_.setSongGridCaption(QStringLiteral("Canzoni: ") +
                             signedNumberText(dtCanzoni().recordSet().count()));
}

// --- keys and grids ---

void SetlistEditor::keyDown(int keyCode) {
    RecordSet& songs = dtCanzoni().recordSet();
    // A letter finds the first title at or after it: 'M' moves to the first title from "M" on. A
    // list without a title column throws, and the key then does nothing.
    if (keyCode >= 'A' && keyCode <= 'Z') {
        try {
            // Each letter searches on its own.
            songs.findFirst(Criterion::atLeast(song_field::kTitoli, QString(QChar(keyCode))));
        } catch (const ArchiveError&) {
            // a list without titles: nothing to find
        }
    } else if ((keyCode >= '1' && keyCode <= '9') || (keyCode >= 97 && keyCode <= 105)) {
        // Digits '1' to '9' and keypad codes 97 to 105 both map to a step of 1 to 9 rows; for
        // example 99 steps 3 rows. Zero is not handled. Stepping past the end lands on the last
        // row.
        const int rows = keyCode >= 97 ? keyCode - 96 : keyCode - '0';
        if (songs.count() > 0) {
            songs.move(rows);
            if (songs.atEnd()) {
                songs.moveLast();
            }
        }
    }
    view_.focusSongGrid();
}

void SetlistEditor::songGridMoved(int row) {
    RecordSet& songs = dtCanzoni().recordSet();
    // The position is set only for a different row, or when none is current, so the grid echoing
    // the list's own row does not set it again.
    if (row >= 0 && row < songs.count() && (row != songs.position() || !songs.hasCurrentRow())) {
        songs.setPosition(row);
    }
}

void SetlistEditor::setlistGridMoved(int row) {
    RecordSet& setlist = dtScaletta().recordSet();
    if (row >= 0 && row < setlist.count() &&
        (row != setlist.position() || !setlist.hasCurrentRow())) {
        setlist.setPosition(row);
    }
}

}  // namespace vandrelo
