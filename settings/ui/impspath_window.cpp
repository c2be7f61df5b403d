/*
 * Builds the settings window with every control at a fixed position measured in twips, and passes
 * each user action on to the SettingsDialog it was given. Data flows one way in each direction:
 * the controls' signals call the dialog's methods, and refresh() copies the dialog's State back
 * into the controls under QSignalBlockers, so that copying is not taken for new edits. The window
 * registers with the dialog through setView and holds a weak handle to the dialog's lifetime, so
 * the destructor and the close event call the dialog only while it still exists. Closing the
 * window in any way asks the dialog to save.
 */
#include "settings/ui/impspath_window.h"

#include "common/ui/clickable_label.h"
#include "common/ui/color_resolver.h"
#include "common/ui/placed_controls.h"
#include "common/ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStorageInfo>
#include <QTreeView>

namespace vandrelo {

namespace {

// Changes the font only when the weight differs, so a refresh that repeats the same state leaves
// the widget's font untouched.
void setBold(QWidget* widget, bool bold) {
    QFont font = widget->font();
    if (font.bold() != bold) {
        font.setBold(bold);
        widget->setFont(font);
    }
}

}  // namespace

// A fixed-size dialog window with only a title and a close button, owned by `owner`.
ImpspathWindow::ImpspathWindow(SettingsDialog& dialog, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      dialog_(dialog),
      dialogLifetime_(dialog.lifetime()),
      owner_(owner) {
    setObjectName(QStringLiteral("Impspath"));
    setWindowTitle(QStringLiteral("Configurazione Corvessa"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    createControls();
    // The size is given in twips, like every control's position below.
    setFixedSize(twips(10500), twips(7600));
    // Done last, so the window handed to the dialog already has all its controls.
    dialog_.setView(this);
}

ImpspathWindow::~ImpspathWindow() {
    // When the dialog's lifetime has expired, dialog_ no longer refers to a live object, so it
    // must not be called.
    if (!dialogLifetime_.expired()) {
        dialog_.setView(nullptr);
    }
}

void ImpspathWindow::createControls() {
    auto* paths = place(new QGroupBox(QStringLiteral("Path Audio "), this),
                        QStringLiteral("Frame4"), twipsRect(120, 60, 5100, 7380));
    wave_ = place(new ClickableLabel(QStringLiteral("Loop wave: "), paths), QStringLiteral("Wave"),
                  twipsRect(120, 300, 4860, 255));
    connect(wave_, &ClickableLabel::clicked, this, [this] { dialog_.clickWave(); });
    for (int i = 0; i < kMp3FolderCount; ++i) {
        auto* label =
            place(new ClickableLabel(QStringLiteral("MP3 (%1) : ").arg(i), paths),
                  QStringLiteral("Mp3(%1)").arg(i), twipsRect(120, 600 + i * 270, 4860, 255));
        connect(label, &ClickableLabel::clicked, this, [this, i] { dialog_.clickMp3(i); });
        mp3_.at(static_cast<size_t>(i)) = label;
    }
    auto* heading = place(new QLabel(QStringLiteral("Impostazione"), paths), QStringLiteral("Tit1"),
                          twipsRect(120, 3400, 3000, 255));
    setBold(heading, true);
    // These framed labels take the same rectangles as drive_ and dir_, so their frames stay
    // visible where the folder chooser appears.
    place(new QLabel(paths), QStringLiteral("Picture2"), twipsRect(120, 3700, 4860, 315))
        ->setFrameShape(QFrame::Box);
    place(new QLabel(paths), QStringLiteral("Picture1"), twipsRect(120, 4080, 4860, 2640))
        ->setFrameShape(QFrame::Box);
    drive_ = place(new QComboBox(paths), QStringLiteral("Drive1"), twipsRect(120, 3700, 4860, 315));
    // The drive list and the folder tree stay hidden until refresh() finds s.chooserVisible set.
    drive_->hide();
    folders_ = new QFileSystemModel(this);
    // Lists folders only, without the "." and ".." entries.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(QStringLiteral("/"));
    dir_ = place(new QTreeView(paths), QStringLiteral("Dir1"), twipsRect(120, 4080, 4860, 2640));
    dir_->setModel(folders_);
    // Every column except the folder name is hidden.
    for (int column = 1; column < folders_->columnCount(); ++column) {
        dir_->hideColumn(column);
    }
    dir_->header()->hide();
    dir_->hide();
    // Each change of the current folder, whether by mouse, by keyboard or by showFolder's
    // setCurrentIndex, is passed to chooseFolder.
    connect(dir_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    dialog_.chooseFolder(folders_->filePath(current));
                }
            });
    // activated fires only on the user's choice, not on a change made by code; the tree then shows
    // that drive's root, and the root becomes the chosen folder.
    connect(drive_, &QComboBox::activated, this, [this](int index) {
        showFolder(drive_->itemData(index).toString());
        dialog_.chooseFolder(drive_->itemData(index).toString());
    });
    vuoto_ = place(new QPushButton(QStringLiteral("Vuoto"), paths), QStringLiteral("Vuoto"),
                   twipsRect(120, 6800, 1500, 400));
    // Vuoto and Conferma start disabled; refresh() enables them from the state.
    vuoto_->setEnabled(false);
    connect(vuoto_, &QPushButton::clicked, this, [this] { dialog_.vuoto(); });
    conferma_ = place(new QPushButton(QStringLiteral("Conferma"), paths),
                      QStringLiteral("Conferma"), twipsRect(3480, 6800, 1500, 400));
    conferma_->setEnabled(false);
    connect(conferma_, &QPushButton::clicked, this, [this] { dialog_.conferma(); });

    auto* colours = place(new QGroupBox(QStringLiteral("Colori tabelle "), this),
                          QStringLiteral("Frame1"), twipsRect(5340, 60, 5040, 1140));
    place(new QLabel(QStringLiteral("Colori Left"), colours), QStringLiteral("LabelColoriLeft"),
          twipsRect(120, 300, 1000, 255));
    place(new QLabel(QStringLiteral("Colori Right"), colours), QStringLiteral("LabelColoriRight"),
          twipsRect(120, 700, 1000, 255));
    // Box i passes i cast to SettingsDialog::ColourBox, and refresh() colours box i from
    // s.colours[i], so the position in these arrays decides which colour each box stands for.
    const char* boxNames[] = {"PictBack", "PictFore", "PictBack1", "PictFore1"};
    const QRect boxPlaces[] = {twipsRect(1200, 270, 500, 300), twipsRect(1800, 270, 500, 300),
                               twipsRect(1200, 670, 500, 300), twipsRect(1800, 670, 500, 300)};
    for (int i = 0; i < 4; ++i) {
        auto* box =
            place(new ClickableLabel(colours), QString::fromLatin1(boxNames[i]), boxPlaces[i]);
        box->setFrameShape(QFrame::Box);
        box->setAutoFillBackground(true);
        connect(box, &ClickableLabel::clicked, this,
                [this, i] { dialog_.clickColour(static_cast<SettingsDialog::ColourBox>(i)); });
        colours_.at(static_cast<size_t>(i)) = box;
    }
    auto* font = place(new QPushButton(QStringLiteral("Impostazione Font"), colours),
                       QStringLiteral("ApriFont"), twipsRect(2600, 400, 2200, 450));
    connect(font, &QPushButton::clicked, this, [this] { dialog_.apriFont(); });

    auto* columns = place(new QGroupBox(QStringLiteral("Colonne "), this), QStringLiteral("Frame5"),
                          twipsRect(5340, 1260, 5040, 1020));
    const char* columnNames[] = {"Pag", "Cap", "Bpm", "Lop", "Grv1", "Grv2", "Aut"};
    const char* columnCaptions[] = {"Pagina",  "Capotasto", "BPM",   "Loop",
                                    "Groove1", "Groove2",   "Autore"};
    for (int i = 0; i < kOptionalColumnCount; ++i) {
        // Four boxes to a row: i = 5 goes to left 120 + 1 × 1220 = 1340 and top 300 + 1 × 330 =
        // 630.
        auto* box = place(new QCheckBox(QString::fromLatin1(columnCaptions[i]), columns),
                          QString::fromLatin1(columnNames[i]),
                          twipsRect(120 + (i % 4) * 1220, 300 + (i / 4) * 330, 1200, 300));
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { dialog_.setColumn(i, on); });
        columns_.at(static_cast<size_t>(i)) = box;
    }

    auto* metronome = place(new QGroupBox(QStringLiteral("Metronomo Audio "), this),
                            QStringLiteral("Frame2"), twipsRect(5340, 2340, 5040, 2160));
    place(new QLabel(QStringLiteral("Frequenza (Hz):"), metronome),
          QStringLiteral("LabelFrequenza"), twipsRect(120, 330, 1500, 255));
    textFreq_ = place(new QLineEdit(QStringLiteral("0"), metronome), QStringLiteral("TextFreq"),
                      twipsRect(1650, 290, 800, 315));
    place(new QLabel(QStringLiteral("Durata (mSec):"), metronome), QStringLiteral("LabelDurata"),
          twipsRect(120, 690, 1500, 255));
    textDurat_ = place(new QLineEdit(QStringLiteral("0"), metronome), QStringLiteral("TextDurat"),
                       twipsRect(1650, 650, 800, 315));
    for (QLineEdit* edit : {textFreq_, textDurat_}) {
        edit->setAlignment(Qt::AlignRight);
    }
    // textEdited reports only the user's typing, never the setText calls made in refresh().
    connect(textFreq_, &QLineEdit::textEdited, this,
            [this](const QString& t) { dialog_.setTextFreq(t); });
    connect(textDurat_, &QLineEdit::textEdited, this,
            [this](const QString& t) { dialog_.setTextDurat(t); });
    checkMetro_ = place(new QCheckBox(QStringLiteral("Metron. Audio"), metronome),
                        QStringLiteral("CheckMetro"), twipsRect(120, 1010, 1800, 300));
    checkMetro_->setChecked(true);
    connect(checkMetro_, &QCheckBox::toggled, this, [this](bool on) { dialog_.setCheckMetro(on); });
    place(new QLabel(QStringLiteral("N° Quarti (Beats):"), metronome),
          QStringLiteral("LabelQuarti"), twipsRect(2700, 330, 1700, 255));
    quarti_ =
        place(new QComboBox(metronome), QStringLiteral("Quarti"), twipsRect(2700, 650, 1200, 315));
    quarti_->setEditable(true);
    quarti_->setEditText(QStringLiteral("Combo1"));
    connect(quarti_, &QComboBox::activated, this,
            [this](int index) { dialog_.clickQuarti(quarti_->itemText(index)); });
    // editTextChanged also fires when code sets the text, so refresh() blocks this combo box while
    // it writes.
    connect(quarti_, &QComboBox::editTextChanged, this,
            [this](const QString& t) { dialog_.setQuartiText(t); });
    createClickControls(metronome);

    auto* timers = place(new QGroupBox(QStringLiteral("Timer interni (mSec) "), this),
                         QStringLiteral("Frame3"), twipsRect(5340, 4560, 5040, 1440));
    const char* timerNames[] = {"TextPed", "TextMute", "TextBuffer", "TextIstrs"};
    const char* timerLabels[] = {"Risposta pedale:", "PreMute:", "Buffer:", "Antirimbalzo:"};
    for (int i = 0; i < 4; ++i) {
        // Two edits to a row: i = 3 goes to left 120 + 2460 = 2580 and top 330 + 500 = 830, with
        // its label 40 twips lower and the edit 1500 twips to its right.
        const int left = 120 + (i % 2) * 2460;
        const int top = 330 + (i / 2) * 500;
        place(new QLabel(QString::fromLatin1(timerLabels[i]), timers),
              QStringLiteral("Label") + QString::fromLatin1(timerNames[i]),
              twipsRect(left, top + 40, 1500, 255));
        auto* edit = place(new QLineEdit(timers), QString::fromLatin1(timerNames[i]),
                           twipsRect(left + 1500, top, 800, 315));
        edit->setAlignment(Qt::AlignRight);
        connect(edit, &QLineEdit::textEdited, this,
                [this, i](const QString& t) { dialog_.setTimerText(i, t); });
        timers_.at(static_cast<size_t>(i)) = edit;
    }

    auto* port = place(new QGroupBox(QStringLiteral(" Porta Parallela "), this),
                       QStringLiteral("Frame6"), twipsRect(5340, 6060, 5040, 780));
    place(new QLabel(QStringLiteral("Porta LPT collegata:"), port), QStringLiteral("LabelPorta"),
          twipsRect(120, 360, 1900, 255));
    combo1_ = place(new QComboBox(port), QStringLiteral("Combo1"), twipsRect(2100, 320, 2700, 315));
    combo1_->setEditable(true);
    combo1_->setEditText(QStringLiteral("Seleziona"));
    connect(combo1_, &QComboBox::editTextChanged, this,
            [this](const QString& t) { dialog_.portChanged(t); });

    auto* apply = place(new QPushButton(QStringLiteral("Applica"), this), QStringLiteral("Applica"),
                        twipsRect(5340, 7020, 1500, 450));
    connect(apply, &QPushButton::clicked, this, [this] { dialog_.applica(); });
    auto* defaults = place(new QPushButton(QStringLiteral("Default"), this),
                           QStringLiteral("ComDefault"), twipsRect(6960, 7020, 1500, 450));
    connect(defaults, &QPushButton::clicked, this, [this] { dialog_.parametribase(); });
    auto* exit = place(new QPushButton(QStringLiteral("Salva e Esci"), this),
                       QStringLiteral("Esci"), twipsRect(8580, 7020, 1800, 450));
    exit->setToolTip(QStringLiteral("Esce dalla impostazione delle Path."));
    // close() goes through closeEvent, which saves.
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
}

// Adds the click output choice and its level slider below the metronome's own controls.
void ImpspathWindow::createClickControls(QWidget* metronome) {
    // The click goes to the performer's own output, apart from the songs; it is chosen here
    // beside the rest of the metronome.
    place(new QLabel(QStringLiteral("Uscita click:"), metronome),
          QStringLiteral("LabelUscitaClick"), twipsRect(120, 1410, 1500, 255));
    clickOutput_ = place(new QComboBox(metronome), QStringLiteral("UscitaClick"),
                         twipsRect(1650, 1370, 3270, 315));
    connect(clickOutput_, &QComboBox::activated, this,
            [this](int index) { dialog_.chooseClickOutput(clickOutput_->itemText(index)); });
    place(new QLabel(QStringLiteral("Livello click:"), metronome),
          QStringLiteral("LabelLivelloClick"), twipsRect(120, 1780, 1500, 255));
    clickLevel_ = place(new QSlider(Qt::Horizontal, metronome), QStringLiteral("LivelloClick"),
                        twipsRect(1650, 1740, 2600, 315));
    clickLevel_->setRange(0, 100);
    clickLevel_->setSingleStep(1);
    clickLevel_->setPageStep(10);
    clickLevelValue_ = place(new QLabel(metronome), QStringLiteral("LabelLivelloClickValore"),
                             twipsRect(4320, 1780, 600, 255));
    clickLevelValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label beside the slider shows the level as it moves; refresh() blocks the slider and
    // sets the label itself.
    connect(clickLevel_, &QSlider::valueChanged, this, [this](int value) {
        clickLevelValue_->setText(QString::number(value));
        dialog_.setClickLevel(value);
    });
}

// The blocker keeps clearing and refilling the list from emitting signals. Only mounted volumes
// that are valid and ready are listed, each with its root path as both text and data.
void ImpspathWindow::fillDrives() {
    const QSignalBlocker block(drive_);
    drive_->clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) {
            drive_->addItem(volume.rootPath(), volume.rootPath());
        }
    }
}

