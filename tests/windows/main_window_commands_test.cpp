/*
 * Checks that each command of the real main window is wired and does its work, whether given from
 * a menu item, a button, a clickable picture or a key, over a player on fake devices. The fixture
 * writes a help document, an editor program and an HTML guide under the temporary root, and writes
 * settings whose loop folder holds the help document. It then builds and loads the player and
 * opens a copied archive of two songs before showing the window with the list focused. Each test
 * gives commands by triggering actions, clicking controls or sending key presses, then reads the
 * fake launcher, the messages recorded by the fake dialogs, which windows are visible and the
 * player's state. TearDown deletes every About window, so none is left for the next test.
 */
#include "archive/sqlite_db.h"
#include "common/ui/clickable_label.h"
#include "common/ui/info_window.h"
#include "player/pedal/ui/diagnostica_window.h"
#include "player/shell/audio_window.h"
#include "settings/settings_codec.h"
#include "settings/ui/impspath_window.h"
#include "tests/player/player_fixture.h"
#include "tests/windows/dead_commands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace vandrelo {
namespace {

// The exit question exactly as the player asks it, spaces at both ends included; it is compared
// with the whole request in the Esci test and with the text alone in the closing test.
const QString kQuestion = QStringLiteral(" Sei sicuro di voler terminare il programma? ");

// The real main window over a player on fake devices: the help document lies in the loop
// folder, the editor beside the player, and an archive of two songs is open.
class MainWindowCommands : public testing::PlayerFixture {
protected:
    // The files and the settings are written before the player is made from settingsFile and the
    // folders, and the archive is opened only after load has reported Ready.
    void SetUp() override {
        PlayerFixture::SetUp();
        // The name Sorvanta.wri is the one the help message names when the file is missing.
        helpDocument = root.write(QStringLiteral("loop/Sorvanta.wri"), "help");
        // An empty file is enough to stand for the editor; its folder is the third PlayerFolders
        // entry, and the Brimolta test expects exactly this path with no arguments.
        editor = root.write(QStringLiteral("bin/brimolta"), "");
        // The guide lies under html/ inside the folder given as the second PlayerFolders entry;
        // the About test expects the file URL of this path.
        guide = root.write(QStringLiteral("share/vandrelo/html/index.html"), "<!DOCTYPE html>");
        SettingsRecord settings;
        // The loop folder is stored with a trailing slash, as a folder path.
        settings.loopFolder = ProgramValue::text(root.file(QStringLiteral("loop/")));
        writeSettings(vandrelo::writeSettings(settings));
        realPlayer =
            std::make_unique<Player>(devices,
                                     PlayerFolders{programFolder(),
                                                   root.file(QStringLiteral("share/vandrelo")),
                                                   root.file(QStringLiteral("bin")),
                                                   {}},
                                     settingsFile, window);
        window.attach(*realPlayer);
        ASSERT_EQ(realPlayer->load(), Player::Start::Ready);
        archive = root.file(QStringLiteral("serata.vdr"));
        // The ASSERT stops the test if the copy fails, for example because the target already
        // exists.
        ASSERT_TRUE(QFile::copy(testing::templatePath(), archive));
        // The copy is given owner read and write access, so that addSongs can insert into it.
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
        // One song with Loop 0 and one with Loop -1: the whole list counts 2, and the loop view in
        // EveryOtherCommandDoesItsWork counts 1.
        addSongs(QStringLiteral("('Azzurro', 0, 'azzurro.mp3'), ('Caruso', -1, 'caruso.wav')"));
        // The archive is opened the way a dropped file is; from here on the player's first record
        // set holds its songs.
        realPlayer->archiveOpening().drop({archive});
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        // The list takes the focus so that press() reaches it, as it would on stage.
        grid()->setFocus();
    }
    void TearDown() override { closeAbout(); }

    // Opens its own connection to the archive for each call; values is a list of (Titoli, Loop,
    // Groove1) tuples appended to the INSERT.
    void addSongs(const QString& values) {
        SqliteDb db(archive);
        db.exec(QStringLiteral("INSERT INTO Songs (Titoli, Loop, Groove1) VALUES ") + values);
    }
    QTableView* grid() { return window.findChild<QTableView*>(QStringLiteral("DBGrid1")); }
    template <typename Widget>
    Widget* control(const char* name) {
        // A missing control records a failure that names it, yet the null pointer is still
        // returned to the caller.
        auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    InfoWindow* about() { return window.findChild<InfoWindow*>(QStringLiteral("Info")); }
    // Loops until no window named Info is left, so every About window opened by several commands
    // goes, not only the first one found.
    void closeAbout() {
        while (InfoWindow* shown = about()) {
            delete shown;
        }
    }
    // False both when no such child exists and when it exists but is hidden.
    bool shown(const char* name) {
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(name));
        return widget != nullptr && widget->isVisible();
    }
    // An LED is a label whose colour is the Window role of its palette.
    QColor ledColour(const char* name) {
        return control<QLabel>(name)->palette().color(QPalette::Window);
    }

