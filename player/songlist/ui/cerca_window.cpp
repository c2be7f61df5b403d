/*
 * Builds the non-modal search dialog, with a text box and two buttons placed in twips, and hands
 * the typed text to the callback given at construction when "Cerca" is clicked. Each open() clears
 * the box, centres the window and shows it. The click handler hides the window before it calls
 * back.
 */
#include "player/songlist/ui/cerca_window.h"

#include "common/ui/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace vandrelo {

CercaWindow::CercaWindow(std::function<void(const QString&)> onSearch, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::Tool),
      onSearch_(std::move(onSearch)) {
    setObjectName(QStringLiteral("Cerca"));
    setWindowTitle(QStringLiteral("Cerca"));
    setModal(false);
    auto* label = new QLabel(QStringLiteral("Cerca:"), this);
    label->setGeometry(twipsRect(120, 180, 700, 255));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("txtCerca"));
    text_->setGeometry(twipsRect(840, 120, 3000, 315));
    auto* search = new QPushButton(QStringLiteral("Cerca"), this);
    search->setObjectName(QStringLiteral("cmdCerca"));
    search->setGeometry(twipsRect(840, 600, 1300, 375));
    // As the default button, "Cerca" is the one Enter in the text box presses. With autoDefault
    // off, "Annulla" never takes that role, even when it has focus.
    search->setDefault(true);
    search->setAutoDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(twipsRect(2540, 600, 1300, 375));
    cancel->setAutoDefault(false);
    setFixedSize(twips(4080), twips(1140));
    connect(search, &QPushButton::clicked, this, [this] {
        // The text is read before the window hides, and the window hides before the callback, so
        // the search runs with the window already out of the way.
        const QString typed = text_->text();  // as typed, not trimmed
        hide();
        onSearch_(typed);
    });
    // Esc on a dialog rejects it, as "Annulla" does.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CercaWindow::open() {
    text_->clear();
    // With no primary screen the window shows wherever it last was. Subtracting rect().center()
    // puts the window's own centre on the screen's centre.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    text_->setFocus();
}

}  // namespace vandrelo
