#pragma once

#include "archive/connection.h"
#include "editor/setlists/setlist_lists.h"
#include "editor/setlists/setlist_plan.h"
#include "editor/setlists/setlist_view.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vandrelo {

class UserDialogs;
struct EditorState;

// The setlist editor FrmScalette as procedures: the song list DtCanzoni (the songs offered for a
// setlist, SongBreTitN, or a filter), the setlist list DtScaletta (ScaBreN), both on the editor's
// working copy, and the commands that write the setlist's position field SetlistField.
//
// Every change is written to the working copy at once, each command's positions in one
// transaction (all or, on a failure, none of them, with a message), and every command ends by
// reading both lists again (AggiornaDBGScal).
class SetlistEditor {
public:
    SetlistEditor(EditorState& state, UserDialogs& dialogs, SetlistView& view, QString workingCopy);

    Connection& dtCanzoni() { return lists_.songs(); }
    Connection& dtScaletta() { return lists_.setlist(); }
    const Connection& dtCanzoni() const { return lists_.songs(); }
    const Connection& dtScaletta() const { return lists_.setlist(); }
    const QString& workingCopy() const { return lists_.workingCopy(); }

    // The window's Load event: both lists on the working copy, setlist 1 chosen, a new song
    // begun in the main window abandoned.
    void load();
    // The window became active: at its first showing, or coming back from another window.
    void activate();
    // Reads both lists again (which ends a filter) and shows their counts, keeping their current
    // rows. Each step that fails is skipped.
    void aggiornaDBGScal();

    // CmbScalette: the user chose item `index` ("ScaBre1" … "ScaBre5").
    void cmbScaletteClick(int index);
    int chosenSetlist() const { return chosen_; }  // 1 … 5
    // CmdIns "Aggiungi", CmdIns2 "Inserisci", CmdCanc "Elimina", CmdUp, CmdDown,
    // CmdRicalc "Ricalcola", Command1 "Nuova Scl", Refre "Refresh", Esci.
    void cmdIns();
    void cmdIns2();
    void cmdCanc();
    void cmdUp() { move(-1); }
    void cmdDown() { move(1); }
    void cmdRicalc();
    void command1();
    void refre() { aggiornaDBGScal(); }
    void esci();

    // A button of " Visualizza " clicked; it runs only when the button becomes selected.
    void filterClicked(SetlistFilter filter);
    SetlistFilter selectedFilter() const { return filter_; }
    // The SQL a filter shows in the song list.
    static QString filterSql(SetlistFilter filter);

    // Any key pressed in the window, before the control that has the focus: its virtual-key
    // code (letters 65–90, digits 48–57, keypad digits 96–105).
    void keyDown(int keyCode);

    // The user moved a grid's current row (click, arrow keys).
    void songGridMoved(int row);
    void setlistGridMoved(int row);

    // The position field the commands write: "Sca1" … "Sca5" for SetlistField; empty when it
    // names none.
    QString positionField() const;

private:
    // The rows to make current once the lists are read again.
    struct Targets {
        std::optional<qint64> songId;
        std::optional<int> songRow;
        std::optional<qint64> setlistId;
        std::optional<int> setlistRow;
    };
    Targets currentTargets() const;
    void aggiornaDBGScal(const Targets& targets);
    // False (and the lists read anew, with a message) when the file under the lists was replaced
    // since they were read: their rows are not those of the working copy.
    bool listsShowWorkingCopy();
    // The setlist's songs in the order shown; nothing (and a message) when the list cannot be
    // written through.
    std::optional<QList<SetlistRow>> setlistRows();
    std::optional<qint64> currentSong();
    // Writes a plan's positions and reads the lists again with its current row; a failure leaves
    // the lists and the file as they were, with a message.
    void apply(const SetlistPlan& plan);
    void move(int direction);
    void tell(const QString& text);

    EditorState& state_;
    UserDialogs& dialogs_;
    SetlistView& view_;
    SetlistLists lists_;
    int chosen_ = 1;
    SetlistFilter filter_ = SetlistFilter::None;
};

}  // namespace vandrelo
