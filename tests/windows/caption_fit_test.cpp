/*
 * Tests cutOffCaptions in two ways. The first is a hand-built window holding one fault of each
 * kind beside controls that either fit or must be left out. The second is every window of both
 * programs, opened by its real command, where no finding is expected. The second fixture builds a
 * player over fake devices with every optional column shown and one mp3 folder per genre name. It
 * adds a MIDI input, a twelve-song archive with one song prepared for the pedal, and shows the
 * main window, so the windows carry long content.
 */
#include "tests/windows/caption_fit.h"
#include "archive/sqlite_db.h"
#include "common/ui/info_window.h"
#include "components/pedals/pedal_ports.h"
#include "editor/editing/ui/editor_about.h"
#include "editor/editing/ui/frm_archivio.h"
#include "player/pedal/ui/diagnostica_window.h"
#include "player/shell/audio_window.h"
#include "player/verify/ui/verifiche_window.h"
#include "settings/settings_codec.h"
#include "settings/ui/impspath_window.h"
#include "tests/components/fake_midi_inputs.h"
#include "tests/player/player_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vandrelo {
namespace {

// The check itself, on a window with one fault of each kind and controls that are fine.
TEST(CaptionFitCheck, FindsEveryKindOfCutAndLeavesWhatIsNotShownAlone) {
    QMainWindow window;
    window.setObjectName(QStringLiteral("W"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    // Every control built below inherits this font, so all measurements use it, or whatever font
    // the system substitutes for it.
    window.setFont(font);
    // Five titles on a 200 px wide window; the last check expects the bar to fold some away,
    // reported under W/QMenuBar because the bar has no object name.
    for (const char* title : {"Hardware", "Archivio", "Funzioni", "Filtri", "Help"}) {
        window.menuBar()->addMenu(QString::fromLatin1(title));
    }
    auto* area = new QWidget(&window);
    area->setObjectName(QStringLiteral("A"));
    window.setCentralWidget(area);
    // Parenting every control to area makes each finding start with W/A/ and the control's name.
    const auto add = [area](QWidget* control, const char* name, const QRect& place) {
        control->setParent(area);
        control->setObjectName(QString::fromLatin1(name));
        control->setGeometry(place);
    };
    // "Capotasto:" in 30 px is expected to be too wide.
    add(new QLabel(QStringLiteral("Capotasto:")), "Narrow", QRect(0, 0, 30, 16));
    add(new QLabel(QStringLiteral("Antirmb")), "Covered", QRect(0, 20, 60, 16));
    // Led is added after Covered, so it is drawn over its text from x 30. Led itself is empty and
    // is never measured.
    add(new QLabel, "Led", QRect(30, 20, 20, 16));
    add(new QPushButton(QStringLiteral("Config")), "Button", QRect(0, 40, 34, 23));
    add(new QCheckBox(QStringLiteral("Stop dopo ogni brano")), "Check", QRect(0, 66, 60, 17));
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Fa"), QStringLiteral(" Alfabetica Tit [F8]")});
    add(combo, "Combo", QRect(0, 86, 60, 21));
    add(new QGroupBox(QStringLiteral("Metronomo Audio")), "Box", QRect(0, 110, 40, 40));
    auto* model = new QStandardItemModel(1, 2, &window);
    model->setHorizontalHeaderLabels({QStringLiteral("Capotasto"), QStringLiteral("BPM")});
    auto* table = new QTableView;
    table->setModel(model);
    table->horizontalHeader()->resizeSection(0, 30);
    add(table, "Table", QRect(150, 40, 120, 80));
    // x 185 plus 60 ends at 245, past the 200 px window, so the label reaches beyond its frame.
    add(new QLabel(QStringLiteral("Fuori")), "Beyond", QRect(185, 0, 60, 16));
    // Not shown at all, or shown whole: nothing to tell.
    add(new QLabel(QStringLiteral("Nascosto")), "Outside", QRect(400, 0, 60, 16));
    add(new QLabel(QStringLiteral("Sotto")), "Under", QRect(60, 160, 30, 16));
    add(new QLabel, "Cover", QRect(50, 150, 60, 40));
    add(new QLabel(QStringLiteral("Va bene")), "Fits", QRect(60, 0, 100, 16));
    window.resize(200, 220);
    window.show();
    QApplication::processEvents();

    const QStringList found = testing::cutOffCaptions(&window);
    const auto told = [&found](const char* name) {
        const QString control = QStringLiteral("W/A/") + QString::fromLatin1(name);
        return std::count_if(found.cbegin(), found.cend(), [&control](const QString& finding) {
            // The space or colon after the path keeps W/A/Cover from matching findings about
            // W/A/Covered.
            return finding.startsWith(control + QLatin1Char(' ')) ||
                   finding.startsWith(control + QLatin1Char(':'));
        });
    };
    for (const char* cut :
         {"Narrow", "Covered", "Button", "Check", "Combo", "Box", "Table", "Beyond"}) {
        EXPECT_GT(told(cut), 0) << cut << " in " << found.join(QLatin1Char('\n')).toStdString();
    }
    for (const char* fine : {"Outside", "Under", "Fits", "Led", "Cover"}) {
        EXPECT_EQ(told(fine), 0) << fine << " in " << found.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(found.filter(QStringLiteral("BPM")).size(), 0);
    EXPECT_EQ(found.filter(QStringLiteral("\"Fa\"")).size(), 0);
    EXPECT_GT(found.filter(QStringLiteral("W/QMenuBar")).size(), 0) << "the titles fold away";
}

// The fixture indexes this array up to kMp3FolderCount, so it needs at least that many names.
const char* const kGenres[] = {"Liscio", "Anni 60", "Cantautori", "Rock",      "Pop",
                               "Latino", "Jazz",    "Natale",     "Ballabili", "Classica"};

// Both programs' windows as a performer meets them: the player's main window over a real player
// (fake devices, virtual time) with an archive of a dozen songs open, every optional column
// shown and ten genre folders, the pedal back-ends of a machine with a MIDI controller.
class CaptionFit : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // ports, built before SetUp runs, holds FakeMidiInputs over midi, so setting the names
        // here still reaches the MIDI pedal back-end.
        midi.names = {QStringLiteral("Pedaliera")};
        SettingsRecord settings;
        // -1 for every flag shows every optional column, the widest case for the grid headings.
        for (ProgramValue& shown : settings.columnShown) {
            shown = ProgramValue::number(-1);
        }
        settings.loopFolder = ProgramValue::text(root.file(QStringLiteral("loop/")));
        for (int i = 0; i < kMp3FolderCount; ++i) {
            // Each folder path ends in a slash, like the loop folder above.
            settings.mp3Folders.at(static_cast<size_t>(i)) = ProgramValue::text(root.file(
                QStringLiteral("mp3/") + QString::fromUtf8(kGenres[i]) + QLatin1Char('/')));
        }
        // The settings are written before the Player is built and loaded from settingsFile.
        writeSettings(vandrelo::writeSettings(settings));
        realPlayer = std::make_unique<Player>(devices, PlayerFolders{programFolder(), {}, {}, {}},
                                              settingsFile, window);
        window.attach(*realPlayer);
        window.setPedalPorts(&ports);
        ASSERT_EQ(realPlayer->load(), Player::Start::Ready);
        const QString archive = root.file(QStringLiteral("serata.vdr"));
        ASSERT_TRUE(QFile::copy(testing::templatePath(), archive));
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
        {
            SqliteDb db(archive);
            db.exec(QStringLiteral(
                "INSERT INTO Songs (Titoli, Autore, Loop, Groove1, Groove2, BPM, Pagina, "
                "Capotasto, Note) VALUES "
                "('Azzurro', 'Paolo Conte', 0, 'azzurro.mp3', '', 120, 12, '2', ''),"
                "('Caruso', 'Lucio Dalla', 0, 'caruso.mp3', '', 66, 140, '', ''),"
                "('Il cielo in una stanza', 'Gino Paoli', 0, 'cielo.mp3', '', 80, 7, '1', ''),"
                "('La bamba', 'Tradizionale', -1, 'LAT bamba.wav', '', 150, 3, '', ''),"
                "('Nel blu dipinto di blu', 'Domenico Modugno', 0, 'volare.mp3', 'volare2.mp3', "
                "128, 31, '', 'Attacco dopo quattro battute, poi ritornello due volte'),"
                "('Sapore di sale', 'Gino Paoli', 0, 'sapore.mp3', '', 92, 55, '3', ''),"
                "('Albachiara', 'Vasco Rossi', 0, 'albachiara.mp3', '', 120, 2, '', ''),"
                "('Anna e Marco', 'Lucio Dalla', 0, 'anna.mp3', '', 72, 41, '2', ''),"
                "('Bella ciao', 'Tradizionale', -1, 'POP bellaciao.wav', '', 110, 4, '', ''),"
                "('Questo piccolo grande amore', 'Claudio Baglioni', 0, 'amore.mp3', '', 72, 50, "
                "'2', ''),"
                "('Generale', 'Francesco De Gregori', 0, 'generale.mp3', '', 76, 33, '3', ''),"
                "('Vita spericolata', 'Vasco Rossi', 0, 'vita.mp3', '', 126, 3, '', '')"));
        }
        realPlayer->archiveOpening().drop({archive});
        // The song with notes and two grooves prepared: the strip shows its columns too.
        RecordSet& list = realPlayer->songList().data1().recordSet();
        // Leaves the list on the first song whose title starts with "Nel", or on the last row if
        // none does.
        for (int row = 0; row < list.count(); ++row) {
            list.setPosition(row);
            if (list.field(QStringLiteral("Titoli")).toString().startsWith(QStringLiteral("Nel"))) {
                break;
            }
        }
        // The flag is set before prepara so the preparation runs as it would with the pedal
        // connected.
        realPlayer->playback().hwConnected = true;  // songs are prepared for the pedal
        realPlayer->playbackControl().prepara();
        dialogs.clear();
        window.show();
        QApplication::processEvents();
    }

    // Opens a window by its real command and gives it back shown.
    QWidget* shown(QWidget* opened) {
        // A null window passes through unchanged, so the test's ASSERT reports it under the
        // window's name.
        if (opened != nullptr) {
            opened->show();
            QApplication::processEvents();
        }
        return opened;
    }
    template <typename Window>
    Window* child(const char* name) {
        return window.findChild<Window*>(QString::fromLatin1(name));
    }

    // midi, ports and devices are declared in this order because each is built from the one before
    // it.
    testing::FakeMidiSystem midi;
    PedalPorts ports{
        std::make_unique<FakePort>(), std::make_unique<KeyboardPedalPort>(),
        std::make_unique<MidiPedalPort>(std::make_unique<testing::FakeMidiInputs>(midi),
                                        [this] { return static_cast<std::int64_t>(time.now()); })};
    PlayerDevices devices{timers,       clock,        diskFiles, dialogs, launcher,  ports,
                          mediaPlayer1, mediaPlayer2, volume1,   loop,    clickTone, audioOutput};
    AudioWindow window;
    // Declared last, so it is destroyed first, before the window and devices it was built over.
    std::unique_ptr<Player> realPlayer;
};

TEST_F(CaptionFit, EveryCaptionOfEveryWindowIsShownWhole) {
    FrmArchivio editor;

    // The entries run in order and share the main window, so the play list stays on for every
    // window opened after the second entry.
    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } windows[] = {
        {"Audio", [&] { return shown(&window); }},
        {"Audio, play list on",
         [&] {
             child<QCheckBox>("Stopend")->click();  // "Play List attiva", in bold
             return shown(&window);
         }},
        {"Impspath",
         [&] {
             window.action(QStringLiteral("MenuConf"))->trigger();
             return shown(window.settingsWindow());
         }},
        {"Diagnostica",
         [&] {
             window.action(QStringLiteral("MenuDiag"))->trigger();
             return shown(child<DiagnosticaWindow>("Diagnostica"));
         }},
        {"Verifiche",
         [&] {
             window.action(QStringLiteral("MenuVer"))->trigger();
             return shown(child<VerificheWindow>("Verifiche"));
         }},
        {"Cerca",
         [&] {
             window.action(QStringLiteral("mnCerca"))->trigger();
             return shown(child<QDialog>("Cerca"));
         }},
        {"Info of the player",
         [&] {
             window.action(QStringLiteral("MenuInfo"))->trigger();
             return shown(child<InfoWindow>("Info"));
         }},
        {"FrmArchivio", [&] { return shown(&editor); }},
        {"Info of the editor", [&] { return shown(showEditorAbout(nullptr, &editor)); }},
    };
    // Each window is measured as it is once open. A finding prints the window's name and one cut
    // caption per indented line.
    for (const auto& each : windows) {
        QWidget* opened = each.open();
        ASSERT_NE(opened, nullptr) << each.name;
        const QStringList cut = testing::cutOffCaptions(opened);
        EXPECT_TRUE(cut.isEmpty())
            << each.name << ":\n  " << cut.join(QStringLiteral("\n  ")).toStdString();
    }
}

}  // namespace
}  // namespace vandrelo
