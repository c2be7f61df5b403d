#pragma once

#include "common/ui/clickable_label.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace vandrelo::testing {

// The commands of a window that nothing answers: its menu items and buttons (and clickable
// pictures) whose signals reach no receiver but the menus that show them. It takes those
// connections away to find out, so it is meant for a window made for this look only.
inline QStringList deadCommands(QWidget* window) {
    const auto designed = [](const QObject* object) {
        return !object->objectName().isEmpty() &&
               !object->objectName().startsWith(QLatin1String("qt_"));
    };
    QStringList dead;
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->isSeparator() || action->menu() != nullptr || !designed(action)) {
            continue;
        }
        for (QObject* shownBy : action->associatedObjects()) {
            QObject::disconnect(action, nullptr, shownBy, nullptr);
        }
        const bool triggered = QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        const bool toggled = QObject::disconnect(action, &QAction::toggled, nullptr, nullptr);
        if (!triggered && !toggled) {
            dead << action->objectName();
        }
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!designed(button)) {
            continue;
        }
        // A button works on its click, or while held (pressed, released), or by its state.
        const bool clicked =
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        const bool pressed =
            QObject::disconnect(button, &QAbstractButton::pressed, nullptr, nullptr);
        const bool released =
            QObject::disconnect(button, &QAbstractButton::released, nullptr, nullptr);
        const bool toggled =
            QObject::disconnect(button, &QAbstractButton::toggled, nullptr, nullptr);
        if (!clicked && !pressed && !released && !toggled) {
            dead << button->objectName();
        }
    }
    for (ClickableLabel* label : window->findChildren<ClickableLabel*>()) {
        if (designed(label) &&
            !QObject::disconnect(label, &ClickableLabel::clicked, nullptr, nullptr)) {
            dead << label->objectName();
        }
    }
    dead.sort();
    return dead;
}

}  // namespace vandrelo::testing
