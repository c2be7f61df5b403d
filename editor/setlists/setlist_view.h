#pragma once

#include <QString>
#include <QStringList>

namespace vandrelo {

// The three exclusive buttons of the frame " Visualizza ": FiltMp3 "Loop", FiltWav "MP3",
// FiltTutti "Tutti"; None while none has been chosen.
enum class SetlistFilter { None, FiltMp3, FiltWav, FiltTutti };

// What the setlist editor's procedures show in its window FrmScalette.
class SetlistView {
public:
    virtual ~SetlistView() = default;

    // CmbScalette: its items, and the item shown as chosen (without raising its click).
    virtual void setSetlistEntries(const QStringList& entries) = 0;
    virtual void showSetlistEntry(int index) = 0;
    // LblCanzoni, and the captions of the song grid DBGCanzoni and the setlist grid DBGScaletta.
    virtual void setTotalCaption(const QString& caption) = 0;
    virtual void setSongGridCaption(const QString& caption) = 0;
    virtual void setSetlistGridCaption(const QString& caption) = 0;
    // The width, in twips, of the setlist grid's column showing a field.
    virtual void setSetlistColumnWidth(const QString& field, int widthTwips) = 0;
    // The song list's rows changed in place (their positions): the grid shows them anew.
    virtual void songRowsChanged() = 0;
    // Hides the song grid's column with this index, also in the lists it shows later.
    virtual void hideSongColumn(int index) = 0;
    // Shows a filter button as the only selected one.
    virtual void showFilterSelection(SetlistFilter filter) = 0;
    virtual void focusSongGrid() = 0;
    // Closes the window, without a question.
    virtual void closeWindow() = 0;
};

}  // namespace vandrelo
