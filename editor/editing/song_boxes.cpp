/*
 * Implements the rules of the frame "Editing dati ". Free functions trim and test box texts, write
 * the boxes into a record set, and lay out and follow the grid, while SongBoxes keeps the texts
 * and Loop. A row change calls showRow, which fills the boxes through set(), and typing reaches
 * edited(). Leaving the page or tempo box records a check, which validatePending or
 * numbersAccepted runs before write() stores a confirmation.
 */
#include "editor/editing/song_boxes.h"

#include "archive/archive_error.h"
#include "archive/connection.h"
#include "archive/record_set.h"
#include "archive/song.h"
#include "common/text_rules.h"
#include "components/user_dialogs.h"
#include "editor/editing/box_numbers.h"

namespace vandrelo {

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the space character is stripped: " \tA  " becomes "\tA".
    while (begin < end && text.at(begin) == QLatin1Char(' ')) {
        ++begin;
    }
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.mid(begin, end - begin);
}

bool isBlankEntry(const QString& box) {
    // Both the raw text and its trimmed form are tested, so a box holding only spaces counts as
    // blank.
    return isBlank(box) || isBlank(trimBlanks(box));
}

QString textOrBlank(const QString& box) {
    // For example, "  Rossi " is written as "Rossi" and "   " as " ".
    return isBlankEntry(box) ? QStringLiteral(" ") : trimBlanks(box);
}

const std::array<BoxField, 7>& rowBoxFields() {
    // Built once and kept for the life of the program. The order is the one in which showRow fills
    // the boxes.
    static const std::array<BoxField, 7> fields{{
        {EditBox::Autore, song_field::kAutore},
        {EditBox::Pag, song_field::kPagina},
        {EditBox::Capot, song_field::kCapotasto},
        {EditBox::Note, song_field::kNote},
        {EditBox::Groove1, song_field::kGroove1},
        {EditBox::Groove2, song_field::kGroove2},
        {EditBox::Bpm, song_field::kBpm},
    }};
    return fields;
}

QString shownValue(const QVariant& value, const QLocale& locale) {
    const QString text = valueText(value, locale);
    return isBlank(text) ? QStringLiteral(" ") : text;
}

void writeSongBoxes(RecordSet& set, const BoxTexts& boxes, bool loop, const QLocale& locale,
                    UserDialogs& dialogs) {
    const auto box = [&boxes](EditBox which) -> const QString& {
        return boxes.at(static_cast<size_t>(which));
    };
    const QString& title = box(EditBox::Titolo);
    if (isBlankEntry(title)) {
        dialogs.beep();  // and the title is not written; the rest of the song is
    } else {
        set.setField(song_field::kTitoli, trimBlanks(title));
    }
    set.setField(song_field::kAutore, textOrBlank(box(EditBox::Autore)));
    const QString& page = box(EditBox::Pag);
    // A blank page or tempo is written as 0. A page that fails the numeric test is also written as
    // 0, since boxNumber gives 0 then.
    set.setField(song_field::kPagina, isBlankEntry(page) ? 0.0 : boxNumber(page, locale));
    set.setField(song_field::kCapotasto, textOrBlank(box(EditBox::Capot)));
    set.setField(song_field::kNote, textOrBlank(box(EditBox::Note)));
    set.setField(song_field::kGroove1, textOrBlank(box(EditBox::Groove1)));
    set.setField(song_field::kGroove2, textOrBlank(box(EditBox::Groove2)));
    const QString& tempo = box(EditBox::Bpm);
    set.setField(song_field::kBpm, isBlankEntry(tempo) ? 0.0 : leadingNumber(tempo));
    set.setField(song_field::kLoop, loop ? 1 : 0);
}

// --- the grid ---

QList<GridColumn> columnLayout(const QStringList& fields, std::span<const ColumnRule> rules) {
    QList<GridColumn> layout;
    for (const QString& field : fields) {
        GridColumn column{field, true, std::nullopt};
        for (const ColumnRule& rule : rules) {
            // There is no break, so the last rule that matches a field wins; a hidden column drops
            // its width.
            if (rule.field.compare(field, Qt::CaseInsensitive) == 0) {
                column.visible = rule.visible;
                column.widthTwips = rule.visible ? rule.widthTwips : std::nullopt;
            }
        }
        layout << column;
    }
    return layout;
}

bool moveGridRow(RecordSet& set, int row) {
    if (row < 0 || row >= set.count()) {
        return false;
    }
    // When the set has no current row, it moves even to its own position, so the row change is
    // still raised.
    if (row != set.position() || !set.hasCurrentRow()) {
        set.setPosition(row);  // the move raises the row change
        return false;
    }
    return true;
}

void refreshAndFind(Connection& list, const QString& title,
                    const std::function<void(const QString&)>& tell,
                    const std::function<void()>& showCount) {
    try {
        list.refresh();
    } catch (const ArchiveError& error) {
        // A failed refresh is reported, but the count and the search still run on the list as it
        // stands.
        tell(error.message());
    }
    showCount();
    try {
        // The title is compared as a value, never parsed: an apostrophe in it is just a
        // character and needs no doubling.
        list.recordSet().findFirst(Criterion::atLeast(song_field::kTitoli, title));
    } catch (const ArchiveError&) {
        // a list without titles stays where the refresh left it
    }
}

