/*
 * Builds the main window's menus and controls at fixed twip positions on a FollowingArea canvas,
 * registers how each top-level control follows a window larger than the design, and hands the
 * window's size and position to the player's window place. The constructor runs createMenus, then
 * createControls (which fills the three group boxes through their own builders), then
 * followEnlargement. followEnlargement has to come last because it finds the controls by
 * objectName among the canvas's direct children. resizeEvent may ask the player for a corrected
 * outer size before anything is remembered. restorePlace reads the remembered place back and needs
 * the player set, since it dereferences player_.
 */
#include "player/shell/audio_window.h"

#include "archive/ui/data_grid.h"
#include "common/ui/clickable_label.h"
#include "common/ui/placed_controls.h"
#include "common/ui/twips.h"
#include "player/shell/player.h"
#include "player/shell/program_info.h"
#include "settings/ui/impspath_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>

// The main window's menus and controls: where they stand at the design size, how they follow a
// larger window, and the window's place kept from one show to the next.

namespace vandrelo {

namespace {

// Creates a label with the given text as a child of parent, names and places it through place, and
// returns it so that callers can change its font, frame or visibility.
QLabel* caption(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
    return place(new QLabel(text, parent), name, geometry);
}

// A checkable push button joined to group; with the exclusive group built in
// createConnectionFrame, checking one button unchecks the others. group must not be null.
QPushButton* optionButton(QWidget* parent, const QString& name, const QString& text,
                          const QRect& geometry, QButtonGroup* group) {
    auto* button = place(new QPushButton(text, parent), name, geometry);
    button->setCheckable(true);
    group->addButton(button);
    return button;
}

// Starting colours handed to led() in createConnectionFrame: red for connection and preload, grey
// for audio and both pedals, green for LedIstrs.
const QColor kRed(0xFF, 0, 0);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kGreen(0, 0xC0, 0);

// The right column is this much wider than designed (twips): the captions of its buttons and
// indicators take more room in the fonts that stand in for the design's on Linux.
constexpr int kWider = 900;
// The window at its design size, the smallest it takes (twips, without the menu bar): the
// visible part ends just after the master volume slider and its label.
constexpr int kDesignWidth = 10875 + kWider;
// kDesignWidth works out to 10875 + 900 = 11775 twips; the height has no widening because kWider
// only affects the right column's widths and x positions.
constexpr int kDesignHeight = 7470;

}  // namespace

// Each control is created at its design place, so the window's layout depends on the fixed sizes
// below rather than on a Qt layout.
AudioWindow::AudioWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Audio"));
    setWindowTitle(player_info::kTitle);
    // No maximise button; the border can be dragged to enlarge the window.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    // Set on the window before any control exists, so every child inherits it; createControls
    // copies font() from here for the bold row title.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    // followEnlargement must follow createControls, because it looks the controls up by name and
    // silently skips any it cannot find.
    createMenus();
    createControls();
    followEnlargement();
    // The design size is the smallest; the controls further right lie outside the window, as
    // designed, at any size.
    const QSize design(twips(kDesignWidth), twips(kDesignHeight) + menuBar()->sizeHint().height());
    // The menu bar's hint height is added because the canvas is the central widget below the bar,
    // so the client area must hold both.
    setMinimumSize(design);
    resize(design);
}

