#pragma once

#include "components/tag_reader.h"

#include <QMap>

namespace vandrelo {

// Tags from a table the test fills; a file not in the table cannot be read.
class FakeTagReader final : public TagReader {
public:
    void setTags(const QString& path, const QString& title, const QString& artist) {
        tags_.insert(path, {title, artist});
    }
    bool analyse(const QString& path) override {
        analysed_ << path;
        const auto found = tags_.find(path);
        if (found == tags_.end()) {
            current_ = {};
            return false;
        }
        current_ = *found;
        return true;
    }
    QString title() const override { return current_.first; }
    QString artist() const override { return current_.second; }
    const QStringList& analysed() const { return analysed_; }

private:
    QMap<QString, std::pair<QString, QString>> tags_;
    std::pair<QString, QString> current_;
    QStringList analysed_;
};

}  // namespace vandrelo
