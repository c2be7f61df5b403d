/*
 * Tests QtUserDialogs: qtNameFilters turns "name|patterns" pairs into Qt name filters, and
 * saveFile opens a QFileDialog that returns an existing file's path without asking about
 * overwriting. The second test drives the modal dialog from a zero-delay timer, whose callback
 * only runs once saveFile's dialog loop is spinning.
 */
#include "components/ui/qt_user_dialogs.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

TEST(QtUserDialogs, FilterPairsBecomeQtNameFilters) {
    // A name already ending in its pattern list in parentheses is kept as is, with no second list
    // added, and the spaces around the bar are trimmed.
    EXPECT_EQ(qtNameFilters(QStringLiteral("Music Vandrelo (*.vdr) | *.vdr")),
              QStringLiteral("Music Vandrelo (*.vdr)"));
    EXPECT_EQ(qtNameFilters(QStringLiteral("Brani MP3|*.Mp3")),
              QStringLiteral("Brani MP3 (*.Mp3)"));
    // Patterns separated by ';' become space separated, and each name/pattern pair is joined to
    // the next by ";;".
    EXPECT_EQ(qtNameFilters(QStringLiteral("Archivi|*.vdr;*.mdb|Tutti|*.*")),
              QStringLiteral("Archivi (*.vdr *.mdb);;Tutti (*.*)"));
    EXPECT_EQ(qtNameFilters(QString()), QString());
    EXPECT_EQ(qtNameFilters(QStringLiteral("Music Vandrelo (*.[vV][dD][rR])|*.[vV][dD][rR]")),
              QStringLiteral("Music Vandrelo (*.[vV][dD][rR])"));
}

// The editor asks " Esiste un Archivio con questo nome. Vuoi sovrascriverlo? " itself.
TEST(QtUserDialogs, TheSaveDialogTakesAnExistingNameWithoutAQuestionOfItsOwn) {
    testing::TempFolder folder;
    const QString existing = folder.write(QStringLiteral("serata.vdr"), "archivio");
    QtUserDialogs dialogs;
    bool asksItself = true;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog open";
            // Any other modal widget is closed so that the saveFile call below returns instead of
            // blocking the test.
            if (QWidget* other = QApplication::activeModalWidget()) {
                other->close();
            }
            return;
        }
        asksItself = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        if (asksItself) {
            dialog->reject();  // accepting would wait for an answer to its question
            return;
        }
        dialog->selectFile(existing);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    });
    const QString chosen =
        dialogs.saveFile({QString(), QStringLiteral("Music Vandrelo (*.vdr)|*.vdr"),
                          QStringLiteral("vdr"), folder.path(), QString(), false});
    EXPECT_FALSE(asksItself);
    EXPECT_EQ(chosen, existing);
    // The file is left untouched, since saveFile only picks a name and writes nothing.
    EXPECT_EQ(testing::TempFolder::read(existing), QByteArray("archivio"));
}

}  // namespace
}  // namespace vandrelo
