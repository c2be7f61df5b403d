#pragma once

#include <QList>
#include <QString>

namespace vandrelo {

// One entry of the view list: its text, as shown and as matched (exactly, letter case included),
// and the stored query it shows.
struct SongView {
    QString text;
    QString recordSource;
    bool isSetlist = false;
};

// The seven views, in the order of the view list.
const QList<SongView>& songViews();

// The view whose text is exactly `text`, or nullptr.
const SongView* findSongView(const QString& text);

}  // namespace vandrelo
