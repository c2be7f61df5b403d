#include "common/paths.h"

namespace vandrelo {

QString joinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) {
        return folder + name;  // the root folder "/" is the one program folder that ends with it
    }
    return folder + QLatin1Char('/') + name;
}

QString fileNamePart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

}  // namespace vandrelo
