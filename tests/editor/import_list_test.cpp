/*
 * Tests the import window's list over a loaded import copy: which archives it takes in, how the
 * edit boxes follow the current row, and what confirm, delete, column layout and the MP3 panel do.
 * Each test reaches the window through the fixture's import(), which builds and loads
 * ArchiveImport on first use. Files come in through importArchive(), which queues the path as the
 * next file dialog answer before calling importa(). The tests check three things: what the fake
 * import view recorded, what the fake dialogs were asked, and the rows that songsIn reads back
 * from the import copy on disk.
 */
#include "archive/song.h"
#include "tests/editor/import_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ImportFixture;
using testing::songsIn;
using testing::TempFolder;

// Builds a 4096-byte file body whose first 21 bytes come from the literal and whose remaining
// bytes are zero.
QByteArray jetHeader() {
    // The explicit length of 21 keeps the embedded zero bytes; a plain C-string construction would
    // stop at the first zero.
    QByteArray bytes("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21);
    bytes.append(4096 - bytes.size(), '\0');
    return bytes;
}

// Adds concerto(), a three-song archive with most song columns filled, for tests that need real
// field values.
class ImportList : public ImportFixture {
protected:
    // Rows are given out of title order, Zingara first, so the tests can show that the list sorts
    // by title. Azzurro holds blank values and Caruso holds NULLs, so the tests can tell how each
    // is shown.
    QString concerto() {
        return userArchive(QStringLiteral("Concerto.VDR"),
                           {"('Zingara', 'Iva Zanicchi', 12, 'II', 98.5, 'zingara.mp3', -1)",
                            "('Azzurro', 'Paolo Conte', 0, ' ', 0, ' ', 0)",
                            "('Caruso', NULL, 7, NULL, 120, 'caruso.mp3', 0)"},
                           QStringLiteral("Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Loop"));
    }
};

// The import copy is filled with a row first, to show that loading empties it rather than reusing
// what is there.
TEST_F(ImportList, LoadStartsOnAnEmptyCopyMadeFromTheTemplate) {
    // What a previous window left in the import copy is gone.
    testing::makeArchive(importCopy(), QStringLiteral("Titoli"), {"('Vecchio')"});
    import();
    EXPECT_EQ(import().datImport().database(), importCopy());
    EXPECT_EQ(import().datImport().recordSource(), QStringLiteral("ListaTitoli"));
    EXPECT_EQ(importList().count(), 0);
    EXPECT_TRUE(songsIn(importCopy(), {"Titoli"}).isEmpty());
    EXPECT_TRUE(import().importFile().isEmpty());
    // The duplicate check is on by default.
    EXPECT_TRUE(import().doppioni());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// One file dialog is shown with the archive filters; the list then shows all three songs sorted by
// title, with the first one loaded into the boxes.
TEST_F(ImportList, ImportaArchivioCopiesTheArchiveAndShowsItsFirstSong) {
    const QString archive = concerto();
    importArchive(archive);
    ASSERT_EQ(dialogs.fileDialogs().size(), 1);
    EXPECT_EQ(dialogs.fileDialogs().front().defaultSuffix, QStringLiteral("vdr"));
    EXPECT_EQ(dialogs.fileDialogs().front().filter,
              QStringLiteral("Music Vandrelo (*.[vV][dD][rR])|*.[vV][dD][rR]|DataBase "
                             "(*.[mM][dD][bB])|*.[mM][dD][bB]"));
    EXPECT_EQ(import().importFile(), archive);
    // Concerto holds Zingara, Azzurro, Caruso in that order, and the list shows them sorted by
    // title.
    EXPECT_EQ(titles(importList()), (QStringList{"Azzurro", "Caruso", "Zingara"}));
    // The count label has two spaces after the colon.
    EXPECT_EQ(importView.lblBrani, QStringLiteral("Canzoni:  3"));
    EXPECT_EQ(importView.lblFile, QStringLiteral("File Archivio: Concerto.VDR"));
    EXPECT_EQ(importView.box(EditBox::Titolo), QStringLiteral("Azzurro"));
    EXPECT_EQ(importView.box(EditBox::Autore), QStringLiteral("Paolo Conte"));
    // After the import, focus goes to the grid.
    EXPECT_EQ(importView.focus, QStringLiteral("DBGImport"));
    EXPECT_GE(importView.layouts, 1);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The working copy of the editor is not touched.
    EXPECT_TRUE(songsIn(workingCopy(), {"Titoli"}).isEmpty());
}

// An archive is imported and one song renamed first, so that each failed import has a non-empty
// list that must survive unchanged.
TEST_F(ImportList, NothingIsImportedWhenTheDialogIsCancelledOrTheFileIsMissingOrNoArchive) {
    importArchive(concerto());
    import().boxEdited(EditBox::Titolo, QStringLiteral("Azzurro corretto"));
    import().cmdConferma();
    const QStringList corrected = titles(importList());
    // For each case, told says whether one message is expected; only a file that exists but is not
    // an archive produces a message.
    const struct {
        const char* what;
        QString path;
        bool told;
    } cases[] = {
        {"cancelled", QString(), false},
        {"missing", root.file(QStringLiteral("archivi/manca.vdr")), false},
        {"a folder", root.file(QStringLiteral("archivi")), false},
        {"no archive", root.write(QStringLiteral("archivi/testo.vdr"), "non un archivio"), true},
    };
    for (const auto& c : cases) {
        // The dialogs are cleared each round, so any message belongs to the current case alone.
        dialogs.clear();
        // An empty path means no answer is queued, so the dialog behaves as cancelled.
        if (c.path.isEmpty()) {
            import().importa();  // no scripted answer: the dialog is cancelled
        } else {
            importArchive(c.path);
        }
        EXPECT_EQ(titles(importList()), corrected) << c.what;
        EXPECT_EQ(importView.lblFile, QStringLiteral("File Archivio: Concerto.VDR")) << c.what;
        EXPECT_EQ(dialogs.messages().size(), c.told ? 1 : 0) << c.what;
    }
    // The "no archive" case comes last, so after the loop the only message left is the one it
    // produced.
    EXPECT_TRUE(dialogs.messages().front().text.contains(QStringLiteral("non è un archivio")));
    EXPECT_TRUE(dialogs.messages().front().text.endsWith(
        QStringLiteral("L'elenco da importare resta com'era.")));
}

// An old-format file goes through the import copy's converter. Here the converter records its
// source and copies a ready-made archive to the target, so the test can check the conversion
// without running a real one.
TEST_F(ImportList, AnArchiveOfTheFirstReleasesIsConverted) {
    const QString converted = userArchive(QStringLiteral("convertito-prima.vdr"),
                                          {"('Volare', 'v.mp3')", "('Azzurro', 'a.mp3')"});
    QStringList conversions;
    import().importCopy().setConverter([&](const QString& from, const QString& to) {
        conversions << from;
    QFile::copy(converted, to);
});
// The file is written with the .mdb name and the 4096-byte body, which is the form this import
// sends to the converter.
const QString old = root.write(QStringLiteral("archivi/songs.mdb"), jetHeader());
importArchive(old);
// The converter is called exactly once, with the chosen file.
EXPECT_EQ(conversions, QStringList{old});
EXPECT_EQ(titles(importList()), (QStringList{"Azzurro", "Volare"}));
EXPECT_EQ(importView.lblFile, QStringLiteral("File Archivio: songs.mdb"));
// The source file keeps its bytes after the conversion.
EXPECT_EQ(TempFolder::read(old), jetHeader());
EXPECT_TRUE(dialogs.messages().isEmpty());
}  // namespace

// gridMoved takes a row index: row 2 is Zingara, whose every field is filled, and row 1 is Caruso,
// whose author and capo are NULL.
TEST_F(ImportList, TheRowChangeFillsTheBoxes) {
    importArchive(concerto());
    import().gridMoved(2);
    EXPECT_EQ(importView.box(EditBox::Titolo), QStringLiteral("Zingara"));
    EXPECT_EQ(importView.box(EditBox::Autore), QStringLiteral("Iva Zanicchi"));
    EXPECT_EQ(importView.box(EditBox::Pag), QStringLiteral("12"));
    EXPECT_EQ(importView.box(EditBox::Capot), QStringLiteral("II"));
    // The BPM of 98.5 is shown with a decimal comma.
    EXPECT_EQ(importView.box(EditBox::Bpm), QStringLiteral("98,5"));
    EXPECT_EQ(importView.box(EditBox::Groove1), QStringLiteral("zingara.mp3"));
    // The archive has no Groove2 column, and an empty value shows as one blank.
    EXPECT_EQ(importView.box(EditBox::Groove2), QStringLiteral(" "));
    // A Loop value of -1 ticks the loop box and 0 leaves it clear.
    EXPECT_EQ(importView.loop, true);
    import().gridMoved(1);
    // A NULL value is shown as a single blank, the same way as a blank value.
    EXPECT_EQ(importView.box(EditBox::Autore), QStringLiteral(" "));  // null
    EXPECT_EQ(importView.box(EditBox::Capot), QStringLiteral(" "));
    EXPECT_EQ(importView.loop, false);
    // No current row: every box empty, the page box too.
    importList().moveLast();
    importList().moveNext();
    for (int i = 0; i < kEditBoxCount; ++i) {
        EXPECT_TRUE(importView.box(static_cast<EditBox>(i)).isEmpty()) << i;
    }
    EXPECT_EQ(importView.loop, false);
}

// titAut swaps the title and author boxes of Azzurro. The file keeps the old title until
// cmdConferma writes the swap and the list sorts again.
TEST_F(ImportList, TitAutExchangesTheBoxesAndTheConfirmationWritesThem) {
    importArchive(concerto());
    import().titAut();
    EXPECT_EQ(importView.box(EditBox::Titolo), QStringLiteral("Paolo Conte"));
    EXPECT_EQ(importView.box(EditBox::Autore), QStringLiteral("Azzurro"));
    // The swap alone has not reached the import copy yet.
    EXPECT_EQ(songsIn(importCopy(), {"Titoli"}).front(), QStringLiteral("Titoli='Azzurro'"));
    import().cmdConferma();
    // After the swap the title "Paolo Conte" sorts between Caruso and Zingara, and Caruso's author
    // still reads NULL.
    EXPECT_EQ(titles(importList()), (QStringList{"Caruso", "Paolo Conte", "Zingara"}));
    EXPECT_EQ(titles(importList(), song_field::kAutore),
              (QStringList{"NULL", "Azzurro", "Iva Zanicchi"}));
    // The list stands at the confirmed song.
    EXPECT_EQ(importList().position(), 1);
    EXPECT_EQ(importView.lblBrani, QStringLiteral("Canzoni:  3"));
}

// The boxes are edited on Azzurro, the first row. After the edit its title sorts between Caruso
// and Zingara, which is why the written row is read at index 1.
TEST_F(ImportList, TheConfirmationWritesAsTheMainWindowDoes) {
    importArchive(concerto());
    import().boxEdited(EditBox::Titolo, QStringLiteral("  L'anno che verrà "));
    import().boxEdited(EditBox::Autore, QStringLiteral("   "));
    import().boxEdited(EditBox::Pag, QStringLiteral(" 3 "));
    import().boxEdited(EditBox::Bpm, QStringLiteral("96,5"));
    import().boxEdited(EditBox::Groove1, QString());
    import().loopClicked(true);
    import().cmdConferma();
    // The title is trimmed, a blank author is stored as one space, " 3 " is stored as 3, "96,5" is
    // stored as 96, an empty Groove1 is stored as one space, and a ticked loop is stored as -1.
    EXPECT_EQ(songsIn(importCopy(), {"Titoli", "Autore", "Pagina", "BPM", "Groove1", "Loop"}).at(1),
              QStringLiteral("Titoli='L'anno che verrà' Autore=' ' Pagina='3' BPM='96' "
                             "Groove1=' ' Loop='-1'"));
    EXPECT_EQ(importView.box(EditBox::Titolo), QStringLiteral("L'anno che verrà"));
    EXPECT_EQ(importView.focus, QStringLiteral("DBGImport"));
}

// The check runs once for the page box and once for the BPM box; the message title names each box
// as Txtpag or TxtBpm.
TEST_F(ImportList, APageThatIsNoNumberIsRefusedAsInTheMainWindow) {
    importArchive(concerto());
    const QStringList before = songsIn(importCopy(), {"Titoli", "Pagina", "BPM"});
    const struct {
        EditBox box;
        const char* title;
    } cases[] = {{EditBox::Pag, "Txtpag"}, {EditBox::Bpm, "TxtBpm"}};
    // Each round ends by writing "0" into the box, so the next round starts with only its own box
    // invalid.
    for (const auto& c : cases) {
        dialogs.clear();
        import().boxEdited(EditBox::Titolo, QStringLiteral("Cambiato"));
        import().boxEdited(c.box, QStringLiteral("dodici"));
        // Leaving the box checks it at once.
        import().numericBoxLeft(c.box);
        // validatePending reports false while the box still holds no number.
        EXPECT_FALSE(import().validatePending());
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().front(),
                  (MessageRequest{QStringLiteral(" Immettere un valore numerico"),
                                  QString::fromLatin1(c.title), MessageIcon::None,
                                  MessageButtons::Ok, 0}));
        // The focus is recorded as the box's enum number, and it goes back to the box that was
        // refused.
        EXPECT_EQ(importView.focus, QString::number(static_cast<int>(c.box)));
        // A confirmation checks it again and writes nothing.
        import().cmdConferma();
        // A second message, and the file is unchanged, including the title that was edited
        // alongside.
        EXPECT_EQ(dialogs.messages().size(), 2);
        EXPECT_EQ(songsIn(importCopy(), {"Titoli", "Pagina", "BPM"}), before);
        import().boxEdited(c.box, QStringLiteral("0"));
    }
}

// With an empty list there is no current row, so confirming writes nothing, shows no message and
// does not beep.
TEST_F(ImportList, ConfirmingWithoutASongDoesNothing) {
    import();
    import().boxEdited(EditBox::Titolo, QStringLiteral("Nuovo"));
    import().cmdConferma();
    EXPECT_EQ(importList().count(), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.beeps(), 0);
}

// Row 1 is Caruso, so the question names it. Cancel keeps all three songs, and Ok removes the song
// and moves to the next one, Zingara.
TEST_F(ImportList, DeletionAsksAndLandsOnTheFollowingSong) {
    importArchive(concerto());
    import().gridMoved(1);
    dialogs.answerNext(MessageAnswer::Cancel);
    import().cmdDel();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front(),
              (MessageRequest{QStringLiteral("Confermi la cancellazione del brano Caruso ?"),
                              QStringLiteral("Elimina: avviso"), MessageIcon::Question,
                              MessageButtons::OkCancel, 0}));
    // The answer was Cancel, so nothing is deleted.
    EXPECT_EQ(importList().count(), 3);
    dialogs.answerNext(MessageAnswer::Ok);
    import().cmdDel();
    EXPECT_EQ(titles(importList()), (QStringList{"Azzurro", "Zingara"}));
    EXPECT_EQ(importView.box(EditBox::Titolo), QStringLiteral("Zingara"));
    EXPECT_EQ(importView.lblBrani, QStringLiteral("Canzoni:  2"));
    // The delete also reaches the import copy on disk.
    EXPECT_EQ(songsIn(importCopy(), {"Titoli"}).size(), 2);
}

