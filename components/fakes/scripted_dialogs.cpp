/*
 * Each dialog records its request first, so cancelled calls are recorded too, and then takes its
 * answer from the front of its own queue.
 */
#include "components/fakes/scripted_dialogs.h"

namespace vandrelo {

void ScriptedDialogs::clear() {
    messages_.clear();
    fileDialogs_.clear();
    folderTitles_.clear();
    // Only what was recorded is reset; answers already queued, and the step run while a message is
    // open, stay in place.
    beeps_ = colorDialogs_ = fontDialogs_ = 0;
}

MessageAnswer ScriptedDialogs::message(const MessageRequest& request) {
    messages_ << request;
    if (whileMessageOpen_) {
        whileMessageOpen_();
    }
    const QList<MessageAnswer> possible = answersOf(request.buttons);
    if (!answers_.empty()) {
        const MessageAnswer answer = answers_.front();
        answers_.pop_front();
        // A scripted answer is used up even when the box has no such button. The box then falls
        // through to its default, so later answers are not shifted.
        if (possible.contains(answer)) {
            return answer;
        }
    }
    // A default index outside the buttons picks the first: with three possible answers and
    // defaultButton 5, index 0 is used.
    const int index = request.defaultButton >= 0 && request.defaultButton < possible.size()
                          ? request.defaultButton
                          : 0;
    return possible.at(index);
}

QStringList ScriptedDialogs::openFiles(const FileDialogRequest& request) {
    fileDialogs_ << request;
    if (files_.empty()) {
        return {};
    }
    QStringList chosen = files_.front();
    files_.pop_front();
    return chosen;
}

QString ScriptedDialogs::saveFile(const FileDialogRequest& request) {
    // Save shares the open-file queue and its record, and takes the first path of the next
    // scripted list.
    const QStringList chosen = openFiles(request);
    return chosen.isEmpty() ? QString() : chosen.front();
}

std::optional<std::int32_t> ScriptedDialogs::chooseColor(std::int32_t /*initial*/) {
    ++colorDialogs_;
    if (colors_.empty()) {
        return std::nullopt;
    }
    const auto chosen = colors_.front();
    colors_.pop_front();
    return chosen;
}

std::optional<FontChoice> ScriptedDialogs::chooseFont(const FontChoice& /*initial*/) {
    ++fontDialogs_;
    if (fonts_.empty()) {
        return std::nullopt;
    }
    const auto chosen = fonts_.front();
    fonts_.pop_front();
    return chosen;
}

QString ScriptedDialogs::chooseFolder(const QString& title, const QString& /*start*/) {
    folderTitles_ << title;
    if (folders_.empty()) {
        return {};
    }
    const QString chosen = folders_.front();
    folders_.pop_front();
    return chosen;
}

}  // namespace vandrelo
