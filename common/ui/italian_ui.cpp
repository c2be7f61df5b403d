/*
 * Loads each listed Qt catalogue in Italian from Qt's own translations folder. A catalogue that is
 * found is installed with the application as its owner, and one that is missing is deleted at
 * once. Returns true when any catalogue loaded.
 */
#include "common/ui/italian_ui.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vandrelo {

bool installItalianTranslations(QCoreApplication& app) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool loaded = false;
    for (const char* catalogue : {"qtbase"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(italian, QString::fromLatin1(catalogue), QStringLiteral("_"),
                             folder)) {
            QCoreApplication::installTranslator(translator);
            loaded = true;
        } else {
            delete translator;
        }
    }
    return loaded;
}

}  // namespace vandrelo
