/*
 * Drives the Verifiche window over a real archive of three songs, with settings built so that the
 * run reports three things. MP3 folder slot 4 points at a folder that is never made. Brezza is
 * flagged for its BPM. Cometa's MP3 file is never written, while Alba passes. The first test
 * checks the controls as the window opens. The second starts the run with Inizia, checks the log,
 * the progress bar and the record position it leaves, and then closes the window with Esci.
 */
#include "player/verify/ui/verifiche_window.h"

#include "tests/verify/verify_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

class VerificheWindowTest : public testing::VerifyFixture {
protected:
    void SetUp() override {
        VerifyFixture::SetUp();
        // Slot 4 is set with create false, so the run reports it as "Cartella mancante: n° 4"
        // followed by the full path.
        setMp3Folder(4, QStringLiteral("mp3/assente"), false);
        ASSERT_FALSE(loopWav(QStringLiteral("gro"), QStringLiteral("groove.wav")).isEmpty());
        // Alba and Brezza share groove.wav, written under the loop folder's "gro" subfolder. They
        // differ only in BPM, 120 against 40, and only Brezza is reported.
        loopSong(QStringLiteral("Alba"), 120, QStringLiteral("groove.wav"));
        loopSong(QStringLiteral("Brezza"), 40, QStringLiteral("groove.wav"));
        // cometa.mp3 is never written, which gives "File Mp3 inesistente di Cometa".
        mp3Song(QStringLiteral("Cometa"), QStringLiteral("cometa.mp3"));
        // Data1 is opened after the songs are added, so its list holds all three.
        openData1();
    }

    // Finds a child widget by its object name; a missing one fails the test with that name.
    template <typename Widget>
    Widget* control(const VerificheWindow& window, const char* name) {
        auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(VerificheWindowTest, OpensWithTheControlsOfTheDesignAndTheSongCount) {
    VerificheWindow window(data1, settings, files, dialogs);
    window.showWindow();

    EXPECT_EQ(window.objectName(), QStringLiteral("Verifiche"));
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Verifiche: conferma la presenza di tutte le song inserite nel DB."));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    auto* titolo = control<QLabel>(window, "Titolo");
    // The count is the three songs of Data1. The two spaces after the colon are part of the text.
    EXPECT_EQ(titolo->text(), QStringLiteral("Verifiche:  3 songs"));
    EXPECT_TRUE(titolo->font().bold());
    EXPECT_EQ(control<QLabel>(window, "LabelControllo")->text(), QStringLiteral("Controllo:"));
    EXPECT_EQ(control<QLabel>(window, "nomefile")->text(), QString());
    auto* txtVer = control<QPlainTextEdit>(window, "TxtVer");
    EXPECT_EQ(txtVer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(txtVer->toPlainText().isEmpty());
    EXPECT_EQ(control<QProgressBar>(window, "PrgBar")->value(), 0);
    EXPECT_EQ(control<QPushButton>(window, "Inizia")->text(), QStringLiteral("Inizia Verifiche"));
    EXPECT_EQ(control<QPushButton>(window, "Esci")->text(), QStringLiteral("Esci "));
}

TEST_F(VerificheWindowTest, IniziaFillsTheLogAndEsciCloses) {
    VerificheWindow window(data1, settings, files, dialogs);
    window.showWindow();
    // Posted before the click: handled during the run, which lets waiting events through. The
    // window's own input is not taken meanwhile.
    bool handledDuringTheRun = false;
    QTimer::singleShot(0, &window, [&] {
        // The posted call runs while the verification is still going, which shows the run
        // processes waiting events.
        handledDuringTheRun = window.verification().isRunning();
        control<QPushButton>(window, "Esci")->click();
        // Neither the Esci click nor close() takes effect during the run, so the window is still
        // visible afterwards.
        window.close();
    });

    // The click returns only once the run is over, so the checks below see its final state.
    control<QPushButton>(window, "Inizia")->click();

    EXPECT_TRUE(handledDuringTheRun);
    EXPECT_TRUE(window.isVisible());
    const QString expected = QStringLiteral(
                                 "*** Inizio procedura di verifiche. ***\n"
                                 "\nCartella mancante: n° 4 = %1"
                                 "\nErrore BPM su Brezza"
                                 "\nFile Mp3 inesistente di Cometa"
                                 "\n\n*** Fine procedura di verifiche. ***")
                                 .arg(folderPath(QStringLiteral("mp3/assente")));
    EXPECT_EQ(control<QPlainTextEdit>(window, "TxtVer")->toPlainText(), expected);
    EXPECT_EQ(control<QLabel>(window, "nomefile")->text(), QStringLiteral("completato"));
    auto* prgBar = control<QProgressBar>(window, "PrgBar");
    // The maximum is the song count, 3, and the value reaches it at the end.
    EXPECT_EQ(prgBar->maximum(), 3);
    EXPECT_EQ(prgBar->value(), 3);
    // The run leaves Data1 back on its first record.
    EXPECT_EQ(data1.recordSet().position(), 0);

    // Once the run is over, Esci does hide the window.
    control<QPushButton>(window, "Esci")->click();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace vandrelo
