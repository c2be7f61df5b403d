#include "archive/text_key.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace vandrelo {

const QString& foldedLetters() {
    static const QString letters =
        QStringLiteral("àáâãäåÀÁÂÃÄÅèéêëÈÉÊËìíîïÌÍÎÏòóôõöøÒÓÔÕÖØùúûüÙÚÛÜçÇñÑýÿÝ");
    return letters;
}

const QString& foldedInto() {
    static const QString bases =
        QStringLiteral("aaaaaaaaaaaaeeeeeeeeiiiiiiiioooooooooooouuuuuuuuccnnyyy");
    return bases;
}

QString textKey(const QString& text) {
    const QString& letters = foldedLetters();
    const QString& bases = foldedInto();
    QString key = text;
    for (QChar& c : key) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z') {
            c = QChar(u + ('a' - 'A'));  // SQLite's lower() folds these and nothing else
        } else if (u >= 0xC0) {
            const qsizetype at = letters.indexOf(c);
            if (at >= 0) {
                c = bases.at(at);
            }
        }
    }
    return key;
}

int compareTextKeys(const QString& a, const QString& b) {
    const QByteArray x = textKey(a).toUtf8();
    const QByteArray y = textKey(b).toUtf8();
    const int common = std::memcmp(x.constData(), y.constData(),
                                   static_cast<size_t>(std::min(x.size(), y.size())));
    if (common != 0) {
        return common;
    }
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

}  // namespace vandrelo
