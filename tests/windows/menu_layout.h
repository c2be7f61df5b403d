/*
 * Helpers that turn a menu bar and its menus into lists of strings, so that a whole layout can be
 * compared in one expectation.
 */
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

namespace vandrelo::testing {

// A menu as "objectName:caption" entries, "-" for separators and "[name:caption]" for submenus.
inline QStringList menuLayout(const QMenu* menu) {
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            entries << QStringLiteral("-");
        } else if (action->menu() != nullptr) {
            // A submenu is one entry, with the submenu's object name and its action's caption; its
            // own entries are not listed.
            entries << QStringLiteral("[%1:%2]").arg(action->menu()->objectName(), action->text());
        } else {
            entries << QStringLiteral("%1:%2").arg(action->objectName(), action->text());
        }
    }
    return entries;
}

inline QStringList menuBarTitles(const QMenuBar* bar) {
    QStringList titles;
    for (const QAction* action : bar->actions()) {
        titles << action->text();
    }
    return titles;
}

// The first title that matches exactly wins; the result is null when none matches or when the
// matching action has no menu.
inline const QMenu* menuTitled(const QMenuBar* bar, const QString& title) {
    for (const QAction* action : bar->actions()) {
        if (action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

}  // namespace vandrelo::testing