// Each column is written as field:width, with "hidden" added for columns that are not visible and
// "-" where no width is set.
TEST_F(ImportList, RiordinaLaysOutTheColumnsOfTheDesign) {
    import().riordina();
    QStringList layout;
    for (const GridColumn& column : importView.columns) {
        layout << column.field +
                      (column.visible ? QStringLiteral(":") : QStringLiteral(":hidden:")) +
                      (column.widthTwips ? QString::number(*column.widthTwips)
                                         : QStringLiteral("-"));
    }
    // Id and the Sca columns have no width set, and Temp is the only hidden column.
    EXPECT_EQ(layout,
              (QStringList{"Id:-", "Titoli:2500", "Autore:1800", "Pagina:400", "Capotasto:400",
                           "BPM:400", "Groove1:2500", "Groove2:1200", "Loop:400", "Note:400",
                           "Temp:hidden:-", "Sca1:-", "Sca2:-", "Sca3:-", "Sca4:-", "Sca5:-"}));
    EXPECT_EQ(importView.focus, QStringLiteral("DBGImport"));
}

// Clicking opens the MP3 options window once; dragging is accepted only when acceptsDrag is passed
// true.
TEST_F(ImportList, AClickOnPictImportShowsTheMp3Options) {
    import().pictImport();
    EXPECT_EQ(importView.optionWindows, 1);
    EXPECT_TRUE(ArchiveImport::acceptsDrag(true));
    EXPECT_FALSE(ArchiveImport::acceptsDrag(false));
}

}  // namespace vandrelo
}  // namespace vandrelo
