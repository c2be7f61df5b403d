#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vandrelo {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };

// The button sets of a message box, in the order their buttons are shown.
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

enum class MessageAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageRequest {
    QString text;   // lines joined by CR LF
    QString title;  // the program's title when the caller gives none
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    int defaultButton = 0;  // 0-based index into the button set

    bool operator==(const MessageRequest&) const = default;
};

// The answers of a button set, in order.
QList<MessageAnswer> answersOf(MessageButtons buttons);

struct FileDialogRequest {
    QString title;
    // Filter pairs in the form "Description|pattern|Description|pattern".
    QString filter;
    QString defaultSuffix;  // without the dot
    QString folder;
    QString fileName;
    bool multiple = false;

    bool operator==(const FileDialogRequest&) const = default;
};

struct FontChoice {
    QString name;
    double size = 0.0;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontChoice&) const = default;
};

// Message boxes and the common dialogs, all modal to the caller. Cancelling a dialog gives the
// empty text, an empty list or no value.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual MessageAnswer message(const MessageRequest& request) = 0;
    virtual QStringList openFiles(const FileDialogRequest& request) = 0;
    virtual QString saveFile(const FileDialogRequest& request) = 0;
    // Colours are Windows colour values (see WinColor).
    virtual std::optional<std::int32_t> chooseColor(std::int32_t initial) = 0;
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
    virtual QString chooseFolder(const QString& title, const QString& start) = 0;
    virtual void beep() = 0;

    QString openFile(const FileDialogRequest& request) {
        const QStringList chosen = openFiles(request);
        return chosen.isEmpty() ? QString() : chosen.front();
    }
};

}  // namespace vandrelo