void followRowChanges(Connection& list, QObject& watcher, std::function<void()> rowChange) {
    // Connects to the record set the list holds now. The connection is tied to that set, so a
    // replaced set needs a new one.
    const auto watch = [&list, &watcher, rowChange] {
        QObject::connect(&list.recordSet(), &RecordSet::currentChanged, &watcher,
                         [rowChange](int) { rowChange(); });
    };
    // On a new set the watch is renewed, and the row change runs once for the new set's row.
    QObject::connect(&list, &Connection::recordSetReplaced, &watcher, [watch, rowChange] {
        watch();
        rowChange();
    });
    watch();
}

bool confirmDeletion(UserDialogs& dialogs, const QString& title) {
    return dialogs.message({QStringLiteral("Confermi la cancellazione del brano ") + title +
                                QStringLiteral(" ?"),
                            QStringLiteral("Elimina: avviso"), MessageIcon::Question,
                            MessageButtons::OkCancel, 0}) == MessageAnswer::Ok;
}

// --- the boxes ---

SongBoxes::SongBoxes(SongBoxView& view, UserDialogs& dialogs, QLocale locale, SongBoxRules rules)
    : view_(view), dialogs_(dialogs), locale_(std::move(locale)), rules_(std::move(rules)) {}

void SongBoxes::set(EditBox box, const QString& text) {
    QString& shown = boxes_.at(static_cast<size_t>(box));
    // An unchanged text neither redraws the box nor ticks Loop through Groove 1.
    if (shown == text) {
        return;  // no change, so none of a change's effects
    }
    shown = text;
    view_.showBox(box, text);
    if (box == EditBox::Groove1 && rules_.groove1TicksLoop) {
        setLoop(true);
    }
}

void SongBoxes::setLoop(bool ticked) {
    loop_ = ticked;
    view_.showLoop(ticked);
}

void SongBoxes::edited(EditBox box, const QString& text) {
    // The text is not redrawn, since the window already shows what was typed; Groove 1 still ticks
    // Loop.
    boxes_.at(static_cast<size_t>(box)) = text;
    if (box == EditBox::Groove1 && rules_.groove1TicksLoop) {
        setLoop(true);
    }
}

void SongBoxes::clear() {
    for (EditBox box : {EditBox::Titolo, EditBox::Autore, EditBox::Capot, EditBox::Groove1,
                        EditBox::Groove2, EditBox::Bpm, EditBox::Note}) {
        set(box, QString());
    }
    set(EditBox::Pag, rules_.clearedPage);
    // This comes last, because emptying Groove 1 above may have ticked Loop.
    setLoop(false);
}

bool SongBoxes::showRow(const RecordSet& set) {
    if (!set.hasCurrentRow()) {
        clear();
        return false;
    }
    // The row as stored, also while a new row is begun on the set.
    const auto stored = [&set](const QString& field) {
        return set.value(set.position(), set.fieldIndex(field));
    };
    const QVariant title = stored(song_field::kTitoli);
    const bool titled = !title.isNull() && !title.toString().isEmpty();
    this->set(EditBox::Titolo, titled ? title.toString() : QStringLiteral(" "));
    for (const BoxField& pair : rowBoxFields()) {
        this->set(pair.box, shownValue(stored(pair.field), locale_));
    }
    const QVariant loop = stored(song_field::kLoop);
    // A null Loop counts as ticked; only a stored 0 clears it.
    setLoop(loop.isNull() || loop.toDouble() != 0.0);
    return titled;
}

// --- numbers ---

bool SongBoxes::validateNumber(EditBox box) {
    const bool numeric = passesNumericTest(text(box), locale_);
    if (!numeric) {
        // Only a failure brings the focus back; the text is selected either way.
        dialogs_.message({QStringLiteral(" Immettere un valore numerico"),
                          box == EditBox::Pag ? QStringLiteral("Txtpag") : QStringLiteral("TxtBpm"),
                          MessageIcon::None, MessageButtons::Ok, 0});
        view_.focusBox(box);
    }
    view_.selectBoxText(box);
    return numeric;
}

void SongBoxes::numericBoxLeft(EditBox box) {
    if (box == EditBox::Pag || box == EditBox::Bpm) {
        // Only the page and tempo boxes are recorded, and a later leave replaces an earlier
        // pending one.
        pendingCheck_ = box;
    }
}

bool SongBoxes::validatePending() {
    if (!pendingCheck_.has_value()) {
        return true;
    }
    const EditBox box = *pendingCheck_;
    // The pending check is cleared before it runs, so the next validatePending does not repeat a
    // refused check.
    pendingCheck_.reset();
    return validateNumber(box);
}

bool SongBoxes::numbersAccepted() {
    if (!validatePending()) {
        return false;
    }
    for (EditBox box : {EditBox::Pag, EditBox::Bpm}) {
        // Blank boxes are skipped, since a confirmation writes them as 0; the first refused box
        // stops the checks.
        if (!isBlankEntry(text(box)) && !validateNumber(box)) {
            return false;
        }
    }
    return true;
}

void SongBoxes::write(RecordSet& set) const {
    writeSongBoxes(set, boxes_, loop_, locale_, dialogs_);
}

}  // namespace vandrelo
