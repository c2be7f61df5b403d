#include "editor/import/archive_import.h"

#include "archive/archive_error.h"
#include "archive/archive_files.h"
#include "archive/jet/jet_reader.h"
#include "archive/jet_conversion.h"
#include "archive/song.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "components/files.h"
#include "components/user_dialogs.h"
#include "editor/editing/editor.h"
#include "editor/editing/program_info.h"
#include "editor/import/import_view.h"
#include "editor/import/mp3_naming.h"

#include <exception>

namespace vandrelo {

namespace {

const QString kListSource = QStringLiteral("ListaTitoli");

// The dialog offers archives in any letter case, as the main window's does, and the databases of
// the first releases, which are converted.
const QString kImportFilter = QStringLiteral(
    "Music Vandrelo (*.[vV][dD][rR])|*.[vV][dD][rR]|DataBase (*.[mM][dD][bB])|*.[mM][dD][bB]");

// The design's column table of the import list (widths in twips); Temp is hidden and keeps its
// width, other columns keep the grid's defaults.
const ColumnRule kColumns[] = {
    {song_field::kTitoli, true, 2500},   {song_field::kPagina, true, 400},
    {song_field::kCapotasto, true, 400}, {song_field::kBpm, true, 400},
    {song_field::kGroove1, true, 2500},  {song_field::kGroove2, true, 1200},
    {song_field::kLoop, true, 400},      {song_field::kAutore, true, 1800},
    {song_field::kNote, true, 400},      {song_field::kTemp, false, std::nullopt},
};

WorkingCopy importCopyOf(Editor& editor) {
    const WorkingCopy* working = editor.workingCopy();
    WorkingCopy copy(editor.devices().files, working->templatePath(), working->folder(),
                     archive_file::kImportCopy);
    copy.setConverter(
        [templatePath = working->templatePath()](const QString& from, const QString& to) {
            convertJetArchive(JetReader(), from, templatePath, to);
        });
    return copy;
}

}  // namespace

ArchiveImport::ArchiveImport(Editor& editor, TagReader& tags, ImportView& view, QLocale locale)
    : editor_(editor),
      view_(view),
      locale_(std::move(locale)),
      importCopy_(importCopyOf(editor)),
      mp3Drop_(datImport_, editor.devices().files, tags, editor.devices().dialogs, view),
      merge_(datImport_, editor.datSongs(), editor.editing(), editor.devices().dialogs, view),
      boxes_(view, editor.devices().dialogs, locale_, SongBoxRules{false, QString()}) {
    datImport_.setRecordSource(kListSource);
    // The grid raises its row change whenever the list moves, by the user, a search or a
    // refresh: the record set's moves stand for all of them.
    followRowChanges(datImport_, watcher_, [this] { rowColChange(); });
}

void ArchiveImport::tell(const QString& text) {
    editor_.devices().dialogs.message(
        {text, editor_info::kTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
}

void ArchiveImport::showSongCount() {
    view_.setSongCountCaption(QStringLiteral("Canzoni: ") +
                              signedNumberText(datImport_.recordSet().count()));
}

// --- load, layout ---

bool ArchiveImport::load() {
    importFile_.clear();
    try {
        importCopy_.copyTemplate();
    } catch (const ArchiveError& error) {
        tell(error.message());
        return false;
    }
    datImport_.setDatabase(importCopy_.path());
    try {
        datImport_.refresh();
    } catch (const ArchiveError& error) {
        tell(error.message());
        return false;
    }
    return true;
}

QList<GridColumn> ArchiveImport::columnLayout(const QStringList& fields) {
    return vandrelo::columnLayout(fields, kColumns);
}

void ArchiveImport::riordina() {
    view_.applyColumns(columnLayout(datImport_.recordSet().fieldNames()));
    view_.focusGrid();
}

// --- Importa Archivio ---

void ArchiveImport::importa() {
    FileDialogRequest request;
    request.defaultSuffix = archive_file::kExtension;
    request.filter = kImportFilter;
    // A cancelled dialog gives the empty text: nothing is imported, and the corrections made in
    // the list are kept.
    importFile_ = editor_.devices().dialogs.openFile(request);
    if (importFile_.isEmpty() || !editor_.devices().files.exists(importFile_)) {
        return;
    }
    // Checked, and converted when of the older format, beside the import copy while the list
    // still shows it: a file that is no archive is refused before anything is replaced.
    QString failure;
    QString staged;
    try {
        staged = importCopy_.stage(importFile_);
    } catch (const ArchiveError& error) {
        failure = error.message();
    } catch (const std::exception&) {
        failure = QStringLiteral("Impossibile leggere l'archivio %1.").arg(importFile_);
    }
    if (!failure.isEmpty()) {
        tell(failure + QStringLiteral("\r\nL'elenco da importare resta com'era."));
        return;
    }
    try {
        importCopy_.release({&datImport_});
        importCopy_.copyStaged(staged);
    } catch (const ArchiveError& error) {
        failure = error.message();
    } catch (const std::exception&) {
        failure = QStringLiteral("Impossibile copiare l'archivio %1.").arg(importFile_);
    }
    importCopy_.discardStaged(staged);  // when the release itself failed
    // Back on the import copy in every case: after a failure it holds what it held before.
    try {
        importCopy_.reopen({&datImport_});
        datImport_.recordSet().moveFirst();
    } catch (const ArchiveError& error) {
        failure = failure.isEmpty() ? error.message() : failure;
    }
    showSongCount();
    if (failure.isEmpty()) {
        view_.setFileCaption(QStringLiteral("File Archivio: ") + fileNamePart(importFile_));
    } else {
        tell(failure);
    }
    riordina();
}

// --- the row change and the boxes ---

void ArchiveImport::rowColChange() {
    boxes_.showRow(datImport_.recordSet());
}

void ArchiveImport::gridMoved(int row) {
    if (moveGridRow(datImport_.recordSet(), row)) {
        rowColChange();
    }
}

void ArchiveImport::titAut() {
    // Nothing is stored until the confirmation.
    const QString title = boxText(EditBox::Titolo);
    boxes_.set(EditBox::Titolo, boxText(EditBox::Autore));
    boxes_.set(EditBox::Autore, title);
}

// --- confirmation, deletion ---

void ArchiveImport::refreshAndFind(const QString& title) {
    vandrelo::refreshAndFind(
        datImport_, title, [this](const QString& text) { tell(text); },
        [this] { showSongCount(); });
}

void ArchiveImport::cmdConferma() {
    RecordSet& set = datImport_.recordSet();
    // A page the store could not take as a number is refused here, as in the main window.
    if (!set.hasCurrentRow() || !boxes_.numbersAccepted()) {
        return;
    }
    const QString searchTitle = trimBlanks(boxText(EditBox::Titolo));
    try {
        set.beginEdit();
        boxes_.write(set);
        set.save();
    } catch (const ArchiveError& error) {
        set.cancelEdit();  // the boxes keep what the user typed
        tell(error.message());
        return;
    }
    refreshAndFind(searchTitle);
    riordina();
}

void ArchiveImport::cmdDel() {
    RecordSet& set = datImport_.recordSet();
    if (!set.hasCurrentRow()) {
        editor_.devices().dialogs.beep();  // no song shown: nothing to delete
        return;
    }
    const QString searchTitle = trimBlanks(boxText(EditBox::Titolo));
    const QVariant title = set.value(set.position(), set.fieldIndex(song_field::kTitoli));
    if (!confirmDeletion(editor_.devices().dialogs, title.toString())) {
        return;
    }
    try {
        set.deleteRow();
    } catch (const ArchiveError& error) {
        tell(error.message());
        return;
    }
    refreshAndFind(searchTitle);
    riordina();
}

// --- MP3 files, merge ---

void ArchiveImport::drop(const QStringList& paths) {
    mp3Drop_.drop(paths, mp3NameOptions(editor_.state()));
    // The list is not refreshed: the new songs show at its end until the next refresh.
    showSongCount();
}

void ArchiveImport::pictImport() {
    view_.showMp3Options();
}

void ArchiveImport::unisci() {
    merge_.unisci(doppioni_);
}

}  // namespace vandrelo