    // The ways the performer gives a command.
    void trigger(const char* name) { control<QAction>(name)->trigger(); }
    // The click lands at the widget's centre, through QTest, so the control reacts as it does to a
    // mouse.
    void click(const char* name) { QTest::mouseClick(control<QWidget>(name), Qt::LeftButton); }
    // Only the press is sent, with no release; it goes to the focused widget or, when nothing has
    // focus, to the list.
    void press(Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : grid(), &event);
    }

    QString helpDocument;
    QString guide;
    QString editor;
    QString archive;
    AudioWindow window;
    std::unique_ptr<Player> realPlayer;
};

// A command nobody answers fails here, whatever its caption. (The look takes the window's
// connections away: this test uses its window for nothing else.)
TEST_F(MainWindowCommands, EveryMenuItemButtonAndPictureIsAnswered) {
    EXPECT_EQ(testing::deadCommands(&window), QStringList{});
}

// The same for the windows the main window opens.
TEST_F(MainWindowCommands, EveryCommandOfTheOtherWindowsIsAnswered) {
    // Each entry pairs the action that opens a window with the object name of the window it opens.
    const struct {
        const char* opener;
        const char* window;
    } windows[] = {{"MenuDiag", "Diagnostica"},
                   {"MenuVer", "Verifiche"},
                   {"mnCerca", "Cerca"},
                   {"MenuConf", "Impspath"},
                   {"MenuInfo", "Info"}};
    for (const auto& w : windows) {
        trigger(w.opener);
        // The opened window is looked up among the main window's children by its object name.
        QWidget* opened = window.findChild<QWidget*>(QString::fromLatin1(w.window));
        ASSERT_NE(opened, nullptr) << w.window;
        EXPECT_EQ(testing::deadCommands(opened), QStringList{}) << w.window;
    }
}

TEST_F(MainWindowCommands, TheAboutWindowsButtonsAndWebLine) {
    trigger("MenuInfo");
    ASSERT_NE(about(), nullptr);
    // "Documentazione utente" opens the HTML guide of the installed data folder.
    QTest::mouseClick(about()->findChild<QLabel*>(QStringLiteral("Label3")), Qt::LeftButton);
    // The launcher records the address it was asked to open; the guide is handed over as a file
    // URL, not as a path.
    EXPECT_EQ(launcher.addresses, QStringList{QUrl::fromLocalFile(guide).toString()});
    // No message is shown while the desktop has not yet answered.
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The desktop answers later that no browser took it: the player says so.
    launcher.answer(false);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("Impossibile aprire la guida dell'utente %1: nessun programma del "
                             "desktop mostra le pagine HTML.")
                  .arg(guide));
    // Cleared so that the next check counts messages from zero.
    dialogs.clear();
    // Without it, the player says so and opens nothing.
    QFile::remove(guide);
    QTest::mouseClick(about()->findChild<QLabel*>(QStringLiteral("Label3")), Qt::LeftButton);
    // Still one address: with the guide gone, nothing new is handed to the launcher.
    EXPECT_EQ(launcher.addresses.size(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().front().text.startsWith(
        QStringLiteral("Impossibile trovare la guida dell'utente ") + guide));
    QTest::mouseClick(about()->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QApplication::processEvents();
    // Deferred deletions are sent explicitly because processEvents, run outside an event loop,
    // leaves them queued.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(about(), nullptr);  // made when opened, gone when closed
}

TEST_F(MainWindowCommands, TheSearchWindowsCancelAndEscapeCloseIt) {
    // The two ways to close the search dialog, tried in turn, each on a freshly opened dialog.
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* search) {
            QTest::mouseClick(search->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                              Qt::LeftButton);
        },
        [](QWidget* search) { QTest::keyClick(search, Qt::Key_Escape); }};
    for (const auto& way : ways) {
        trigger("mnCerca");
        auto* search = window.findChild<QDialog*>(QStringLiteral("Cerca"));
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(search->isVisible());
        way(search);
        EXPECT_FALSE(search->isVisible());
        // Two rows is the whole archive, so closing did not filter the list.
        EXPECT_EQ(realPlayer->songList().data1().recordSet().count(), 2);  // nothing searched
    }
}

