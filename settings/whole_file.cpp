#include "settings/whole_file.h"

#include <QSaveFile>

namespace vandrelo {

bool saveWhole(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A short content waits in QSaveFile's buffer, and commit() does not notice that writing it
    // out failed (a full disk): it would put an empty file in place of the old one. The buffer is
    // written out first, and without commit() the temporary file is discarded.
    return file.write(content) == content.size() && file.flush() && file.commit();
}

}  // namespace vandrelo
