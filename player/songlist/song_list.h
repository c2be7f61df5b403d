#pragma once

#include "archive/connection.h"
#include "player/core/player_values.h"
#include "player/songlist/song_list_view.h"
#include "settings/settings_record.h"

namespace vandrelo {

// The song list and the prepared-song strip: their connections Data1 and Data2, the view list,
// and the column layout of both grids.
class SongList {
public:
    SongList(SettingsRecord& settings, PlayerValues& values, SongListView& view);

    Connection& data1() { return data1_; }
    Connection& data2() { return data2_; }

    // Makes the view list hold its seven entries, each once and in order.
    void fillViews();
    // Selects a view list entry as a click on it does: shows it and runs the view switch.
    void selectView(int index);
    // The view switch for the text the view list shows.
    void viewSwitch(const QString& text);
    const QString& currentViewText() const { return viewText_; }

    // Re-reads Data1, lays out the columns of the list and updates the counter. Every step goes
    // on when one fails.
    void aggiornaDBG();
    // The same for Data2 and the strip, without the counter.
    void aggiornaDBG2();

    // The layout the flags and widths give for the fields of a record set.
    QList<ColumnLayout> columnLayout(const QStringList& fields) const;

private:
    SettingsRecord& settings_;
    PlayerValues& values_;
    SongListView& view_;
    Connection data1_{QStringLiteral("Data1")};
    Connection data2_{QStringLiteral("Data2")};
    QString viewText_;
};

}  // namespace vandrelo