TEST_F(MainWindowCommands, HelpOpensTheHelpDocumentFromTheMenuAndTheButton) {
    // The menu item and the button, each expected to open the same document.
    const std::function<void()> ways[] = {[this] { trigger("MenuHelp"); },
                                          [this] { click("Istruzioni"); }};
    for (const auto& way : ways) {
        launcher.documents.clear();
        way();
        EXPECT_EQ(launcher.documents, QStringList{helpDocument});
        // Answering success settles the pending request, so the next way starts with nothing
        // outstanding.
        launcher.answer(true);
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The desktop answers later that no program took it.
    click("Istruzioni");
    // The message names WordPad.exe whatever desktop program was asked.
    launcher.answer(false);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("Impossibile trovare il programma WordPad.exe"));
    dialogs.clear();
    // With the document gone the message comes at once, with no launcher answer needed.
    QFile::remove(helpDocument);
    click("Istruzioni");
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("Impossibile trovare il file di help Sorvanta.wri. Il file deve "
                             "essere collocato nella stessa cartella dove si trova il database."));
}

TEST_F(MainWindowCommands, InformazioniTheTitleAndInsertShowTheAboutWindow) {
    const struct {
        const char* way;
        std::function<void()> give;
    } ways[] = {{"MenuInfo", [this] { trigger("MenuInfo"); }},
                {"Titolo", [this] { click("Titolo"); }},
                {"Insert", [this] { press(Qt::Key_Insert); }}};
    for (const auto& w : ways) {
        // Each way starts with no About window, so the window checked is the one that way made.
        closeAbout();
        w.give();
        ASSERT_NE(about(), nullptr) << w.way;
        EXPECT_TRUE(about()->isVisible()) << w.way;
        EXPECT_FALSE(about()->isModal()) << w.way;
        EXPECT_EQ(about()->windowTitle(), QStringLiteral("Informazioni su Vandrelo")) << w.way;
    }
    // Its system information lists the devices as the player finds them now.
    audioOutput.setDescription({QStringLiteral("Uscita audio: JACK, 48000 Hz")});
    QTest::mouseClick(about()->findChild<QPushButton*>(QStringLiteral("cmdSysInfo")),
                      Qt::LeftButton);
    auto* information = about()->findChild<QPlainTextEdit*>(QStringLiteral("SystemInformation"));
    ASSERT_NE(information, nullptr);
    EXPECT_TRUE(
        information->toPlainText().contains(QStringLiteral("Uscita audio: JACK, 48000 Hz")));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(MainWindowCommands, BrimoltaStartsTheEditorBesideThePlayer) {
    trigger("brimolta");
    // One start: the editor's path, with an empty argument list.
    EXPECT_EQ(launcher.programs, (QList<FakeLauncher::Start>{{editor, {}}}));

    // With the editor gone, nothing is started and no message is shown either.
    QFile::remove(editor);
    trigger("brimolta");
    EXPECT_EQ(launcher.programs.size(), 1);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(MainWindowCommands, EsciTurnsEverythingOffThenAsksAndNoKeepsThePlayerRunning) {
    // Each pass connects and opens Diagnostica again, since the previous pass turned both off.
    for (const char* way : {"MenuEsci", "Esci"}) {
        // The fake port reports a device present, so Collega can connect.
        port.setStatus(port_status::kPresent);
        click("Collega");
        ASSERT_TRUE(realPlayer->playback().hwConnected);
        click("DiagnosticaButt");
        ASSERT_TRUE(shown("Diagnostica"));
        dialogs.clear();
        // The queued No answers the next question asked, which is the exit question.
        dialogs.answerNext(MessageAnswer::No);

        // Esci is a button and is clicked; MenuEsci is a menu action and is triggered.
        if (QString::fromLatin1(way) == QStringLiteral("Esci")) {
            click(way);
        } else {
            trigger(way);
        }

        ASSERT_EQ(dialogs.messages().size(), 1) << way;
        EXPECT_EQ(dialogs.messages().front(),
                  (MessageRequest{kQuestion, QStringLiteral("Uscita da Sorvanta"),
                                  MessageIcon::Exclamation, MessageButtons::YesNo, 1}))
            << way;
        // Everything is off after No: the pedal disconnected, the connect LED red, pedal 1 grey,
        // Diagnostica hidden; yet the window stays and its hi-res timer still runs.
        EXPECT_FALSE(realPlayer->playback().hwConnected) << way;
        EXPECT_EQ(ledColour("LedConnect"), QColor(0xFF, 0, 0)) << way;
        EXPECT_EQ(ledColour("LedPed1"), QColor(0x80, 0x80, 0x80)) << way;
        EXPECT_FALSE(shown("Diagnostica")) << way;
        EXPECT_TRUE(window.isVisible()) << way;
        EXPECT_TRUE(realPlayer->timers().hiResTimer1->isEnabled()) << way;
    }
}

TEST_F(MainWindowCommands, ClosingTheWindowAsksAndYesEndsIt) {
    dialogs.answerNext(MessageAnswer::No);
    // close() returns false when the close is refused, here by the No answer.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(window.isVisible());

    dialogs.answerNext(MessageAnswer::Yes);
    // Only after Yes is the close accepted and the window hidden; the second message is the same
    // question.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().back().text, kQuestion);
    EXPECT_FALSE(window.isVisible());

    // The program was told to end while no event loop ran: the next loop would end at once.
    // One of our own takes that ending, so that the message boxes of the next tests stay open.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// The rest of the window's commands, each from its own control, with what it does.
TEST_F(MainWindowCommands, EveryOtherCommandDoesItsWork) {
    // The cases run in order on one player and each leaves its state for the next: MenuScollegaHW
    // disconnects what MenuCollegaHW connected, Scollega what Collega connected; the VisLoop case
    // counts 1 because only Caruso, of the three songs after mnAggiorna, is a loop song.
    const struct {
        const char* name;
        std::function<void()> give;
        std::function<bool()> done;
    } cases[] = {
        {"MenuCollegaHW",
         [this] {
             port.setStatus(port_status::kPresent);
             trigger("MenuCollegaHW");
         },
         [this] { return realPlayer->playback().hwConnected; }},
        {"MenuScollegaHW", [this] { trigger("MenuScollegaHW"); },
         [this] { return !realPlayer->playback().hwConnected; }},
        {"Collega",
         [this] {
             port.setStatus(port_status::kPresent);
             click("Collega");
         },
         [this] { return realPlayer->playback().hwConnected; }},
        {"Scollega", [this] { click("Scollega"); },
         [this] { return !realPlayer->playback().hwConnected; }},
        {"metromn",
         [this] {
             // The connection and a tempo of 120 are set straight on the playback state, so the
             // metronome starts without a real connect.
             realPlayer->playback().hwConnected = true;
             realPlayer->playback().songBpm = 120;
             trigger("metromn");
         },
         [this] { return realPlayer->timers().tmrBpmOn->isEnabled(); }},
        {"MenuConf", [this] { trigger("MenuConf"); }, [this] { return shown("Impspath"); }},
        {"ButPath", [this] { click("ButPath"); }, [this] { return shown("Impspath"); }},
        {"MenuVer", [this] { trigger("MenuVer"); }, [this] { return shown("Verifiche"); }},
        {"Utility", [this] { click("Utility"); }, [this] { return shown("Verifiche"); }},
        {"MenuDiag", [this] { trigger("MenuDiag"); }, [this] { return shown("Diagnostica"); }},
        {"DiagnosticaButt", [this] { click("DiagnosticaButt"); },
         [this] { return shown("Diagnostica"); }},
        {"mnCerca", [this] { trigger("mnCerca"); }, [this] { return shown("Cerca"); }},
        {"MenuLoop", [this] { trigger("MenuLoop"); },
         [this] { return control<QPushButton>("VisLoop")->isChecked(); }},
        {"MenuMp3", [this] { trigger("MenuMp3"); },
         [this] { return control<QPushButton>("VisMp3")->isChecked(); }},
        {"Filtrone(3)", [this] { trigger("Filtrone(3)"); },
         [this] { return control<QPushButton>("Filtro(3)")->isChecked(); }},
        {"Menututto", [this] { trigger("Menututto"); },
         [this] { return control<QPushButton>("VisTutto")->isChecked(); }},
        {"mnAggiorna",
         [this] {
             // A third song is written behind the player's back; only the refresh makes the list
             // count 3.
             addSongs(QStringLiteral("('Volare', 0, 'volare.mp3')"));
             trigger("mnAggiorna");
         },
         [this] { return realPlayer->songList().data1().recordSet().count() == 3; }},
        {"VisLoop", [this] { click("VisLoop"); },
         [this] { return realPlayer->songList().data1().recordSet().count() == 1; }},
        {"apri", [this] { trigger("apri"); }, [this] { return dialogs.fileDialogs().size() == 1; }},
    };
    for (const auto& c : cases) {
        c.give();
        // Queued work is run before each check, so commands that finish through posted events are
        // seen done.
        QApplication::processEvents();
        EXPECT_TRUE(c.done()) << c.name;
    }
}

}  // namespace
}  // namespace vandrelo
