#pragma once

class QCoreApplication;

namespace vandrelo {

// Loads Qt's own Italian translations so that standard dialogs and buttons speak Italian whatever
// the desktop's language. Returns false when the translation files are not installed.
bool installItalianTranslations(QCoreApplication& app);

}  // namespace vandrelo
