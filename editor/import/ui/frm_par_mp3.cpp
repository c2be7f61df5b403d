#include "editor/import/ui/frm_par_mp3.h"

#include "common/ui/placed_controls.h"
#include "common/ui/twips.h"
#include "editor/import/mp3_options.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vandrelo {

FrmParMp3::FrmParMp3(EditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("FrmParMp3"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Parametri importazione MP3"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);

    place(new QLabel(this), QStringLiteral("Picture1"), twipsRect(120, 120, 495, 435));
    auto* heading = place(new QLabel(QStringLiteral("Parametri di importazione file MP3"), this),
                          QStringLiteral("Label1"), twipsRect(720, 180, 4200, 300));
    QFont bold = font;
    bold.setBold(true);
    heading->setFont(bold);
    auto* tagid = place(new QCheckBox(QStringLiteral("Leggi tag ID se presenti"), this),
                        QStringLiteral("tagid"), twipsRect(240, 720, 4200, 315));
    auto* frame = place(new QGroupBox(QStringLiteral(" Interpretazione nome del file "), this),
                        QStringLiteral("Frame1"), twipsRect(120, 1140, 4800, 1500));
    auto* authorFirst = place(new QRadioButton(QStringLiteral("Autore - Titolo"), frame),
                              QStringLiteral("auttit(0)"), twipsRect(240, 300, 2200, 315));
    auto* titleFirst = place(new QRadioButton(QStringLiteral("Titolo - Autore"), frame),
                             QStringLiteral("auttit(1)"), twipsRect(240, 660, 2200, 315));
    place(new QLabel(QStringLiteral("Carattere di separazione"), frame), QStringLiteral("Label2"),
          twipsRect(240, 1080, 2400, 255));
    auto* separator =
        place(new QLineEdit(frame), QStringLiteral("carsep"), twipsRect(2700, 1035, 600, 315));
    auto* button = place(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("ok"),
                         twipsRect(3720, 2760, 1200, 420));
    button->setDefault(true);
    resize(twips(5070), twips(3330));

    // The Load event.
    const Mp3OptionsShown shown = loadMp3Options(state_);
    tagid->setChecked(shown.tagid);
    authorFirst->setChecked(shown.authorFirst);
    titleFirst->setChecked(!shown.authorFirst);
    separator->setText(shown.carsep);
    connect(button, &QPushButton::clicked, this, &FrmParMp3::ok);
}

void FrmParMp3::ok() {
    confirmMp3Options(state_, {findChild<QCheckBox*>(QStringLiteral("tagid"))->isChecked(),
                               findChild<QRadioButton*>(QStringLiteral("auttit(0)"))->isChecked(),
                               findChild<QLineEdit*>(QStringLiteral("carsep"))->text()});
    close();
}

}  // namespace vandrelo
