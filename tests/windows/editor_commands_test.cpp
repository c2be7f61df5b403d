/*
 * Exercises the editor's main window as a user would: every command is checked for a receiver,
 * then each menu item and button is operated in turn within one session, its effect read through
 * the fake dialogs, the fake launcher, signal spies and the working copy on disk. The rows carry
 * state forward: the MP3 chosen by Importa fills the row cmdConferma saves, which elimina and
 * CmdDel then work on. The last tests send drag and drop events straight to the window to see
 * which dropped files are taken.
 */
#include "common/ui/info_window.h"
#include "tests/support/qt_printers.h"
#include "tests/windows/dead_commands.h"
#include "tests/windows/editor_window_fixture.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace vandrelo {
namespace {

using testing::makeArchive;
using testing::songsIn;

class EditorWindowCommands : public testing::EditorWindow {
protected:
    QAction* action(const char* name) { return window().action(QString::fromLatin1(name)); }
    // Text of the most recent message the fake dialogs recorded, or an empty string when there is
    // none.
    QString lastMessage() {
        return dialogs.messages().isEmpty() ? QString() : dialogs.messages().back().text;
    }
};

// Every menu item, button and clickable picture of the editor's main window reaches a procedure.
TEST_F(EditorWindowCommands, EveryCommandIsAnswered) {
    // Finding dead commands disconnects every signal it inspects, so this check has a test of its
    // own.
    EXPECT_EQ(testing::deadCommands(&window()), QStringList());
}

// Each command operated as the user operates it (the real QAction triggered, the real button
// clicked), and its effect checked, in one session of the editor.
TEST_F(EditorWindowCommands, EachCommandDoesWhatItSays) {
    // The import and setlist windows are requested through these signals, so counting emissions
    // stands for the windows opening.
    QSignalSpy importWindows(&window(), &FrmArchivio::importWindowRequested);
    QSignalSpy setlistEditors(&window(), &FrmArchivio::setlistEditorRequested);
    // A script under the test root stands for the player program, so mnsorvanta has a file to
    // start and the fake launcher records its path.
    root.write(QStringLiteral("bin/sorvanta"), "#!/bin/sh\n");
    const QString player = root.file(QStringLiteral("bin/sorvanta"));
    // Each row names a command, prepares what it needs, operates it and checks the result; rows
    // run top to bottom against the same editor, so their order matters.
    const struct {
        const char* command;
        std::function<void()> arrange;
        std::function<void()> operate;
        std::function<void()> check;
    } commands[] = {
        {"Picture1", [] {}, [this] { click("Picture1"); },
         [this] {
             auto* about = window().findChild<InfoWindow*>(QStringLiteral("Info"));
             ASSERT_NE(about, nullptr);
             EXPECT_TRUE(about->isVisible());
             about->close();
         }},
        {"Importax", [] {}, [this] { action("Importax")->trigger(); },
         [&] { EXPECT_EQ(importWindows.count(), 1); }},
        {"scalette",
         [this] { editor().state().archiveFile = root.file(QStringLiteral("serata.vdr")); },
         [this] { action("scalette")->trigger(); },
         [&] {
             EXPECT_EQ(setlistEditors.count(), 1);
             // The archive file set for the setlist editor is cleared here, so Salva below still
             // finds the archive never saved and asks for a name.
             editor().state().archiveFile.clear();
         }},
        {"mnNuovo", [this] { dialogs.answerNext(MessageAnswer::No); },
         [this] { action("mnNuovo")->trigger(); },
         [this] {
             EXPECT_EQ(lastMessage(), QStringLiteral(" Vuoi iniziare un nuovo progetto? "));
         }},
        {"Apri", [] {}, [this] { action("Apri")->trigger(); },
         [this] { EXPECT_EQ(dialogs.fileDialogs().size(), 1); }},
        {"Salva", [] {}, [this] { action("Salva")->trigger(); },
         [this] { EXPECT_EQ(dialogs.fileDialogs().size(), 1); }},  // never saved: asks a name
        {"SalvaNome", [] {}, [this] { action("SalvaNome")->trigger(); },
         [this] { EXPECT_EQ(dialogs.fileDialogs().size(), 1); }},
        {"mncomprimi", [] {}, [this] { action("mncomprimi")->trigger(); },
         [this] {
             EXPECT_EQ(lastMessage(), QStringLiteral(" L'archivio non può essere compattato, "
                                                     "prima deve essere salvato. "));
         }},
        {"mnsorvanta", [] {}, [this] { action("mnsorvanta")->trigger(); },
         [&] {
             // Exactly one program start must be recorded, and it must be the script written
             // above.
             ASSERT_EQ(launcher.programs.size(), 1);
             EXPECT_EQ(launcher.programs.front().program, player);
         }},
        {"mnesci", [this] { dialogs.answerNext(MessageAnswer::No); },
         [this] { action("mnesci")->trigger(); },
         [this] {
             // The No prepared for this row keeps the program running for the remaining rows; the
             // last line of the test confirms it never ended.
             EXPECT_EQ(lastMessage(),
                       QStringLiteral(" Sei sicuro di voler terminare il programma? "));
         }},
        {"Esci", [this] { dialogs.answerNext(MessageAnswer::No); }, [this] { click("Esci"); },
         [this] {
             EXPECT_EQ(lastMessage(),
                       QStringLiteral(" Sei sicuro di voler terminare il programma? "));
             EXPECT_TRUE(window().isVisible());
         }},
        {"Nuovo", [this] { typeInto(EditBox::Titolo, QStringLiteral("Da buttare")); },
         [this] { action("Nuovo")->trigger(); },
         [this] {
             // A title typed beforehand shows that Nuovo empties the box and marks a new song
             // pending.
             EXPECT_EQ(box(EditBox::Titolo)->text(), QString());
             EXPECT_TRUE(editor().state().newSongPending);
         }},
        {"CmdNew", [this] { typeInto(EditBox::Titolo, QStringLiteral("Da buttare")); },
         [this] { click("CmdNew"); },
         [this] { EXPECT_EQ(box(EditBox::Titolo)->text(), QString()); }},
        {"mnimporta", [] {}, [this] { action("mnimporta")->trigger(); },
         [this] {
             ASSERT_EQ(dialogs.fileDialogs().size(), 1);
             EXPECT_EQ(dialogs.fileDialogs().front().title, QStringLiteral("Importa brani MP3"));
         }},
        {"Importa", [this] { dialogs.chooseFileNext(QStringLiteral("/musica/Volare.mp3")); },
         [this] { click("Importa"); },
         [this] {
             // The fake file dialog answered with a full path; only the file name lands in Groove1
             // and the loop box gets checked.
             EXPECT_EQ(box(EditBox::Groove1)->text(), QStringLiteral("Volare.mp3"));
             EXPECT_TRUE(control<QCheckBox>("chkLoop")->isChecked());
         }},
        {"cmdConferma", [this] { typeInto(EditBox::Titolo, QStringLiteral("Volare")); },
         [this] { click("cmdConferma"); },
         [this] {
             // Saving uses Groove1 as Importa left it, so the working copy gains one row holding
             // both values.
             EXPECT_EQ(songsIn(workingCopy(), {"Titoli", "Groove1"}),
                       QStringList{"Titoli='Volare' Groove1='Volare.mp3'"});
         }},
        {"elimina", [this] { dialogs.answerNext(MessageAnswer::Cancel); },
         [this] { action("elimina")->trigger(); },
         [this] {
             // Cancel keeps the song, so CmdDel below still has it to delete once Ok is given.
             EXPECT_EQ(lastMessage(),
                       QStringLiteral("Confermi la cancellazione del brano Volare ?"));
             EXPECT_EQ(songsIn(workingCopy(), {"Titoli"}).size(), 1);
         }},
        {"CmdDel", [this] { dialogs.answerNext(MessageAnswer::Ok); }, [this] { click("CmdDel"); },
         [this] { EXPECT_TRUE(songsIn(workingCopy(), {"Titoli"}).isEmpty()); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.command);
        command.arrange();
        // Recorded messages and dialogs are emptied before each command, so counts such as one
        // file dialog cover only this command.
        dialogs.clear();
        // The answers arranged above survive the clearing of what was recorded.
        command.operate();
        // Work the command queued is run before its effect is checked.
        QApplication::processEvents();
        command.check();
    }
    EXPECT_FALSE(window().programEnded());
}

// --- dropping archives on the window ---

QMimeData* filesData(const QStringList& paths) {
    // The caller owns the returned object; each path becomes a local file URL.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data->setUrls(urls);
    return data;
}

TEST_F(EditorWindowCommands, FilesDraggedOverTheWindowAreOfferedAsACopy) {
    std::unique_ptr<QMimeData> files(filesData({root.file(QStringLiteral("serata.vdr"))}));
    QDragEnterEvent withFiles(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, files.get(),
                              Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &withFiles);
    EXPECT_TRUE(withFiles.isAccepted());
    // Both copy and move are offered, and the window picks copy.
    EXPECT_EQ(withFiles.dropAction(), Qt::CopyAction);

    QMimeData text;
    text.setText(QStringLiteral("Volare"));
    QDragEnterEvent withText(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &withText);
    // Data holding text but no file URLs is refused.
    EXPECT_FALSE(withText.isAccepted());
}

TEST_F(EditorWindowCommands, ADroppedArchiveIsOpenedAndOtherFilesAreIgnored) {
    // An upper-case name and extension, shown as written in the file label below.
    const QString archive = root.file(QStringLiteral("SERATA.VDR"));
    makeArchive(archive, QStringLiteral("Titoli"),
                {QStringLiteral("('Azzurro')"), QStringLiteral("('Volare')")});
    // A text file is dropped ahead of the archive; only the archive is opened, and no message
    // appears about the other.
    const QString text = root.write(QStringLiteral("note.txt"), "non un archivio");
    std::unique_ptr<QMimeData> files(filesData({text, archive}));
    // Dragged over the window, then dropped, as the window system delivers a drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, files.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&window(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &drop);
    EXPECT_EQ(label("LblFile"), QStringLiteral("File Archivio: SERATA.VDR"));
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  2"));
    EXPECT_EQ(gridTitles(), (QStringList{"Azzurro", "Volare"}));
    // After the drop the title box shows the first song and the grid holds the focus.
    EXPECT_EQ(box(EditBox::Titolo)->text(), QStringLiteral("Azzurro"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), grid());
}

}  // namespace
}  // namespace vandrelo