// Copies the dialog's whole state into the controls; each control that reports changes is blocked
// while it is written, so nothing is sent back to the dialog.
void ImpspathWindow::refresh() {
    const SettingsDialog::State& s = dialog_.state();
    // A long folder keeps its own name in sight; the whole path is the tooltip.
    setBold(wave_, s.waveBold);
    setElidedText(wave_, s.waveCaption);
    for (int i = 0; i < kMp3FolderCount; ++i) {
        // Only the label whose index equals boldMp3 is bold.
        setBold(mp3_.at(static_cast<size_t>(i)), s.boldMp3 == i);
        setElidedText(mp3_.at(static_cast<size_t>(i)), s.mp3Captions.at(static_cast<size_t>(i)));
    }
    drive_->setVisible(s.chooserVisible);
    dir_->setVisible(s.chooserVisible);
    vuoto_->setEnabled(s.vuotoEnabled);
    conferma_->setEnabled(s.confermaEnabled);
    for (size_t i = 0; i < colours_.size(); ++i) {
        QPalette palette = colours_.at(i)->palette();
        // The application palette is given so that a system colour can be turned into a real one.
        palette.setColor(QPalette::Window,
                         toQColor(WinColor(s.colours.at(i)), QApplication::palette()));
        colours_.at(i)->setPalette(palette);
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
        const QSignalBlocker block(columns_.at(i));
        columns_.at(i)->setChecked(s.columns.at(i));
    }
    // These two blockers last until the end of the function.
    const QSignalBlocker blockFreq(textFreq_);
    textFreq_->setText(s.textFreq);
    const QSignalBlocker blockDurat(textDurat_);
    textDurat_->setText(s.textDurat);
    {
        const QSignalBlocker block(checkMetro_);
        checkMetro_->setChecked(s.checkMetro);
    }
    {
        const QSignalBlocker block(quarti_);
        // The beat choices are added only on the first refresh, when the list is still empty.
        if (quarti_->count() == 0) {
            for (const BeatsEntry& entry : beatsEntries()) {
                quarti_->addItem(entry.text);
            }
        }
        // findText gives -1 for text that is not listed, which clears the selection, and
        // setEditText then shows the state's text anyway.
        quarti_->setCurrentIndex(quarti_->findText(s.quartiText, Qt::MatchExactly));
        quarti_->setEditText(s.quartiText);
    }
    const QString timerTexts[] = {s.textPed, s.textMute, s.textBuffer, s.textIstrs};
    for (size_t i = 0; i < timers_.size(); ++i) {
        const QSignalBlocker block(timers_.at(i));
        timers_.at(i)->setText(timerTexts[i]);
    }
    const QSignalBlocker blockPort(combo1_);
    if (combo1_->count() != s.ports.size()) {
        combo1_->clear();
        combo1_->addItems(s.ports);
    }
    combo1_->setEditText(s.portText);

    const QSignalBlocker blockOutput(clickOutput_);
    QStringList listed;
    for (int i = 0; i < clickOutput_->count(); ++i) {
        listed << clickOutput_->itemText(i);
    }
    // The outputs are listed again only when their texts or their order differ from the state's,
    // so the list is not rebuilt on every refresh.
    if (listed != s.clickOutputs) {
        clickOutput_->clear();
        clickOutput_->addItems(s.clickOutputs);
    }
    // An output missing from the list gives -1, which leaves nothing selected.
    clickOutput_->setCurrentIndex(clickOutput_->findText(s.clickOutput, Qt::MatchExactly));
    const QSignalBlocker blockLevel(clickLevel_);
    clickLevel_->setValue(s.clickLevel);
    clickLevelValue_->setText(QString::number(s.clickLevel));
}

