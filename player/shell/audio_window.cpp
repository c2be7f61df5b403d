#include "player/shell/audio_window.h"

#include "common/ui/twips.h"
#include "player/shell/program_info.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSlider>
#include <QTableView>

namespace vandrelo {

namespace {

template <typename Widget>
Widget* place(Widget* widget, const QString& name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

}  // namespace

AudioWindow::AudioWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Audio"));
    setWindowTitle(player_info::kTitle);
    // Fixed single border without a maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);

    createMenus();
    createControls();
    // The visible part ends just after the master volume slider and its label; the controls
    // further right lie outside the window, as designed.
    resize(twips(10875), twips(7470) + menuBar()->sizeHint().height());
}

QAction* AudioWindow::addAction(QMenu* menu, const QString& name, const QString& caption) {
    auto* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

QAction* AudioWindow::action(const QString& name) const {
    return findChild<QAction*>(name);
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
    search->setShortcut(QKeySequence(Qt::Key_F6));
    filters->addSeparator();
    addAction(filters, QStringLiteral("MenuLoop"), QStringLiteral("Visualizza Loop"));
    addAction(filters, QStringLiteral("MenuMp3"), QStringLiteral("Visualizza Mp3"));
    filters->addSeparator();
    QMenu* genres = filters->addMenu(QStringLiteral("Filtri"));
    genres->setObjectName(QStringLiteral("Filtrivari"));
    for (int i = 0; i < 10; ++i) {
        addAction(genres, QStringLiteral("Filtrone(%1)").arg(i), QStringLiteral("Filtro"));
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("MenuHelpMenu"));
    addAction(help, QStringLiteral("MenuHelp"), QStringLiteral("Help"));
    addAction(help, QStringLiteral("MenuInfo"), QStringLiteral("Informazioni"));
}

void AudioWindow::createControls() {
    canvas_ = new QWidget(this);
    canvas_->setObjectName(QStringLiteral("AudioCanvas"));
    setCentralWidget(canvas_);

    place(new QComboBox(canvas_), QStringLiteral("CmbScalette"), twipsRect(120, 120, 1755, 315));
    auto* count = place(new QLabel(QStringLiteral("Songs: 0"), canvas_), QStringLiteral("Numsongs"),
                        twipsRect(1980, 180, 1500, 255));
    count->adjustSize();

    auto* title = place(new QLabel(player_info::kTitle, canvas_), QStringLiteral("Titolo"),
                        twipsRect(3720, 0, 2925, 540));
    QFont titleFont(QStringLiteral("Serif"));
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setCursor(Qt::PointingHandCursor);
    place(new QLabel(canvas_), QStringLiteral("Picture1"), twipsRect(9480, 0, 495, 435));

    auto* list =
        place(new QTableView(canvas_), QStringLiteral("DBGrid1"), twipsRect(60, 480, 5115, 5520));
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->setDefaultSectionSize(18);

    auto* rowLabels =
        place(new QGroupBox(canvas_), QStringLiteral("Frame4"), twipsRect(60, 5910, 5130, 645));
    QFont bold = font();
    bold.setBold(true);
    auto* tit = place(new QLabel(rowLabels), QStringLiteral("Tit"), twipsRect(120, 120, 4800, 240));
    tit->setFont(bold);
    place(new QLabel(rowLabels), QStringLiteral("Aut"), twipsRect(120, 360, 2400, 240));
    place(new QLabel(QStringLiteral("Pagina:"), rowLabels), QStringLiteral("LabelPagina"),
          twipsRect(2600, 360, 700, 240));
    place(new QLabel(rowLabels), QStringLiteral("Pag"), twipsRect(3300, 360, 450, 240));
    place(new QLabel(QStringLiteral("Capotasto:"), rowLabels), QStringLiteral("LabelCapotasto"),
          twipsRect(3800, 360, 850, 240));
    place(new QLabel(rowLabels), QStringLiteral("Cap"), twipsRect(4650, 360, 450, 240));

    place(new QGroupBox(canvas_), QStringLiteral("Frame5"), twipsRect(60, 6480, 5130, 975));

    auto* strip =
        place(new QTableView(canvas_), QStringLiteral("DBGrid2"), twipsRect(5220, 480, 5055, 1215));
    strip->setSelectionBehavior(QAbstractItemView::SelectRows);
    strip->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* notes =
        place(new QLabel(canvas_), QStringLiteral("Note"), twipsRect(5220, 1740, 5055, 1275));
    notes->setFrameShape(QFrame::Box);
    notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notes->setWordWrap(true);

    place(new QGroupBox(canvas_), QStringLiteral("Frame2"), twipsRect(5220, 3000, 5055, 2595));
    place(new QGroupBox(canvas_), QStringLiteral("Frame1"), twipsRect(5220, 5520, 5475, 1935));

    auto* master = place(new QLabel(QStringLiteral("Master"), canvas_), QStringLiteral("Label2"),
                         twipsRect(10275, 240, 600, 255));
    QFont small = master->font();
    small.setPointSizeF(7);
    master->setFont(small);
    master->adjustSize();
    auto* volume = place(new QSlider(Qt::Vertical, canvas_), QStringLiteral("Vol1"),
                         twipsRect(10260, 480, 480, 5070));
    volume->setRange(0, 32767);
    volume->setInvertedAppearance(true);
}

}  // namespace vandrelo
