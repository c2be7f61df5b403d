#pragma once

// The player's song list and working copy as the player wires them, without a window: the two
// connections, the opening of an archive and the genre filter run through the player's own
// classes, on real files.

#include "archive/working_copy.h"
#include "bench/kill_folders.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/real/disk_files.h"
#include "player/core/player_values.h"
#include "player/songlist/archive_opening.h"
#include "player/songlist/song_list.h"
#include "settings/settings_record.h"

namespace killbench {

class QuietListView final : public vandrelo::SongListView {
public:
    void setViewEntries(const QStringList&) override {}
    void showViewEntry(int) override {}
    void setTappoVisible(bool) override {}
    void setSongCount(const QString&) override {}
    void applyColumns(vandrelo::Grid, const QList<vandrelo::ColumnLayout>&) override {}
    void focusList() override {}
    void setRowLabel(vandrelo::RowLabel, const QString&) override {}
    void showFilterSelection(vandrelo::FilterButton) override {}
    void showSearchWindow() override {}
};

class QuietOpeningView final : public vandrelo::ArchiveOpening::View {
public:
    void setCaption(const QString&) override {}
    void setTappoVisible(bool) override {}
};

struct PlayerLists {
    explicit PlayerLists(const Layout& layout)
        : workingCopy(files, layout.templatePath(), layout.program(),
                      vandrelo::archive_file::kPlayerWorkingCopy) {
        values.archiveFolder = layout.program();
        values.workFolder = layout.program();
        for (int i = 0; i < 2; ++i) {
            settings.mp3Folders.at(static_cast<size_t>(i)) =
                vandrelo::ProgramValue::text(layout.genre(i));
        }
        opening.setWorkingCopy(&workingCopy);
    }

    // What a start does: the template over the working copy, then the lists on it.
    void start() {
        workingCopy.copyTemplate();
        songList.data1().setDatabase(workingCopy.path());
        songList.data2().setDatabase(workingCopy.path());
        songList.fillViews();
        songList.selectView(0);
    }

    // The same replacement while the lists hold the working copy: released first, as every
    // replacement after the start is.
    void startOver() {
        const QList<vandrelo::Connection*> released =
            workingCopy.release({&songList.data1(), &songList.data2()});
        workingCopy.copyTemplate();
        workingCopy.reopen(released);
    }

    // Dropping the user's archive on the main window: checked, released, copied, reopened.
    // Returns the message the player showed, or an empty text.
    QString open(const QString& archive) {
        dialogs.clear();
        opening.drop({archive});
        return dialogs.messages().isEmpty() ? QString() : dialogs.messages().constLast().text;
    }

    vandrelo::DiskFiles files;
    vandrelo::ScriptedDialogs dialogs;
    vandrelo::SettingsRecord settings;
    vandrelo::PlayerValues values;
    QuietListView listView;
    vandrelo::SongList songList{settings, values, files, listView};
    vandrelo::WorkingCopy workingCopy;
    QuietOpeningView openingView;
    vandrelo::ArchiveOpening opening{songList, values, files, dialogs, openingView};
};

}  // namespace killbench
