/*
 * Shows the desktop's message box and Qt's file, colour, font and folder dialogs over the active
 * window. Each call turns a request into Qt settings and the dialog's answer back into the
 * program's values. Message boxes map each MessageAnswer to a Qt standard button and back again.
 * File dialogs take the program's "Description|pattern" filters through qtNameFilters. Every
 * dialog runs modally, and a cancel comes back as the empty text, an empty list or no value.
 */
#include "components/ui/qt_user_dialogs.h"

#include "common/ui/color_resolver.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vandrelo {

namespace {

// The window active at the call, possibly none; each dialog is parented to it so that it appears
// over it.
QWidget* owner() {
    return QApplication::activeWindow();
}

QMessageBox::StandardButton standardButton(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Ok:
            return QMessageBox::Ok;
        case MessageAnswer::Cancel:
            return QMessageBox::Cancel;
        case MessageAnswer::Abort:
            return QMessageBox::Abort;
        case MessageAnswer::Retry:
            return QMessageBox::Retry;
        case MessageAnswer::Ignore:
            return QMessageBox::Ignore;
        case MessageAnswer::Yes:
            return QMessageBox::Yes;
        case MessageAnswer::No:
            return QMessageBox::No;
    }
    // Reached only for a value outside the enumeration, since every enumerator returns above.
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// Parts are taken two at a time, and a trailing description without a pattern is dropped. For
// example, "Testi|*.txt;*.rtf|Tutti|*.*" gives "Testi (*.txt *.rtf);;Tutti (*.*)".
QString qtNameFilters(const QString& pairs) {
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        // Qt separates the patterns of one filter with spaces, not semicolons.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already shows its patterns in parentheses is used as it stands, and
        // its pattern part is not added.
        if (description.contains(QLatin1Char('('))) {
            filters << description;
        } else {
            filters << QStringLiteral("%1 (%2)").arg(description, patterns);
        }
    }
    return filters.join(QStringLiteral(";;"));
}

MessageAnswer QtUserDialogs::message(const MessageRequest& request) {
    QMessageBox box(owner());
    box.setIcon(boxIcon(request.icon));
    box.setWindowTitle(request.title);
    QString shown = request.text;
    // Request text joins its lines with CR LF; the box is given plain LF line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(shown);
    const QList<MessageAnswer> answers = answersOf(request.buttons);
    QMessageBox::StandardButtons buttons;
    for (MessageAnswer answer : answers) {
        buttons |= standardButton(answer);
    }
    box.setStandardButtons(buttons);
    // An index outside the button set falls back to the first button, so defaultButton 2 on YesNo
    // selects Yes.
    const int index = request.defaultButton >= 0 && request.defaultButton < answers.size()
                          ? request.defaultButton
                          : 0;
    box.setDefaultButton(standardButton(answers.at(index)));
    box.exec();
    // The pressed Qt button is mapped back to the set's answer; this relies on each answer of a
    // set having its own Qt button.
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (MessageAnswer answer : answers) {
        if (standardButton(answer) == clicked) {
            return answer;
        }
    }
    // Closed without a button (Esc on a box without a cancel button): the default answer.
    return answers.at(index);
}

QStringList QtUserDialogs::openFiles(const FileDialogRequest& request) {
    QFileDialog dialog(owner(), request.title, request.folder, qtNameFilters(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultSuffix);
    }
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

QString QtUserDialogs::saveFile(const FileDialogRequest& request) {
    QFileDialog dialog(owner(), request.title, request.folder, qtNameFilters(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The programs ask their own question before replacing a file (the editor's "Salva con
    // nome" does): the dialog asking as well would put two questions in a row.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultSuffix);
    }
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
    // A cancelled dialog, or an accepted one with no selection, gives the empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

std::optional<std::int32_t> QtUserDialogs::chooseColor(std::int32_t initial) {
    // The Windows colour value is converted through WinColor with the application palette, and the
    // chosen colour is converted back with fromQColor.
    const QColor start = toQColor(WinColor(initial), QApplication::palette());
    const QColor chosen = QColorDialog::getColor(start, owner());
    // QColorDialog::getColor returns an invalid colour when the user cancels.
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return fromQColor(chosen).value();
}

std::optional<FontChoice> QtUserDialogs::chooseFont(const FontChoice& initial) {
    QFont start(initial.name);
    // A size of zero or below keeps the font's default point size.
    if (initial.size > 0.0) {
        start.setPointSizeF(initial.size);
    }
    start.setBold(initial.bold);
    start.setItalic(initial.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, owner());
    // ok stays false when the dialog is cancelled.
    if (!ok) {
        return std::nullopt;
    }
    return FontChoice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}

QString QtUserDialogs::chooseFolder(const QString& title, const QString& start) {
    // getExistingDirectory returns the empty text when cancelled.
    return QFileDialog::getExistingDirectory(owner(), title, start);
}

void QtUserDialogs::beep() {
    QApplication::beep();
}

}  // namespace vandrelo
