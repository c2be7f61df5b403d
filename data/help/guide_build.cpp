// Builds the user guide from its source: the help document Sorvanta.wri (RTF) that the player's
// "Help" opens, and the HTML page of the About window's link with its pictures beside it.
//
//   vandrelo-guide-build SOURCE PICTURE_FOLDER WRI_FILE HTML_FOLDER
//
// A mistake of the source (a picture that is not there, an unclosed ** or `) stops the build with
// the source line and the file it names.

#include "data/help/guide_html.h"
#include "data/help/guide_markup.h"
#include "data/help/guide_picture.h"
#include "data/help/guide_rtf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

bool save(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "vandrelo-guide-build: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: vandrelo-guide-build SOURCE PICTURE_FOLDER WRI_FILE HTML_FOLDER\n");
        return 2;
    }
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString pictureFolder = QString::fromLocal8Bit(argv[2]);
    const QString wriPath = QString::fromLocal8Bit(argv[3]);
    const QString htmlFolder = QString::fromLocal8Bit(argv[4]);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vandrelo-guide-build: cannot read %s\n", qPrintable(sourcePath));
        return 1;
    }
    vandrelo::guide::Document document =
        vandrelo::guide::parse(QString::fromUtf8(source.readAll()));
    const QMap<QString, vandrelo::guide::Picture> pictures =
        vandrelo::guide::loadPictures(document, pictureFolder);
    if (!document.errors.isEmpty()) {
        for (const QString& error : document.errors) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sourcePath), qPrintable(error));
        }
        return 1;
    }

    const QString imageFolder = QDir(htmlFolder).filePath(QStringLiteral("img"));
    if (!QDir().mkpath(QFileInfo(wriPath).absolutePath()) || !QDir().mkpath(imageFolder)) {
        std::fprintf(stderr, "vandrelo-guide-build: cannot make the output folders\n");
        return 1;
    }
    if (!save(wriPath, vandrelo::guide::rtfDocument(document, pictures)) ||
        !save(QDir(htmlFolder).filePath(QStringLiteral("index.html")),
              vandrelo::guide::htmlDocument(document, pictures, QStringLiteral("img")))) {
        return 1;
    }
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        if (!save(QDir(imageFolder).filePath(it.key()), it.value().bytes)) {
            return 1;
        }
    }
    return 0;
}