// Refreshes the drives first, so the folder's volume can be found in the list. Setting the tree's
// current index is not blocked, so it also passes the folder to chooseFolder; choosing the drive
// is blocked.
void ImpspathWindow::showFolder(const QString& folder) {
    fillDrives();
    const QModelIndex index = folders_->index(folder);
    if (index.isValid()) {
        dir_->setCurrentIndex(index);
        dir_->scrollTo(index);
    }
    const QStorageInfo volume(folder);
    const int drive = drive_->findData(volume.rootPath());
    if (drive >= 0) {
        const QSignalBlocker block(drive_);
        drive_->setCurrentIndex(drive);
    }
}

void ImpspathWindow::showDialog() {
    if (owner_ != nullptr && owner_->isVisible()) {
        // Centres the window over its owner, but only while the owner is shown.
        move(owner_->geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void ImpspathWindow::closeDialog() {
    // While closeEvent is running, the close itself hides the window, so a request that comes from
    // salvadati() during it is ignored.
    if (!closing_) {
        hide();
    }
}

void ImpspathWindow::closeEvent(QCloseEvent* event) {
    // Every way of closing saves, as "Salva e Esci" does.
    closing_ = true;
    if (!dialogLifetime_.expired()) {
        dialog_.salvadati();
    }
    closing_ = false;
    event->accept();
}

}  // namespace vandrelo
