/*
 * Tests the FrmImporta import window, opened the way the program opens it: the main window's
 * Importax action emits importWindowRequested, and an ImportWindowOpener connected in SetUp shows
 * the window, or brings back the one already open. Songs come from two sources. One is an archive
 * built on disk with makeArchive, loaded with Importa and the queued file dialog answer; the other
 * is MP3 files made by Mp3Maker and read by the real TagLib tag reader when they are dropped on
 * PictImport. Edits go to the import copy importa.vdr in the program folder. Unisci merges that
 * copy into the main window's working copy, and the options window FrmParMp3 writes its settings
 * into the editor state only on OK.
 */
#include "editor/import/ui/frm_importa.h"
#include "archive/song.h"
#include "common/ui/twips.h"
#include "components/real/taglib_tag_reader.h"
#include "editor/import/archive_import.h"
#include "editor/import/ui/frm_par_mp3.h"
#include "editor/import/ui/import_window_opener.h"
#include "tests/editor/mp3_maker.h"
#include "tests/windows/caption_fit.h"
#include "tests/windows/dead_commands.h"
#include "tests/windows/editor_window_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::Mp3Maker;
using testing::songsIn;

// The import window opened from the real main window's menu, over an editor started on real files.
class FrmImportaWindow : public testing::EditorWindow {
protected:
    // The connection has to be made before any test triggers Importax, otherwise the action opens
    // nothing.
    void SetUp() override {
        EditorWindow::SetUp();
        QObject::connect(&window(), &FrmArchivio::importWindowRequested, &opener,
                         &ImportWindowOpener::open);
    }

    // Uses EXPECT_NE rather than ASSERT_NE, because gtest's ASSERT macros can only be used in
    // functions that return void. Callers assert on the returned pointer themselves.
    FrmImporta* openImport() {
        window().action(QStringLiteral("Importax"))->trigger();
        FrmImporta* opened = opener.window();
        EXPECT_NE(opened, nullptr);
        if (opened != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(opened));
        }
        // Lets the newly shown window handle its queued events before the test looks at it.
        QApplication::processEvents();
        return opened;
    }
    // Finds a child of the form by object name, and records a failure naming it if none exists.
    template <typename T = QWidget>
    T* in(FrmImporta* form, const char* name) {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void clickIn(FrmImporta* form, const char* name) {
        QTest::mouseClick(in(form, name), Qt::LeftButton);
    }
    // A real drag and drop of files on a control: enter, move, drop. Whether the drop was taken.
    static bool dropFiles(QWidget* target, const QStringList& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        mime.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // An enter event that is refused, or accepted with an action other than copy, means the
        // control does not take the drop. The move and drop events are then not sent.
        if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction) {
            return false;
        }
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    // Collects the cells of the column headed Titoli in model order. If no column has that
    // heading, it returns an empty list.
    static QStringList titlesShown(QTableView* table) {
        QStringList shown;
        const QAbstractItemModel* model = table->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() == QStringLiteral("Titoli")) {
                for (int row = 0; row < model->rowCount(); ++row) {
                    shown << model->index(row, column).data().toString();
                }
            }
        }
        return shown;
    }
    // The three songs are written out of alphabetical order, so the sorted grid (Azzurro, Caruso,
    // Zingara) shows the import window's own ordering.
    QString concerto() {
        const QString path = root.file(QStringLiteral("archivi/concerto.vdr"));
        testing::makeArchive(path, QStringLiteral("Titoli, Autore, Pagina, Groove1, Loop"),
                             {"('Zingara', 'Iva Zanicchi', 12, 'zingara.mp3', 0)",
                              "('Azzurro', 'Paolo Conte', 3, 'azzurro.mp3', 0)",
                              "('Caruso', 'Lucio Dalla', 7, 'caruso.mp3', 0)"});
        return path;
    }

    // Members are initialised in declaration order: tags comes before opener, which is built from
    // it. The MP3 files are written under the brani folder.
    TaglibTagReader tags;
    ImportWindowOpener opener{editor(), tags, &window()};
    Mp3Maker maker{root.file(QStringLiteral("brani"))};
};

