#include "editor/editing/song_editing.h"

#include "archive/archive_error.h"
#include "archive/connection.h"
#include "archive/song.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/text_rules.h"
#include "components/clock.h"
#include "components/user_dialogs.h"
#include "editor/editing/box_numbers.h"
#include "editor/editing/editor_state.h"
#include "editor/editing/program_info.h"
#include "editor/editing/song_boxes.h"

namespace vandrelo {

namespace {

const QString kListSource = QStringLiteral("ListaTitoli");

struct ColumnRule {
    const QString& field;
    bool visible;
    int width;
};

// The design's column table of the song list (widths in twips); other columns keep the grid's
// defaults.
const ColumnRule kColumns[] = {
    {song_field::kTitoli, true, 2500},  {song_field::kAutore, true, 1800},
    {song_field::kPagina, true, 420},   {song_field::kCapotasto, true, 400},
    {song_field::kBpm, true, 400},      {song_field::kGroove1, true, 2400},
    {song_field::kGroove2, true, 1200}, {song_field::kLoop, true, 420},
    {song_field::kNote, true, 800},     {song_field::kTemp, false, 0},
};

}  // namespace

SongEditing::SongEditing(EditorState& state, Connection& datSongs, UserDialogs& dialogs,
                         const Clock& clock, EditorView& view, QLocale locale)
    : state_(state),
      datSongs_(datSongs),
      dialogs_(dialogs),
      clock_(clock),
      view_(view),
      locale_(std::move(locale)) {
    datSongs_.setRecordSource(kListSource);
    // The grid raises its row change whenever the list moves, by the user, a search or a
    // refresh: the record set's moves stand for all of them.
    QObject::connect(&datSongs_, &Connection::recordSetReplaced, &watcher_, [this] {
        watchRecordSet();
        rowColChange();
    });
    watchRecordSet();
}

void SongEditing::watchRecordSet() {
    QObject::connect(&datSongs_.recordSet(), &RecordSet::currentChanged, &watcher_,
                     [this](int) { rowColChange(); });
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
    QList<GridColumn> layout;
    for (const QString& field : fields) {
        GridColumn column{field, true, std::nullopt};
        for (const ColumnRule& rule : kColumns) {
            if (rule.field.compare(field, Qt::CaseInsensitive) == 0) {
                column.visible = rule.visible;
                if (rule.visible) {
                    column.widthTwips = rule.width;
                }
            }
        }
        layout << column;
    }
    return layout;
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

// --- the boxes ---

void SongEditing::setBox(EditBox box, const QString& text) {
    QString& shown = boxes_.at(static_cast<size_t>(box));
    if (shown == text) {
        return;  // no change, so none of a change's effects
    }
    shown = text;
    view_.showBox(box, text);
    if (box == EditBox::Groove1) {
        setLoop(true);
    }
}

void SongEditing::setLoop(bool ticked) {
    loop_ = ticked;
    view_.showLoop(ticked);
}

void SongEditing::boxEdited(EditBox box, const QString& text) {
    boxes_.at(static_cast<size_t>(box)) = text;
    if (box == EditBox::Groove1) {
        setLoop(true);
    }
}

void SongEditing::loopClicked(bool ticked) {
    loop_ = ticked;
}

void SongEditing::clearBoxes() {
    for (EditBox box : {EditBox::Titolo, EditBox::Autore, EditBox::Capot, EditBox::Groove1,
                        EditBox::Groove2, EditBox::Bpm, EditBox::Note}) {
        setBox(box, QString());
    }
    setBox(EditBox::Pag, QStringLiteral("0"));
    setLoop(false);
}

// --- the row change ---

void SongEditing::rowColChange() {
    const RecordSet& set = datSongs_.recordSet();
    if (!set.hasCurrentRow()) {
        clearBoxes();
        return;
    }
    // The row as stored, also while a new row is begun on the set.
    const auto stored = [&set](const QString& field) {
        return set.value(set.position(), set.fieldIndex(field));
    };
    const QVariant title = stored(song_field::kTitoli);
    if (!title.isNull() && !title.toString().isEmpty()) {
        state_.newSongPending = false;
        setBox(EditBox::Titolo, title.toString());
    } else {
        setBox(EditBox::Titolo, QStringLiteral(" "));
    }
    for (const BoxField& pair : rowBoxFields()) {
        setBox(pair.box, shownValue(stored(pair.field), locale_));
    }
    const QVariant loop = stored(song_field::kLoop);
    setLoop(loop.isNull() || loop.toDouble() != 0.0);
}

void SongEditing::gridMoved(int row) {
    RecordSet& set = datSongs_.recordSet();
    if (row < 0 || row >= set.count()) {
        return;
    }
    if (row != set.position() || !set.hasCurrentRow()) {
        set.setPosition(row);  // the move raises the row change
    } else {
        rowColChange();  // another cell of the same row: the grid raises it all the same
    }
}

// --- numbers ---

bool SongEditing::validateNumber(EditBox box) {
    const bool numeric = passesNumericTest(boxText(box), locale_);
    if (!numeric) {
        dialogs_.message({QStringLiteral(" Immettere un valore numerico"),
                          box == EditBox::Pag ? QStringLiteral("Txtpag") : QStringLiteral("TxtBpm"),
                          MessageIcon::None, MessageButtons::Ok, 0});
        view_.focusBox(box);
    }
    view_.selectBoxText(box);
    return numeric;
}

void SongEditing::numericBoxLeft(EditBox box) {
    if (box == EditBox::Pag || box == EditBox::Bpm) {
        pendingCheck_ = box;
    }
}

bool SongEditing::validatePending() {
    if (!pendingCheck_.has_value()) {
        return true;
    }
    const EditBox box = *pendingCheck_;
    pendingCheck_.reset();
    return validateNumber(box);
}

// --- confirm ---

void SongEditing::writeFields() {
    writeSongBoxes(datSongs_.recordSet(), boxes_, loop_, locale_, dialogs_);
}

void SongEditing::refreshAndFind(const QString& title) {
    try {
        datSongs_.refresh();
    } catch (const ArchiveError& error) {
        tell(error.message());
    }
    showSongCount();
    try {
        // The title is compared as a value, never parsed: an apostrophe in it is just a
        // character and needs no doubling.
        datSongs_.recordSet().findFirst(Criterion::atLeast(song_field::kTitoli, title));
    } catch (const ArchiveError&) {
        // a list without titles stays where the refresh left it
    }
}

void SongEditing::cmdConferma() {
    if (!validatePending()) {
        return;
    }
    // A box that was never left may still hold what the check refuses: it is refused here, as
    // the store could not take it as a number.
    for (EditBox box : {EditBox::Pag, EditBox::Bpm}) {
        if (!isBlankEntry(boxText(box)) && !validateNumber(box)) {
            return;
        }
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
        writeFields();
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
    clearBoxes();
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
    setBox(EditBox::Groove1, fileNamePart(chosen));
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
    const MessageAnswer answer = dialogs_.message(
        {QStringLiteral("Confermi la cancellazione del brano ") + title.toString() +
             QStringLiteral(" ?"),
         QStringLiteral("Elimina: avviso"), MessageIcon::Question, MessageButtons::OkCancel, 0});
    if (answer != MessageAnswer::Ok) {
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
