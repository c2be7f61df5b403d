#include "player/songlist/song_list.h"

#include "archive/archive_error.h"
#include "common/text_rules.h"
#include "player/songlist/views.h"

namespace vandrelo {

namespace {

// Optional fields in the order of their flags, and fields with a stored width in theirs.
const QStringList kOptionalFields{"Pagina",  "Capotasto", "BPM",   "Loop",
                                  "Groove1", "Groove2",   "Autore"};
const QStringList kWidthFields{"Titoli", "Pagina",  "Capotasto", "BPM",
                               "Loop",   "Groove1", "Groove2",   "Autore"};
const QStringList kHiddenFields{"Sca1", "Sca2", "Sca3", "Sca4", "Sca5", "Temp"};

int indexIn(const QStringList& list, const QString& field) {
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(field, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

}  // namespace

SongList::SongList(SettingsRecord& settings, PlayerValues& values, SongListView& view)
    : settings_(settings), values_(values), view_(view) {}

void SongList::fillViews() {
    QStringList entries;
    for (const SongView& songView : songViews()) {
        entries << songView.text;
    }
    view_.setViewEntries(entries);
}

void SongList::selectView(int index) {
    const QList<SongView>& views = songViews();
    if (index < 0 || index >= views.size()) {
        return;
    }
    view_.showViewEntry(index);
    viewSwitch(views.at(index).text);
}

void SongList::viewSwitch(const QString& text) {
    if (const SongView* songView = findSongView(text)) {
        viewText_ = text;
        data1_.setRecordSource(songView->recordSource);
        aggiornaDBG();
        if (songView->isSetlist) {
            view_.setTappoVisible(true);
        } else if (!isBlank(values_.archivePath)) {
            view_.setTappoVisible(false);
        }
    }
    view_.focusList();
}

QList<ColumnLayout> SongList::columnLayout(const QStringList& fields) const {
    QList<ColumnLayout> layout;
    for (const QString& field : fields) {
        ColumnLayout column{field, true, std::nullopt};
        const int optional = indexIn(kOptionalFields, field);
        if (optional >= 0) {
            column.visible = settings_.columnShown.at(optional).isTrue();
        }
        if (indexIn(kHiddenFields, field) >= 0) {
            column.visible = false;
        }
        const int width = indexIn(kWidthFields, field);
        if (width >= 0) {
            column.width = settings_.columnWidth.at(width);
        }
        layout << column;
    }
    return layout;
}

void SongList::aggiornaDBG() {
    try {
        data1_.refresh();
    } catch (const ArchiveError&) {
        // the list keeps what the failed refresh left: an empty set
    }
    view_.applyColumns(Grid::List, columnLayout(data1_.recordSet().fieldNames()));
    view_.setSongCount(QStringLiteral("Songs: %1").arg(data1_.recordSet().count()));
}

void SongList::aggiornaDBG2() {
    try {
        data2_.refresh();
    } catch (const ArchiveError&) {
    }
    view_.applyColumns(Grid::Strip, columnLayout(data2_.recordSet().fieldNames()));
}

}  // namespace vandrelo
