#include "editor/editing/song_editing.h"

#include "archive/archive_error.h"
#include "archive/connection.h"
#include "archive/song.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/text_rules.h"
#include "components/clock.h"
#include "components/user_dialogs.h"
#include "editor/editing/editor_state.h"
#include "editor/editing/program_info.h"
#include "editor/editing/song_boxes.h"

namespace vandrelo {

namespace {

const QString kListSource = QStringLiteral("ListaTitoli");

// The design's column table of the song list (widths in twips); other columns keep the grid's
// defaults.
const ColumnRule kColumns[] = {
    {song_field::kTitoli, true, 2500},  {song_field::kAutore, true, 1800},
    {song_field::kPagina, true, 420},   {song_field::kCapotasto, true, 400},
    {song_field::kBpm, true, 400},      {song_field::kGroove1, true, 2400},
    {song_field::kGroove2, true, 1200}, {song_field::kLoop, true, 420},
    {song_field::kNote, true, 800},     {song_field::kTemp, false, std::nullopt},
};

}  // namespace

SongEditing::SongEditing(EditorState& state, Connection& datSongs, UserDialogs& dialogs,
                         const Clock& clock, EditorView& view, QLocale locale)
    : state_(state),
      datSongs_(datSongs),
      dialogs_(dialogs),
      clock_(clock),
      view_(view),
      locale_(std::move(locale)),
      boxes_(view_, dialogs_, locale_, SongBoxRules{true, QStringLiteral("0")}) {
    datSongs_.setRecordSource(kListSource);
    // The grid raises its row change whenever the list moves, by the user, a search or a
    // refresh: the record set's moves stand for all of them.
    followRowChanges(datSongs_, watcher_, [this] { rowColChange(); });
}

void SongEditing::tell(const QString& message) {
    dialogs_.message(
        {message, editor_info::kTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
}

// --- the window's shared steps ---

void SongEditing::showSongCount() {
    state_.songCount = signedNumberText(datSongs_.recordSet().count());
    view_.setSongCountCaption(QStringLiteral("Canzoni: ") + state_.songCount);
}

void SongEditing::showArchiveName() {
    view_.setArchiveCaption(QStringLiteral("File Archivio: ") + fileNamePart(state_.archiveFile));
}

QList<GridColumn> SongEditing::columnLayout(const QStringList& fields) {
    return vandrelo::columnLayout(fields, kColumns);
}

void SongEditing::aggiornaDBG() {
    view_.setSongCountCaption(QStringLiteral("Canzoni: ") + state_.songCount);
    view_.applyColumns(columnLayout(datSongs_.recordSet().fieldNames()));
    view_.focusGrid();
}

void SongEditing::beginNewSong() {
    try {
        datSongs_.recordSet().beginNew();
    } catch (const ArchiveError&) {
        // A list that cannot take rows (it could not be read): the confirmation begins the row
        // again and says what is wrong then.
    }
    state_.newSongPending = true;
}

void SongEditing::activate() {
    view_.setSongCountCaption(QStringLiteral("Canzoni: ") + state_.songCount);
    aggiornaDBG();
}

// --- the row change ---

void SongEditing::rowColChange() {
    if (boxes_.showRow(datSongs_.recordSet())) {
        state_.newSongPending = false;
    }
}

void SongEditing::gridMoved(int row) {
    if (moveGridRow(datSongs_.recordSet(), row)) {
        rowColChange();  // another cell of the same row: the grid raises it all the same
    }
}

// --- confirm ---

void SongEditing::refreshAndFind(const QString& title) {
    vandrelo::refreshAndFind(
        datSongs_, title, [this](const QString& message) { tell(message); },
        [this] { showSongCount(); });
}

void SongEditing::cmdConferma() {
    if (!boxes_.numbersAccepted()) {
        return;
    }
    const QString searchTitle = trimBlanks(boxText(EditBox::Titolo));
    RecordSet& set = datSongs_.recordSet();
    const bool adding = state_.newSongPending;
    if (!adding && !set.hasCurrentRow()) {
        dialogs_.beep();  // no song shown and none begun: there is nothing to change
        return;
    }
    try {
        if (adding) {
            state_.newSongPending = false;
            // The row begun earlier, or a fresh one when a refresh has dropped it since.
            if (set.editMode() != RecordSet::EditMode::New) {
                set.beginNew();
            }
        } else {
            set.beginEdit();
        }
        boxes_.write(set);
        set.save();
    } catch (const ArchiveError& error) {
        // Nothing was written: the boxes keep what the user typed, and a begun song stays begun.
        set.cancelEdit();
        state_.newSongPending = adding;
        tell(error.message());
        return;
    }
    refreshAndFind(searchTitle);
    aggiornaDBG();
}

// --- new song, MP3 ---

void SongEditing::cmdNew() {
    boxes_.clear();
    beginNewSong();
}

void SongEditing::importaMp3() {
    beginNewSong();
    FileDialogRequest request;
    request.title = QStringLiteral("Importa brani MP3");
    request.filter = QStringLiteral("Brani MP3|*.Mp3");
    const QString chosen = dialogs_.openFile(request);
    if (chosen.isEmpty()) {
        return;
    }
    boxes_.set(EditBox::Groove1, fileNamePart(chosen));
}

// --- delete ---

void SongEditing::elimina(bool fromButton) {
    const QString searchTitle = trimBlanks(boxText(EditBox::Titolo));
    RecordSet& set = datSongs_.recordSet();
    // The boxes show a begun song, which is not in the archive, or there is no song at all:
    // nothing the user sees can be deleted.
    if (state_.newSongPending || !set.hasCurrentRow()) {
        dialogs_.beep();
        return;
    }
    const QVariant title = set.value(set.position(), set.fieldIndex(song_field::kTitoli));
    if (!confirmDeletion(dialogs_, title.toString())) {
        return;
    }
    try {
        set.deleteRow();
    } catch (const ArchiveError& error) {
        tell(error.message());
        return;
    }
    refreshAndFind(searchTitle);
    if (fromButton) {
        aggiornaDBG();
    }
}

// --- keys ---

void SongEditing::gridKeyDown(int keyCode) {
    if (!keyPreview_) {
        return;
    }
    if (keyCode >= 'A' && keyCode <= 'Z') {
        const QChar letter(keyCode);
        const float now = clock_.secondsSinceMidnight();
        // Midnight between two letters: the time of day starts again from 0.
        float elapsed = typeAheadTime_.has_value() ? now - *typeAheadTime_ : 0.0f;
        if (elapsed < 0.0f) {
            elapsed += 86400.0f;
        }
        if (!typeAheadTime_.has_value() || elapsed > 2.0f) {
            typeAheadText_ = letter;
        } else {
            typeAheadText_ += letter;
        }
        typeAheadTime_ = now;
        try {
            datSongs_.recordSet().findFirst(
                Criterion::atLeast(song_field::kTitoli, typeAheadText_));
        } catch (const ArchiveError&) {
            // a list without titles: nothing to find
        }
    }
    view_.focusGrid();
}

// --- other commands ---

void SongEditing::scalette() {
    if (!isBlank(state_.archiveFile)) {
        view_.showSetlistEditor();
    }
}

bool SongEditing::confirmQuit() {
    return dialogs_.message({QStringLiteral(" Sei sicuro di voler terminare il programma? "),
                             QStringLiteral("Uscita da Brimolta"), MessageIcon::Exclamation,
                             MessageButtons::YesNo, 1}) == MessageAnswer::Yes;
}

void SongEditing::esci() {
    if (confirmQuit()) {
        view_.endProgram();
    }
}

}  // namespace vandrelo
