// Writes the demo's settings with the player's own codec, so that the player reads exactly what a
// closed settings dialog would have left: the loop folder and three genre folders of the demo, the
// dialog's defaults for the rest (count-in click on, four beats), and the keyboard pedal remembered
// as the chosen port.
//
//   vandrelo-demo-settings CONFIG_FOLDER DEMO_FOLDER GENRE...
//
// CONFIG_FOLDER receives Sorvanta.ini and Sorvanta-pedali.txt; DEMO_FOLDER is where the demo lies
// when the player runs (it holds lavoro/ and mp3/GENRE/).

#include "components/pedals/keyboard_pedal_port.h"
#include "settings/port_choice.h"
#include "settings/settings_codec.h"
#include "settings/settings_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

vandrelo::SettingsRecord demoRecord(const QString& demo, const QStringList& genres) {
    using vandrelo::ProgramValue;
    vandrelo::SettingsRecord record;
    // Folder values end with the separator and are followed directly by a file name.
    record.loopFolder = ProgramValue::text(demo + QStringLiteral("/lavoro/"));
    // The dialog's default columns: page, capo, tempo and author beside the title.
    const int shown[vandrelo::kOptionalColumnCount] = {-1, -1, -1, 0, 0, 0, -1};
    for (int i = 0; i < vandrelo::kOptionalColumnCount; ++i) {
        record.columnShown.at(static_cast<size_t>(i)) = ProgramValue::number(shown[i]);
    }
    for (int i = 0; i < genres.size() && i < vandrelo::kMp3FolderCount; ++i) {
        record.mp3Folders.at(static_cast<size_t>(i)) =
            ProgramValue::text(demo + QStringLiteral("/mp3/") + genres.at(i) + QLatin1Char('/'));
    }
    return record;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: vandrelo-demo-settings CONFIG_FOLDER DEMO_FOLDER GENRE...\n", stderr);
        return 2;
    }
    const QString config = QDir(args.at(1)).absolutePath();
    const QString demo = QDir::cleanPath(args.at(2));
    if (!QDir().mkpath(config)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(config));
        return 1;
    }
    const QByteArray settings = vandrelo::writeSettings(demoRecord(demo, args.mid(3)));
    if (!writeFile(config + QStringLiteral("/Sorvanta.ini"), settings)) {
        std::fprintf(stderr, "cannot write the settings in %s\n", qPrintable(config));
        return 1;
    }
    const vandrelo::PortChoice pedals(config);
    if (!pedals.write({vandrelo::KeyboardPedalPort::name(), QString()})) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pedals.path()));
        return 1;
    }
    return 0;
}
