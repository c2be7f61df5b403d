#pragma once

#include "archive/connection.h"
#include "player/core/player_values.h"
#include "player/songlist/song_list_view.h"
#include "settings/settings_record.h"

#include <QMap>
#include <QObject>

#include <functional>

namespace vandrelo {

class FileSystem;

// The song list and the prepared-song strip: their connections Data1 and Data2, the view list,
// the column layout of both grids, the row display, the filters and the search.
class SongList {
public:
    SongList(SettingsRecord& settings, PlayerValues& values, FileSystem& files, SongListView& view);

    Connection& data1() { return data1_; }
    Connection& data2() { return data2_; }

    // Tells the user what went wrong when a list cannot be read (a damaged working copy, a query
    // stopped by the store's limits). Without one the list just shows no rows.
    void setErrorReporter(std::function<void(const QString&)> report) {
        report_ = std::move(report);
    }

    // Makes the view list hold its seven entries, each once and in order.
    void fillViews();
    // Selects a view list entry as a click on it does: shows it and runs the view switch.
    void selectView(int index);
    // The view switch for the text the view list shows.
    void viewSwitch(const QString& text);
    // A view key: the view list shows the entry without its click; F7 and F8 hide Tappo always.
    void viewKey(int index);
    const QString& currentViewText() const { return viewText_; }

    // Re-reads Data1, lays out the columns of the list and updates the counter. Every step goes
    // on when one fails.
    void aggiornaDBG();
    // The same for Data2 and the strip, without the counter.
    void aggiornaDBG2();
    // The layout the flags and widths give for the fields of a record set.
    QList<ColumnLayout> columnLayout(const QStringList& fields) const;
    // The performer dragged a column border of the list: the widths it shows now, by field.
    void columnsResized(const QMap<QString, double>& widths);
    // Shows the current row of Data1 in the labels under the list.
    void rowDisplay();

    // Filters and search.
    void clickFilter(FilterButton button);
    FilterButton selectedFilter() const { return selected_; }
    void visualizzaloop();
    void visualizzamp3();
    void genreFilter(int index);
    void openSearch();
    // "Cerca" in the search window, with the text as typed.
    void cerca(const QString& text);
    void visualizzacerca();
    // The search statement for a text: the text is a bound pattern, never part of the SQL.
    static SqlStatement searchStatement(const QString& text);

    void focusList() { view_.focusList(); }

    // Type-ahead: a letter typed at `now` seconds since midnight.
    void typeAhead(QChar letter, float now);

private:
    void watchData1();
    // The field type-ahead searches in the view shown; empty where it does not work.
    QString typeAheadField() const;
    void report(const QString& message) const;
    // Marks the songs whose MP3 file lies in `folder`; throws ArchiveError.
    void markGenre(const QString& folder);

    SettingsRecord& settings_;
    PlayerValues& values_;
    FileSystem& files_;
    SongListView& view_;
    Connection data1_{QStringLiteral("Data1")};
    Connection data2_{QStringLiteral("Data2")};
    QString viewText_;
    FilterButton selected_ = FilterButton::VisTutto;
    QString typeAheadText_;
    float typeAheadTime_ = 0.0f;
    QObject watcher_;  // keeps the connections to Data1's signals
    std::function<void(const QString&)> report_;
};

}  // namespace vandrelo