// The caption is the visible text; the name goes into objectName, so two entries with the same
// caption (the ten "Filtro" entries) stay apart by name.
QAction* AudioWindow::addAction(QMenu* menu, const QString& name, const QString& caption) {
    auto* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

void AudioWindow::createMenus() {
    QMenu* hardware = menuBar()->addMenu(QStringLiteral("Hardware"));
    hardware->setObjectName(QStringLiteral("MenuHardware"));
    addAction(hardware, QStringLiteral("MenuCollegaHW"), QStringLiteral("Collega"));
    addAction(hardware, QStringLiteral("MenuScollegaHW"), QStringLiteral("Scollega"));
    hardware->addSeparator();
    addAction(hardware, QStringLiteral("MenuEsci"), QStringLiteral("Esci"));

    QMenu* archive = menuBar()->addMenu(QStringLiteral("Archivio"));
    archive->setObjectName(QStringLiteral("MenuArchivio"));
    addAction(archive, QStringLiteral("apri"), QStringLiteral("Apri"));
    archive->addSeparator();
    addAction(archive, QStringLiteral("brimolta"), QStringLiteral("Brimolta"));
    archive->addSeparator();
    addAction(archive, QStringLiteral("mnAggiorna"), QStringLiteral("Aggiorna"));

    QMenu* functions = menuBar()->addMenu(QStringLiteral("Funzioni"));
    functions->setObjectName(QStringLiteral("MenuFunzioni"));
    addAction(functions, QStringLiteral("MenuConf"), QStringLiteral("Configurazioni"));
    addAction(functions, QStringLiteral("MenuDiag"), QStringLiteral("Diagnostica"));
    addAction(functions, QStringLiteral("MenuVer"), QStringLiteral("Verifiche"));
    addAction(functions, QStringLiteral("metromn"), QStringLiteral("Metronomo"));

    QMenu* filters = menuBar()->addMenu(QStringLiteral("Filtri"));
    filters->setObjectName(QStringLiteral("MenuFiltri"));
    addAction(filters, QStringLiteral("Menututto"), QStringLiteral("Mostra tutto"));
    QAction* search = addAction(filters, QStringLiteral("mnCerca"), QStringLiteral("Cerca"));
    // F6 is set on the action itself, so it works while the menu is closed, as long as the window
    // has the focus.
    search->setShortcut(QKeySequence(Qt::Key_F6));
    filters->addSeparator();
    addAction(filters, QStringLiteral("MenuLoop"), QStringLiteral("Visualizza Loop"));
    addAction(filters, QStringLiteral("MenuMp3"), QStringLiteral("Visualizza Mp3"));
    filters->addSeparator();
    // A submenu titled "Filtri" inside the "Filtri" menu; its objectName, Filtrivari, is what
    // tells the two apart.
    QMenu* genres = filters->addMenu(QStringLiteral("Filtri"));
    genres->setObjectName(QStringLiteral("Filtrivari"));
    // Ten entries named Filtrone(0) to Filtrone(9), numbered like the ten Filtro(i) buttons built
    // in createConnectionFrame, all starting with the same caption.
    for (int i = 0; i < 10; ++i) {
        addAction(genres, QStringLiteral("Filtrone(%1)").arg(i), QStringLiteral("Filtro"));
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("MenuHelpMenu"));
    addAction(help, QStringLiteral("MenuHelp"), QStringLiteral("Help"));
    addAction(help, QStringLiteral("MenuInfo"), QStringLiteral("Informazioni"));
}

void AudioWindow::createControls() {
    // The canvas is given the design size so that FollowingArea can measure any enlargement
    // against it; every control below is its child or a child of one of its frames.
    canvas_ = new FollowingArea(QSize(twips(kDesignWidth), twips(kDesignHeight)), this);
    canvas_->setObjectName(QStringLiteral("AudioCanvas"));
    setCentralWidget(canvas_);

    // Wide enough for the longest view entry; the counter moves right by as much.
    place(new QComboBox(canvas_), QStringLiteral("CmbScalette"), twipsRect(120, 120, 2070, 315));
    caption(canvas_, QStringLiteral("Numsongs"), QStringLiteral("Songs: 0"),
            twipsRect(2250, 180, 1440, 255));

    auto* title = place(new ClickableLabel(player_info::kTitle, canvas_), QStringLiteral("Titolo"),
                        twipsRect(3720, 0, 2925, 480));
    // Small enough to end above the lists.
    QFont titleFont(QStringLiteral("Serif"));
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setCursor(Qt::PointingHandCursor);
    place(new QLabel(canvas_), QStringLiteral("Picture1"), twipsRect(9480 + kWider, 0, 495, 435));

    // Both grids get the same settings and only their names here; their geometry is set afterwards
    // through grid(), which these names let find them.
    for (const char* name : {"DBGrid1", "DBGrid2"}) {
        auto* grid = new DataGrid(canvas_);
        grid->setObjectName(QString::fromLatin1(name));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);  // the whole current row marked
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Rows are 18 pixels high with a 14-pixel row header, fixed rather than taken from the
        // font.
        grid->verticalHeader()->setDefaultSectionSize(18);
        grid->verticalHeader()->setFixedWidth(14);
    }
    // Each frame ends where the next begins, so that none covers the edge of another.
    grid(Grid::List)->setGeometry(twipsRect(60, 480, 5115, 5430));
    // The strip starts at 5220, 45 twips past the list's right edge at 60 + 5115 = 5175, and is
    // widened by kWider like the rest of the right column.
    grid(Grid::Strip)->setGeometry(twipsRect(5220, 480, 5055 + kWider, 1215));

    auto* rowLabels =
        place(new QGroupBox(canvas_), QStringLiteral("Frame4"), twipsRect(60, 5910, 5130, 645));
    auto* tit =
        caption(rowLabels, QStringLiteral("Tit"), QString(), twipsRect(120, 100, 4800, 240));
    // A copy of the window font set in the constructor, made bold only for the song title label.
    QFont bold = font();
    bold.setBold(true);
    tit->setFont(bold);
    caption(rowLabels, QStringLiteral("Aut"), QString(), twipsRect(120, 360, 2280, 240));
    caption(rowLabels, QStringLiteral("LabelPagina"), QStringLiteral("Pagina:"),
            twipsRect(2460, 360, 660, 240));
    caption(rowLabels, QStringLiteral("Pag"), QString(), twipsRect(3120, 360, 480, 240));
    caption(rowLabels, QStringLiteral("LabelCapotasto"), QStringLiteral("Capotasto:"),
            twipsRect(3630, 360, 960, 240));
    caption(rowLabels, QStringLiteral("Cap"), QString(), twipsRect(4620, 360, 450, 240));

    createPlayingOptions(
        place(new QGroupBox(canvas_), QStringLiteral("Frame5"), twipsRect(60, 6555, 5130, 900)));

    auto* notes = caption(canvas_, QStringLiteral("Note"), QString(),
                          twipsRect(5220, 1740, 5055 + kWider, 1260));
    notes->setFrameShape(QFrame::Box);
    notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notes->setWordWrap(true);

    createConnectionFrame(place(new QGroupBox(canvas_), QStringLiteral("Frame2"),
                                twipsRect(5220, 3000, 5055 + kWider, 2520)));
    createPlayersFrame(place(new QGroupBox(canvas_), QStringLiteral("Frame1"),
                             twipsRect(5220, 5520, 5475 + kWider, 1935)));

    auto* master = caption(canvas_, QStringLiteral("Label2"), QStringLiteral("Master"),
                           twipsRect(10275 + kWider, 240, 600, 255));
    // The Master label is shrunk to 7 points and then adjustSize replaces the width and height
    // given above with those of its text; only its top-left corner stays as placed.
    QFont small = master->font();
    small.setPointSizeF(7);
    master->setFont(small);
    master->adjustSize();
    auto* volume = place(new QSlider(Qt::Vertical, canvas_), QStringLiteral("Vol1"),
                         twipsRect(10275 + kWider, 480, 480, 5040));
    // A tick every 640 over 0 to 32767 gives 51 tick intervals with a short one left at the
    // bottom.
    volume->setRange(0, 32767);
    volume->setValue(0);
    volume->setTickInterval(640);
    volume->setTickPosition(QSlider::TicksRight);
    volume->setInvertedAppearance(true);  // 0, the loudest, at the top

    // Beyond the width the window keeps.
    auto* exit = place(new QPushButton(QStringLiteral("Esci"), canvas_), QStringLiteral("Esci"),
                       twipsRect(11000 + kWider, 600, 900, 375));
    exit->setToolTip(QStringLiteral("Esce da Sorvanta"));
    auto* diag =
        place(new QPushButton(QStringLiteral("Diag"), canvas_), QStringLiteral("DiagnosticaButt"),
              twipsRect(11000 + kWider, 1100, 900, 375));
    diag->setToolTip(QStringLiteral("Diagnostica"));
    // A vertical scroll bar, not a slider, placed beyond the kept width together with the Esci and
    // Diag buttons.
    place(new QScrollBar(Qt::Vertical, canvas_), QStringLiteral("Vol2"),
          twipsRect(11000 + kWider, 1600, 255, 2000));
    caption(canvas_, QStringLiteral("Test"), QStringLiteral("Test"),
            twipsRect(11000 + kWider, 3800, 900, 255))
        ->hide();

    // Both grid models start unset here.
    listModel_ = nullptr;
    stripModel_ = nullptr;
}

