#pragma once

#include "components/user_dialogs.h"

class QWidget;

namespace vandrelo {

// The dialogs of the desktop: QMessageBox and Qt's file, colour, font and folder dialogs, shown
// over the active window.
class QtUserDialogs final : public UserDialogs {
public:
    MessageAnswer message(const MessageRequest& request) override;
    QStringList openFiles(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    std::optional<std::int32_t> chooseColor(std::int32_t initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    QString chooseFolder(const QString& title, const QString& start) override;
    void beep() override;
};

// Turns filter pairs "Description|pattern|…" into Qt's "Description (pattern);;…".
QString qtNameFilters(const QString& pairs);

}  // namespace vandrelo
