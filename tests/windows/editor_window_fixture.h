#pragma once

#include "editor/editing/ui/frm_archivio.h"
#include "tests/editor/editor_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace vandrelo::testing {

// The real main window of the editor, shown offscreen and active, over an editor started on real
// files with fake dialogs and virtual time.
class EditorWindow : public EditorFixtureOf<FrmArchivio> {
protected:
    void SetUp() override {
        EditorFixtureOf::SetUp();
        view.attach(editor());
        started();
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        QApplication::processEvents();
    }

    FrmArchivio& window() { return view; }
    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = view.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* box(EditBox which) { return view.box(which); }
    QTableView* grid() { return view.grid(); }
    void click(const char* name) { QTest::mouseClick(control(name), Qt::LeftButton); }
    // Typed into a box as the user types: the box gets the focus, its text is replaced.
    void typeInto(EditBox which, const QString& text) {
        QLineEdit* edit = box(which);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (QChar character : text) {
            if (character.unicode() < 128) {
                QTest::keyClick(edit, character.toLatin1());
            } else {  // a letter of no key of the test's keyboard, as an input method gives it
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
                QApplication::sendEvent(edit, &press);
            }
        }
    }
    // The working copy replaced by one holding these songs, the list refreshed on it.
    void openSongs(const QStringList& rows,
                   const QString& columns = QStringLiteral("Titoli, Autore, Pagina, BPM, Loop")) {
        Connection& datSongs = editor().datSongs();
        datSongs.setDatabase({});
        datSongs.refresh();
        makeArchive(workingCopy(), columns, rows);
        datSongs.setDatabase(workingCopy());
        datSongs.refresh();
        editing().showSongCount();
        editing().aggiornaDBG();
    }
    QString label(const char* name) { return control<QLabel>(name)->text(); }
    // The titles the grid shows, in its order.
    QStringList gridTitles() {
        QStringList titles;
        const QAbstractItemModel* model = grid()->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() == QStringLiteral("Titoli")) {
                for (int row = 0; row < model->rowCount(); ++row) {
                    titles << model->index(row, column).data().toString();
                }
            }
        }
        return titles;
    }
};

}  // namespace vandrelo::testing
