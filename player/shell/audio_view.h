#pragma once

#include "common/win_color.h"
#include "player/playback/playback_view.h"
#include "player/songlist/archive_opening.h"
#include "player/songlist/song_list_view.h"
#include "settings/settings_record.h"

namespace vandrelo {

// What the player's procedures show in its main window, beyond the song list.
class AudioView : public SongListView, public ArchiveOpening::View, public PlaybackView {
public:
    virtual void setMainWindowVisible(bool visible) = 0;
    virtual void setFadeDurata(const QString& caption) = 0;
    // The caption of the genre filter button Filtro(i) and of the menu entry Filtrone(i).
    virtual void setFilterButtonCaption(int index, const QString& caption) = 0;
    virtual void setFilterMenuCaption(int index, const QString& caption) = 0;
    // Fonts and colours of both grids.
    virtual void setGridLook(const SettingsRecord& settings) = 0;
    // Makes the settings dialog's window, without showing it.
    virtual void ensureSettingsWindow() = 0;
    // Ends the program at once, without any closing step of any window.
    virtual void endProgram() = 0;
    // The About window Info, not modal.
    virtual void showAbout() = 0;
};

}  // namespace vandrelo