// Builds Frame5: Stopend starts checked; Fade starts checked but disabled and Fadein starts
// disabled, so neither can be toggled until something enables them.
void AudioWindow::createPlayingOptions(QWidget* frame) {
    auto* stopend = place(new QCheckBox(QStringLiteral("Stop dopo ogni brano"), frame),
                          QStringLiteral("Stopend"), twipsRect(120, 150, 2500, 255));
    stopend->setChecked(true);
    place(new QCheckBox(QStringLiteral("2 riproduttori audio"), frame), QStringLiteral("NumPlayer"),
          twipsRect(120, 420, 2500, 255));
    auto* fade = place(new QCheckBox(QStringLiteral("Fade out"), frame), QStringLiteral("Fade"),
                       twipsRect(2700, 150, 1100, 255));
    fade->setChecked(true);
    fade->setEnabled(false);
    auto* fadein = place(new QCheckBox(QStringLiteral("Fade in"), frame), QStringLiteral("Fadein"),
                         twipsRect(3900, 150, 1100, 255));
    fadein->setEnabled(false);
    auto* speed = place(new QSlider(Qt::Horizontal, frame), QStringLiteral("HSFade"),
                        twipsRect(2700, 450, 1500, 300));
    // Range 50 to 600 with ticks every 30; the FadeDurata caption below starts as fixed text and
    // is not worked out from the starting value of 50.
    speed->setRange(50, 600);
    speed->setValue(50);
    speed->setTickInterval(30);
    speed->setTickPosition(QSlider::TicksBelow);
    caption(frame, QStringLiteral("FadeDurata"), QStringLiteral("11 Sec"),
            twipsRect(4250, 480, 800, 255));
}

