#pragma once

#include "archive/connection.h"
#include "archive/working_copy.h"
#include "editor/editing/song_boxes.h"
#include "editor/import/archive_merge.h"
#include "editor/import/mp3_drop.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vandrelo {

class Editor;
class ImportView;
class TagReader;

// The import window FrmImporta as procedures: the import list DatImport on its private copy
// "importa.vdr" (made from the template as the editor's working copy is), "Importa Archivio",
// the boxes of the current imported song with its confirmation, deletion and "Tit <--> Aut",
// MP3 files dropped on PictImport, and the merge "Unisci" into the archive being edited. Nothing
// done here changes the file that was imported; the merge writes only into the working copy.
//
// The boxes' texts and the state of "Evita doppioni" live here: the window forwards what the
// user does and shows what the procedures set.
class ArchiveImport {
public:
    // The editor must have been loaded (its working folder is known).
    ArchiveImport(Editor& editor, TagReader& tags, ImportView& view, QLocale locale = QLocale());

    Connection& datImport() { return datImport_; }
    WorkingCopy& importCopy() { return importCopy_; }
    // ImportFile: the archive last chosen with "Importa Archivio".
    const QString& importFile() const { return importFile_; }

    // The Load event: an empty ImportFile and an empty import list on a fresh import copy.
    // False when the copy could not be made (the user was told).
    bool load();
    // The activation event.
    void activate() { riordina(); }
    // Lays out the grid's columns and gives it the focus.
    void riordina();
    static QList<GridColumn> columnLayout(const QStringList& fields);

    // "Importa Archivio": an archive (any letter case of ".vdr"), or an older ".mdb" converted,
    // copied over the import copy. A file that is no archive is refused and the list stays.
    void importa();

    // The row change of DBGImport, and the user moving its current row.
    void rowColChange();
    void gridMoved(int row);

    // The boxes as typed by the user.
    void boxEdited(EditBox box, const QString& text) { boxes_.edited(box, text); }
    void loopClicked(bool ticked) { boxes_.loopClicked(ticked); }
    const QString& boxText(EditBox box) const { return boxes_.text(box); }
    bool loopTicked() const { return boxes_.loopTicked(); }
    // The focus left the page or tempo box: its check is due before anything else happens in the
    // window. validatePending() runs it; false when it refused the box (the message was shown and
    // the focus is back in it).
    void numericBoxLeft(EditBox box) { boxes_.numericBoxLeft(box); }
    bool validatePending() { return boxes_.validatePending(); }

    // "Tit <--> Aut", cmdConferma, CmdDel.
    void titAut();
    void cmdConferma();
    void cmdDel();

    // PictImport: a drag is offered as a copy when it carries file names; a drop adds the MP3s;
    // a click shows the MP3 options.
    static bool acceptsDrag(bool carriesFiles) { return carriesFiles; }
    void drop(const QStringList& paths);
    void pictImport();

    // "Evita doppioni" (ticked at start) and "Unisci".
    bool doppioni() const { return doppioni_; }
    void doppioniClicked(bool ticked) { doppioni_ = ticked; }
    void unisci();

private:
    void showSongCount();
    // Refreshes DatImport, recounts, and moves to the first title at or after `title`.
    void refreshAndFind(const QString& title);
    void tell(const QString& text);

    Editor& editor_;
    ImportView& view_;
    QLocale locale_;
    Connection datImport_{QStringLiteral("DatImport")};
    WorkingCopy importCopy_;
    Mp3Drop mp3Drop_;
    ArchiveMerge merge_;
    QString importFile_;
    // Unlike the main window, Groove 1 leaves Loop alone and the page box of no song is empty.
    SongBoxes boxes_;
    bool doppioni_ = true;
    QObject watcher_;  // keeps the connections to DatImport's signals
};

}  // namespace vandrelo
