#pragma once

#include "editor/editing/editor_steps.h"
#include "editor/editing/editor_view.h"
#include "editor/editing/song_boxes.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vandrelo {

class Clock;
class Connection;
class UserDialogs;
struct EditorState;

// The editor's main window as procedures: the song list DatSongs and its grid, the edit boxes of
// the current song, and the commands on single songs (confirm, new song, a song from an MP3
// file, delete), the type-ahead of the grid and the checks of the page and tempo boxes. It also
// gives the window's shared steps, which the archive commands end with.
//
// The boxes' texts live here: the window forwards what the user types and shows what the
// procedures set.
class SongEditing : public EditorSteps {
public:
    SongEditing(EditorState& state, Connection& datSongs, UserDialogs& dialogs, const Clock& clock,
                EditorView& view, QLocale locale = QLocale());

    // EditorSteps
    void showSongCount() override;
    void showArchiveName() override;
    void aggiornaDBG() override;
    void beginNewSong() override;

    // The window became active again, coming from another window of the editor.
    void activate();

    // The layout of the song list's columns for the fields DatSongs returns.
    static QList<GridColumn> columnLayout(const QStringList& fields);

    // The row change: fills the boxes from the current row of DatSongs.
    void rowColChange();
    // The user moved the grid's current cell to a row (click, arrow keys).
    void gridMoved(int row);

    // cmdConferma "Inserisci dati modificati".
    void cmdConferma();
    // CmdNew "Nuovo Brano" and the menu entry "Nuovo brano".
    void cmdNew();
    // Importa "Importa da MP3" and the menu entry of the same name.
    void importaMp3();
    // CmdDel "Elimina Brano" (the button lays the grid out afterwards, the menu entry does not).
    void cmdDel() { elimina(true); }
    void eliminaMenu() { elimina(false); }

    // The boxes, as typed by the user.
    void boxEdited(EditBox box, const QString& text) { boxes_.edited(box, text); }
    void loopClicked(bool ticked) { boxes_.loopClicked(ticked); }
    const QString& boxText(EditBox box) const { return boxes_.text(box); }
    bool loopTicked() const { return boxes_.loopTicked(); }

    // The focus left the page or tempo box for another control of the window: its check is due
    // before anything else happens in the window.
    void numericBoxLeft(EditBox box) { boxes_.numericBoxLeft(box); }
    // Runs a check that is due. False when it refused the box: the message was shown and the
    // focus is back in the box, and what the user was doing must not go on.
    bool validatePending() { return boxes_.validatePending(); }

    // The grid's focus switches the window's key preview; a key it previews.
    void gridGotFocus() { keyPreview_ = true; }
    void gridLostFocus() { keyPreview_ = false; }
    bool keyPreview() const { return keyPreview_; }
    void gridKeyDown(int keyCode);

    // The logo, the menu entries "Importa" and "Gestione scalette".
    void picture1() { view_.showAbout(); }
    void importax() { view_.showImportWindow(); }
    void scalette();

    // The quit question; true when the user answered Yes.
    bool confirmQuit();
    // Esci and the menu entry "Esci": the question, then the end of the program.
    void esci();

    // Refreshes DatSongs (the current row becomes the first), recounts, and moves to the first
    // title at or after `title`; also how the import puts the list back after a merge.
    void refreshAndFind(const QString& title);

private:
    void elimina(bool fromButton);
    void tell(const QString& message);

    EditorState& state_;
    Connection& datSongs_;
    UserDialogs& dialogs_;
    const Clock& clock_;
    EditorView& view_;
    QLocale locale_;

    // A change of Groove 1 ticks Loop, as any change of it does; the page box of no song shows 0.
    SongBoxes boxes_;
    bool keyPreview_ = false;
    QString typeAheadText_;
    std::optional<float> typeAheadTime_;
    QObject watcher_;  // keeps the connections to DatSongs' signals
};

}  // namespace vandrelo