// Builds Frame2: the connection, audio, pedal, preload and Istrs LEDs, the connect and
// configuration buttons, and the filter frame with its exclusive button group.
void AudioWindow::createConnectionFrame(QWidget* frame) {
    caption(frame, QStringLiteral("LabelConnessione"), QStringLiteral("Connessione"),
            twipsRect(90, 150, 1100, 240));
    led(frame, QStringLiteral("LedConnect"), twipsRect(120, 420, 300, 240), kRed);
    // Whether a sound device plays: grey until the first look has ended.
    caption(frame, QStringLiteral("LabelAudio"), QStringLiteral("Audio"),
            twipsRect(1200, 150, 520, 240));
    led(frame, QStringLiteral("LedAudio"), twipsRect(1200, 420, 300, 240), kGrey);
    caption(frame, QStringLiteral("LabelPedali"), QStringLiteral("Pedali"),
            twipsRect(90, 720, 1100, 240));
    led(frame, QStringLiteral("LedPed1"), twipsRect(120, 990, 300, 240), kGrey);
    led(frame, QStringLiteral("LedPed2"), twipsRect(540, 990, 300, 240), kGrey);
    auto* connect = place(new QPushButton(QStringLiteral("Collega"), frame),
                          QStringLiteral("Collega"), twipsRect(60, 1320, 780, 345));
    connect->setToolTip(QStringLiteral("Attiva il collegamento con l'hardware esterno"));
    auto* disconnect = place(new QPushButton(QStringLiteral("Scollega"), frame),
                             QStringLiteral("Scollega"), twipsRect(870, 1320, 840, 345));
    disconnect->setToolTip(QStringLiteral("Disattiva il collegamento con l'hardware esterno"));
    auto* help = place(new QPushButton(QStringLiteral("Help"), frame), QStringLiteral("Istruzioni"),
                       twipsRect(60, 1740, 520, 345));
    help->setToolTip(QStringLiteral("Istruzioni"));
    auto* config = place(new QPushButton(QStringLiteral("Config"), frame),
                         QStringLiteral("ButPath"), twipsRect(600, 1740, 690, 345));
    config->setToolTip(QStringLiteral("Configurazione dei parametri"));
    place(new QPushButton(QStringLiteral("Verif"), frame), QStringLiteral("Utility"),
          twipsRect(1320, 1740, 540, 345));
    led(frame, QStringLiteral("LedIstrs"), twipsRect(120, 2190, 300, 240), kGreen);
    caption(frame, QStringLiteral("LabelAntirmb"), QStringLiteral("Antirmb"),
            twipsRect(450, 2190, 690, 240));
    led(frame, QStringLiteral("LedPreload"), twipsRect(1170, 2190, 300, 240), kRed);
    caption(frame, QStringLiteral("LabelBuffer"), QStringLiteral("Buffer"),
            twipsRect(1500, 2190, 600, 240));

    // The filter frame takes the room the column gained.
    auto* filters = place(new QGroupBox(QStringLiteral("Filtri"), frame), QStringLiteral("Frame3"),
                          twipsRect(2160, 90, 2835 + kWider, 2400));
    // Owned by the filter frame, so it is deleted with it; exclusivity keeps exactly one of
    // VisTutto, VisLoop, VisMp3 and the ten Filtro buttons checked.
    auto* group = new QButtonGroup(filters);
    group->setObjectName(QStringLiteral("FilterGroup"));
    group->setExclusive(true);
    optionButton(filters, QStringLiteral("VisTutto"), QStringLiteral("Mostra tutto [F9]"),
                 twipsRect(60, 240, 1560, 330), group)
        ->setChecked(true);
    optionButton(filters, QStringLiteral("VisLoop"), QStringLiteral("Loop [F11]"),
                 twipsRect(1650, 240, 1020, 330), group);
    optionButton(filters, QStringLiteral("VisMp3"), QStringLiteral("Mp3 [F12]"),
                 twipsRect(2700, 240, 990, 330), group);
    for (int i = 0; i < 10; ++i) {
        // Two columns of five: for example i = 7 gives left = 60 + 1 * 1830 = 1890 and top = 630 +
        // 2 * 350 = 1330, so its number label sits at (1890, 1380) and its button at (2090, 1330).
        const int left = 60 + (i / 5) * 1830;
        const int top = 630 + (i % 5) * 350;
        caption(filters, QStringLiteral("LabelFiltro(%1)").arg(i), QString::number(i),
                twipsRect(left, top + 50, 180, 240));
        optionButton(filters, QStringLiteral("Filtro(%1)").arg(i), QString(),
                     twipsRect(left + 200, top, 1590, 330), group);
    }
    // Created after the filter buttons and raised, with its background filled, so that when shown
    // it covers them: it spans x 30 to 3705 and y 600 to 2370, while the buttons span x 60 to 3680
    // and y 630 to 2360.
    auto* tappo =
        place(new QLabel(filters), QStringLiteral("Tappo"), twipsRect(30, 600, 3675, 1770));
    tappo->setAutoFillBackground(true);
    tappo->raise();
}