// Equal minimum and maximum sizes make the window fixed-size. It is not modal, and the main window
// stays enabled.
TEST_F(FrmImportaWindow, CaptionControlsAndCaptionsOfTheDesign) {
    FrmImporta* form = openImport();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Importa Archivi Brimolta"));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(in<QLabel>(form, "LblBrani")->text(), QStringLiteral("Canzoni: "));
    EXPECT_TRUE(in<QLabel>(form, "LblBrani")->font().bold());
    EXPECT_EQ(in<QLabel>(form, "LblFile")->text(), QStringLiteral("File archivio:"));
    EXPECT_EQ(in<QGroupBox>(form, "Frame2")->title(), QStringLiteral("Editing dati "));
    EXPECT_EQ(in<QGroupBox>(form, "Frame1")->title(), QStringLiteral("Unione Archivi "));
    const struct {
        const char* name;
        const char* label;
    } boxes[] = {{"txtTitolo", "Titolo: "},    {"txtAutore", "Autore: "},
                 {"txtPag", "Pag.:"},          {"txtCapot", "Capotasto: "},
                 {"txtBpm", "Bpm: "},          {"txtGroove1", "Groove 1: "},
                 {"txtGroove2", "Groove 2: "}, {"txtNote", "Note: "}};
    for (const auto& b : boxes) {
        EXPECT_FALSE(in<QLineEdit>(form, b.name)->acceptDrops()) << b.name;
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lbl_") + b.name)->text(),
                  QString::fromUtf8(b.label));
    }
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"TitAut", "Tit <--> Aut"},
                   {"CmdDel", "Elimina Brano"},
                   {"cmdConferma", "Conferma dati modificati"},
                   {"Importa", "Importa Archivio"},
                   {"Unisci", "Unisci"},
                   {"Esci", "Esci"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(in<QPushButton>(form, b.name)->text(), QString::fromUtf8(b.caption)) << b.name;
    }
    EXPECT_EQ(in<QCheckBox>(form, "chkLoop")->text(), QStringLiteral("Loop"));
    EXPECT_EQ(in<QCheckBox>(form, "doppioni")->text(), QStringLiteral("Evita doppioni"));
    EXPECT_TRUE(in<QCheckBox>(form, "doppioni")->isChecked());
    EXPECT_NE(in<QProgressBar>(form, "PrgBar"), nullptr);
    EXPECT_TRUE(in(form, "PictImport")->acceptDrops());
    EXPECT_NE(in(form, "Picture1"), nullptr);
    EXPECT_NE(in<QTableView>(form, "DBGImport"), nullptr);
    // The main window stays usable.
    EXPECT_TRUE(window().isEnabled());
}

TEST_F(FrmImportaWindow, EveryCaptionIsShownWhole) {
    FrmImporta* form = openImport();
    ASSERT_NE(form, nullptr);
    // cutOffCaptions lists the captions that are not shown whole, so an empty list means every
    // caption fits. The options window opened by PictImport is checked the same way.
    EXPECT_EQ(testing::cutOffCaptions(form), QStringList());
    clickIn(form, "PictImport");
    ASSERT_NE(form->optionsWindow(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form->optionsWindow()));
    EXPECT_EQ(testing::cutOffCaptions(form->optionsWindow()), QStringList());
}

TEST_F(FrmImportaWindow, EveryCommandIsAnswered) {
    // The form is built directly, without the opener, to check that every command control has a
    // handler.
    FrmImporta form(editor(), tags);
    EXPECT_EQ(testing::deadCommands(&form), QStringList());
}

TEST_F(FrmImportaWindow, TheMenuOpensOneWindowAndEsciUnloadsIt) {
    FrmImporta* form = openImport();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->import().datImport().database(),
              QDir(programFolder()).filePath(QStringLiteral("importa.vdr")));
    // A second trigger returns the same window instead of opening another one.
    EXPECT_EQ(openImport(), form);  // the open one comes to the front
    QPointer<FrmImporta> closed(form);
    clickIn(form, "Esci");
    // Esci leaves the window to a deferred delete. Sending DeferredDelete events runs it, so the
    // QPointer turns null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    FrmImporta* again = openImport();
    ASSERT_NE(again, nullptr);
    // The reopened window starts over, with no import file and an empty record set.
    EXPECT_TRUE(again->import().importFile().isEmpty());
    EXPECT_EQ(again->import().datImport().recordSet().count(), 0);
}

TEST_F(FrmImportaWindow, ImportaArchivioTheGridAndTheBoxes) {
    FrmImporta* form = openImport();
    dialogs.chooseFileNext(concerto());
    clickIn(form, "Importa");
    auto* grid = in<QTableView>(form, "DBGImport");
    EXPECT_EQ(titlesShown(grid), (QStringList{"Azzurro", "Caruso", "Zingara"}));
    EXPECT_EQ(in<QLabel>(form, "LblBrani")->text(), QStringLiteral("Canzoni:  3"));
    EXPECT_EQ(in<QLabel>(form, "LblFile")->text(), QStringLiteral("File Archivio: concerto.vdr"));
    EXPECT_EQ(form->box(EditBox::Titolo)->text(), QStringLiteral("Azzurro"));
    // After the import, the grid gets the focus and its first sorted row, Azzurro, fills the
    // boxes.
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // Riordina: the design's widths, Temp hidden.
    const auto* model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString field = model->headerData(column, Qt::Horizontal).toString();
        if (field == QStringLiteral("Temp")) {
            EXPECT_TRUE(grid->isColumnHidden(column));
        } else if (field == QStringLiteral("Groove1")) {
            EXPECT_GE(grid->columnWidth(column), twips(2500));
        }
    }
    // A click on a row shows its song.
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(form->box(EditBox::Titolo)->text(), QStringLiteral("Zingara"));
    EXPECT_EQ(form->box(EditBox::Pag)->text(), QStringLiteral("12"));
}

