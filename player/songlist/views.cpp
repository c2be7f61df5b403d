/*
 * Holds the fixed table of the seven view list entries and finds an entry by its exact text. The
 * table is a function-local static, built on first use and kept for the program's life, so a
 * pointer from findSongView stays valid.
 */
#include "player/songlist/views.h"

namespace vandrelo {

const QList<SongView>& songViews() {
    // The texts keep their leading space and inner double spaces, and matching compares them as
    // stored. The five Scaletta entries are the setlists.
    static const QList<SongView> views = {
        {QStringLiteral(" Alfabetica Tit [F8]"), QStringLiteral("ListaTitoli"), false},
        {QStringLiteral(" Alfabetica Aut [F7]"), QStringLiteral("ListaAutore"), false},
        {QStringLiteral(" Scaletta 1  [F1]"), QStringLiteral("Scaletta1"), true},
        {QStringLiteral(" Scaletta 2  [F2]"), QStringLiteral("Scaletta2"), true},
        {QStringLiteral(" Scaletta 3  [F3]"), QStringLiteral("Scaletta3"), true},
        {QStringLiteral(" Scaletta 4  [F4]"), QStringLiteral("Scaletta4"), true},
        {QStringLiteral(" Scaletta 5  [F5]"), QStringLiteral("Scaletta5"), true},
    };
    return views;
}

const SongView* findSongView(const QString& text) {
    for (const SongView& view : songViews()) {
        if (view.text == text) {
            return &view;
        }
    }
    return nullptr;
}

}  // namespace vandrelo