// Two word-wrapped display panels, MediaPlayer1 at top 180 and MediaPlayer2 at top 1020, and the
// MP3 volume slider at their right.
void AudioWindow::createPlayersFrame(QWidget* frame) {
    for (int i = 0; i < 2; ++i) {
        auto* display = caption(frame, QStringLiteral("MediaPlayer%1").arg(i + 1), QString(),
                                twipsRect(120, 180 + i * 840, 4400 + kWider, 780));
        display->setFrameShape(QFrame::StyledPanel);
        display->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        display->setWordWrap(true);
    }
    auto* volume = place(new QSlider(Qt::Vertical, frame), QStringLiteral("HSVolumeMp3"),
                         twipsRect(4680 + kWider, 180, 300, 1500));
    // Range 0 to 4000 starting at 100; inverted like Vol1, so 0 is at the top.
    volume->setRange(0, 4000);
    volume->setValue(100);
    volume->setTickInterval(250);
    volume->setTickPosition(QSlider::TicksRight);
    volume->setInvertedAppearance(true);
    caption(frame, QStringLiteral("LabelVolMp3"), QStringLiteral("Vol. MP3"),
            twipsRect(4580 + kWider, 1680, 850, 240));
}

// A minimised window is skipped, so its iconic geometry is neither corrected nor remembered.
void AudioWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (isMinimized()) {
        return;
    }
    // The frame is the outer size minus the client size; both sizes are multiplied by 15 to pass
    // twips to the player, so an 800 by 600 outer window goes in as 12000 by 9000.
    const QSize frame = frameGeometry().size() - size();
    const QSize outer = size() + frame;
    const QSize smallest = minimumSize() + frame;
    if (const std::optional<QSize> wanted =
            Player::resizedOuterSize(QSize(outer.width() * 15, outer.height() * 15),
                                     QSize(smallest.width() * 15, smallest.height() * 15))) {
        // The wanted outer size comes back in twips; it is converted with twips() and the frame is
        // taken off, because resize sets the client size. This resize arrives here again as a new
        // resize event.
        resize(twips(wanted->width()) - frame.width(), twips(wanted->height()) - frame.height());
        return;
    }
    // Reached only when the player asks for no correction, so a size about to be corrected is
    // never remembered.
    rememberPlace();
}

void AudioWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    rememberPlace();
}

// Records pos(), the frame's top-left corner, together with the client size; it does nothing
// before attach has set player_.
void AudioWindow::rememberPlace() {
    // What the performer does to a shown window; not the placing before it is shown.
    if (player_ != nullptr && isVisible() && !isMinimized()) {
        player_->windowPlace().changed(QRect(pos(), size()));
    }
}

// The primary screen's available area goes first in the list and the others follow in Qt's order;
// the window moves and resizes only when the player returns a place.
void AudioWindow::restorePlace() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen == QGuiApplication::primaryScreen()) {
            screens.prepend(screen->availableGeometry());
        } else {
            screens.append(screen->availableGeometry());
        }
    }
    if (const std::optional<QRect> place =
            player_->windowPlace().restored(screens, minimumSize())) {
        move(place->topLeft());
        resize(place->size());
    }
}

// Only direct children of the canvas are listed; the controls inside Frame1, Frame2, Frame4 and
// Frame5 (Frame3 among them) move with their frame.
void AudioWindow::followEnlargement() {
    // The lists and the notes grow, for reading from a music stand; the extra width is shared by
    // the two columns. The rest keeps its place in its column, or at the bottom or right edge.
    const Follow kListGrows{Follow::None, Follow::LeftColumn, false, true};
    const Follow kDown{Follow::None, Follow::None, true, true};
    const Follow kRightColumnDown{Follow::LeftColumn, Follow::LeftColumn, true, true};
    const Follow kRightEdge{Follow::All, Follow::All, false, false};
    const struct {
        const char* name;
        Follow follow;
    } follows[] = {
        {"DBGrid1", kListGrows},
        {"Frame4", kDown},
        {"Frame5", kDown},
        {"Titolo", {Follow::LeftColumn, Follow::LeftColumn, false, false}},
        {"DBGrid2", {Follow::LeftColumn, Follow::All, false, false}},
        {"Note", {Follow::LeftColumn, Follow::All, false, true}},
        {"Frame2", kRightColumnDown},
        {"Frame1", kRightColumnDown},
        {"Picture1", kRightEdge},
        {"Label2", kRightEdge},
        {"Vol1", {Follow::All, Follow::All, false, true}},
        // Out of sight at any width, as designed.
        {"Esci", kRightEdge},
        {"DiagnosticaButt", kRightEdge},
        {"Vol2", kRightEdge},
        {"Test", kRightEdge},
    };
    // A name with no matching control is skipped without notice, so renaming a control here or in
    // createControls quietly stops it from following.
    for (const auto& each : follows) {
        auto* control = canvas_->findChild<QWidget*>(QString::fromLatin1(each.name),
                                                     Qt::FindDirectChildrenOnly);
        if (control != nullptr) {
            canvas_->follow(control, each.follow);
        }
    }
}

}  // namespace vandrelo