TEST_F(FrmImportaWindow, TitAutConfermaLoopAndElimina) {
    FrmImporta* form = openImport();
    dialogs.chooseFileNext(concerto());
    clickIn(form, "Importa");
    // TitAut swaps the current song's title and author.
    clickIn(form, "TitAut");
    EXPECT_EQ(form->box(EditBox::Titolo)->text(), QStringLiteral("Paolo Conte"));
    EXPECT_EQ(form->box(EditBox::Autore)->text(), QStringLiteral("Azzurro"));
    QTest::mouseClick(in(form, "chkLoop"), Qt::LeftButton);
    clickIn(form, "cmdConferma");
    const QString copy = QDir(programFolder()).filePath(QStringLiteral("importa.vdr"));
    // The confirmed change is read back from the import copy on disk, which shows it was written
    // there.
    EXPECT_EQ(songsIn(copy, {"Titoli", "Autore", "Loop"}).at(1),
              QStringLiteral("Titoli='Paolo Conte' Autore='Azzurro' Loop='-1'"));
    EXPECT_EQ(form->box(EditBox::Titolo)->text(), QStringLiteral("Paolo Conte"));
    dialogs.answerNext(MessageAnswer::Ok);
    clickIn(form, "CmdDel");
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("Confermi la cancellazione del brano Paolo Conte ?"));
    EXPECT_EQ(titlesShown(in<QTableView>(form, "DBGImport")), (QStringList{"Caruso", "Zingara"}));
    // After Paolo Conte is deleted, the remaining titles are Caruso and Zingara, and the boxes
    // show Zingara.
    EXPECT_EQ(form->box(EditBox::Titolo)->text(), QStringLiteral("Zingara"));
    EXPECT_EQ(in<QLabel>(form, "LblBrani")->text(), QStringLiteral("Canzoni:  2"));
}

TEST_F(FrmImportaWindow, APageThatIsNoNumberKeepsTheFocusAndIsNotConfirmed) {
    FrmImporta* form = openImport();
    dialogs.chooseFileNext(concerto());
    clickIn(form, "Importa");
    QLineEdit* page = form->box(EditBox::Pag);
    page->setFocus();
    page->selectAll();
    // Typing "tre" replaces the selected page text.
    QTest::keyClicks(page, QStringLiteral("tre"));
    clickIn(form, "cmdConferma");
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text, QStringLiteral(" Immettere un valore numerico"));
    EXPECT_EQ(dialogs.messages().front().title, QStringLiteral("Txtpag"));
    EXPECT_EQ(QApplication::focusWidget(), page);
    // The failed check leaves the stored page untouched.
    EXPECT_EQ(
        songsIn(QDir(programFolder()).filePath(QStringLiteral("importa.vdr")), {"Pagina"}).front(),
        QStringLiteral("Pagina='3'"));
}

