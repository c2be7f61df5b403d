#pragma once

#include "components/user_dialogs.h"

#include <QList>
#include <deque>
#include <functional>

namespace vandrelo {

// Dialogs that answer from a script and record every call with its exact texts. A message box
// with no scripted answer left is answered with its default button, as pressing Enter would.
// A file, colour, font or folder dialog with no scripted answer is cancelled.
class ScriptedDialogs final : public UserDialogs {
public:
    // What happens while a message box is open, before it is answered: a real one runs the event
    // loop until it is closed, and the timers with it (a test advances virtual time here).
    void whileMessageOpen(std::function<void()> step) { whileMessageOpen_ = std::move(step); }
    void answerNext(MessageAnswer answer) { answers_.push_back(answer); }
    void chooseFilesNext(const QStringList& paths) { files_.push_back(paths); }
    void chooseFileNext(const QString& path) { files_.push_back(QStringList{path}); }
    void chooseColorNext(std::optional<std::int32_t> color) { colors_.push_back(color); }
    void chooseFontNext(std::optional<FontChoice> font) { fonts_.push_back(font); }
    void chooseFolderNext(const QString& folder) { folders_.push_back(folder); }

    const QList<MessageRequest>& messages() const { return messages_; }
    const QList<FileDialogRequest>& fileDialogs() const { return fileDialogs_; }
    int beeps() const { return beeps_; }
    int colorDialogs() const { return colorDialogs_; }
    int fontDialogs() const { return fontDialogs_; }
    const QStringList& folderDialogTitles() const { return folderTitles_; }
    void clear();

    MessageAnswer message(const MessageRequest& request) override;
    QStringList openFiles(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    std::optional<std::int32_t> chooseColor(std::int32_t initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    QString chooseFolder(const QString& title, const QString& start) override;
    void beep() override { ++beeps_; }

private:
    std::function<void()> whileMessageOpen_;
    std::deque<MessageAnswer> answers_;
    std::deque<QStringList> files_;
    std::deque<std::optional<std::int32_t>> colors_;
    std::deque<std::optional<FontChoice>> fonts_;
    std::deque<QString> folders_;

    QList<MessageRequest> messages_;
    QList<FileDialogRequest> fileDialogs_;
    QStringList folderTitles_;
    int beeps_ = 0;
    int colorDialogs_ = 0;
    int fontDialogs_ = 0;
};

}  // namespace vandrelo