TEST_F(FrmImportaWindow, MP3FilesDroppedOnPictImportAndTheScreenshot) {
    FrmImporta* form = openImport();
    // The files are a tagged ID3v2.4 MP3, an ID3v2 MP3 whose title tag is "Track 01" with no
    // artist, an MP3 without tags, and a WAV file. Each name has the form "Author - Title".
    const QStringList dropped{
        maker.eyeD3(QStringLiteral("Mina - Se telefonando.mp3"), QStringLiteral("2.4"),
                    QStringLiteral("utf8"), QStringLiteral("Se telefonando"),
                    QStringLiteral("Mina")),
        maker.id3v2(QStringLiteral("Lucio Battisti - Emozioni.MP3"), QStringLiteral("2"),
                    QStringLiteral("Track 01"), QString()),
        maker.plain(QStringLiteral("Paolo Conte - Via con me.mp3")),
        maker.file(QStringLiteral("loop.wav"), testing::toneWav()),
    };
    // Only PictImport takes the drop, and only of file names.
    EXPECT_FALSE(dropFiles(form->box(EditBox::Titolo), dropped));
    QMimeData text;
    text.setText(QStringLiteral("Volare"));
    // Plain text offered to PictImport is refused at the enter event, because only file URLs are
    // taken.
    QDragEnterEvent offered(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(in(form, "PictImport"), &offered);
    EXPECT_FALSE(offered.isAccepted());
    EXPECT_TRUE(dropFiles(in(form, "PictImport"), dropped));
    // Only the three MP3 files become songs. The .MP3 extension in capitals is accepted, and none
    // of the expected titles is "Track 01".
    EXPECT_EQ(titlesShown(in<QTableView>(form, "DBGImport")),
              (QStringList{"Se telefonando", "Emozioni", "Via con me"}));
    EXPECT_EQ(in<QLabel>(form, "LblBrani")->text(), QStringLiteral("Canzoni:  3"));
    form->import().riordina();
    QApplication::processEvents();
    // The screenshot folder comes from the VANDRELO_SCREENSHOT_DIR macro, and mkpath creates it if
    // it is missing.
    const QString shots = QStringLiteral(VANDRELO_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    EXPECT_TRUE(form->grab().save(QDir(shots).filePath(QStringLiteral("brimolta-import.png"))));
}

TEST_F(FrmImportaWindow, PictImportShowsTheOptionsWhichOkSets) {
    FrmImporta* form = openImport();
    clickIn(form, "PictImport");
    FrmParMp3* options = form->optionsWindow();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(options->windowTitle(), QStringLiteral("Parametri importazione MP3"));
    auto* tagid = options->findChild<QCheckBox*>(QStringLiteral("tagid"));
    auto* authorFirst = options->findChild<QRadioButton*>(QStringLiteral("auttit(0)"));
    auto* titleFirst = options->findChild<QRadioButton*>(QStringLiteral("auttit(1)"));
    auto* separator = options->findChild<QLineEdit*>(QStringLiteral("carsep"));
    EXPECT_EQ(tagid->text(), QStringLiteral("Leggi tag ID se presenti"));
    // The defaults are: read the ID tags, name order Author - Title, and "-" as the separator.
    EXPECT_TRUE(tagid->isChecked());
    EXPECT_TRUE(authorFirst->isChecked());
    EXPECT_EQ(authorFirst->text(), QStringLiteral("Autore - Titolo"));
    EXPECT_EQ(titleFirst->text(), QStringLiteral("Titolo - Autore"));
    EXPECT_EQ(separator->text(), QStringLiteral("-"));

    // Closed without OK: the options stay.
    QTest::mouseClick(tagid, Qt::LeftButton);
    options->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor().state().mp3ReadTags, 1);

    clickIn(form, "PictImport");
    options = form->optionsWindow();
    ASSERT_NE(options, nullptr);
    // Every option is changed here, and OK writes all three into the editor state.
    QTest::mouseClick(options->findChild<QCheckBox*>(QStringLiteral("tagid")), Qt::LeftButton);
    QTest::mouseClick(options->findChild<QRadioButton*>(QStringLiteral("auttit(1)")),
                      Qt::LeftButton);
    QLineEdit* carsep = options->findChild<QLineEdit*>(QStringLiteral("carsep"));
    carsep->selectAll();
    QTest::keyClicks(carsep, QStringLiteral("_"));
    QTest::mouseClick(options->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    EXPECT_EQ(editor().state().mp3ReadTags, 0);
    EXPECT_FALSE(editor().state().mp3NameOrder);
    EXPECT_EQ(editor().state().mp3NameSeparator, QStringLiteral("_"));
    // OK also schedules the options window for deletion, so once deferred deletes are sent,
    // optionsWindow() returns null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->optionsWindow(), nullptr);
}

TEST_F(FrmImportaWindow, UnisciMergesIntoTheMainWindow) {
    // The main archive already holds Caruso and Roma before the merge.
    openSongs(
        {QStringLiteral("('Caruso', 'X', 0, 0, 0)"), QStringLiteral("('Roma', 'Y', 0, 0, 0)")});
    FrmImporta* form = openImport();
    dialogs.chooseFileNext(concerto());
    clickIn(form, "Importa");
    clickIn(form, "Unisci");
    // Caruso has another audio file in the main archive: it is no duplicate.
    EXPECT_EQ(gridTitles(), (QStringList{"Azzurro", "Caruso", "Caruso", "Roma", "Zingara"}));
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  5"));
    auto* progress = in<QProgressBar>(form, "PrgBar");
    // The progress bar counts the three imported songs to the end, and the cursor is back to an
    // arrow.
    EXPECT_EQ(progress->maximum(), 3);
    EXPECT_EQ(progress->value(), 3);
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    // Merged again with "Evita doppioni": nothing more; cleared, all again.
    clickIn(form, "Unisci");
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  5"));
    QTest::mouseClick(in(form, "doppioni"), Qt::LeftButton);
    EXPECT_FALSE(form->import().doppioni());
    // Unticked, the merge adds all three songs again: 5 + 3 = 8 in the grid and in the working
    // copy.
    clickIn(form, "Unisci");
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  8"));
    EXPECT_EQ(songsIn(workingCopy(), {"Titoli"}).size(), 8);
}

}  // namespace
}  // namespace vandrelo
