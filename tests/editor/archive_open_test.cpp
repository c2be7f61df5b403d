// Opening what is not an archive, archives of the older Jet format, and the archive the editor
// saves as the player opens it.

#include "archive/jet/jet_reader.h"
#include "archive/jet_conversion.h"
#include "archive/sqlite_db.h"
#include "tests/editor/archive_commands_fixture.h"

#include <QFile>

#include <cstdlib>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ArchiveCommandsFixture;
using testing::TempFolder;

// The folder comes from VANDRELO_SHARED_TESTDATA when it is set, otherwise from a path relative to
// the working directory, followed by "/jet/" and the name.
QString sharedJetFile(const QString& name) {
    const char* shared = std::getenv("VANDRELO_SHARED_TESTDATA");
    return QString::fromLocal8Bit(shared != nullptr ? shared : "../shared/testdata") +
           QStringLiteral("/jet/") + name;
}

// The first bytes of a Jet 4 file: enough for the file to be taken as an archive of the older
// format, which a test's converter then "converts".
QByteArray jetHeader() {
    // The length is given because the literal holds NUL bytes, where QByteArray would otherwise
    // stop reading.
    QByteArray bytes("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21);
    // Zeros pad the array to 4096 bytes.
    bytes.append(4096 - bytes.size(), '\0');
    return bytes;
}

// Starts each test from an opened archive plus one edit, so that a refused open can be shown to
// have replaced nothing.
class Opening : public ArchiveCommandsFixture {
protected:
    void SetUp() override {
        ArchiveCommandsFixture::SetUp();
        concerto = makeArchive(QStringLiteral("concerto.vdr"), {"Azzurro", "Roma"});
        dialogs.chooseFileNext(concerto);
        commands->apri();
        addSong(QStringLiteral("Volare"));
        // The snapshot is taken after the edit, so the edit itself counts as the state that must
        // survive.
        workingBefore = TempFolder::read(workingCopy->path());
        dialogs.clear();
        steps.calls.clear();
    }

    // Nothing was replaced: the list, the working copy, ArchiveFile and the label as they were.
    void expectUnchanged(const std::string& what) {
        EXPECT_EQ(listTitles(), (QStringList{"Azzurro", "Roma", "Volare"})) << what;
        EXPECT_EQ(TempFolder::read(workingCopy->path()), workingBefore) << what;
        EXPECT_EQ(state.archiveFile, concerto) << what;
        EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: concerto.vdr")) << what;
        // Apri calls no step when it refuses, while a drop still ends with aggiornaDBG. Both are
        // accepted.
        EXPECT_TRUE(steps.calls.isEmpty() || steps.calls == QStringList{"aggiornaDBG"}) << what;
        EXPECT_EQ(datSongs.database(), workingCopy->path()) << what;
    }

    QString concerto;
    QByteArray workingBefore;
};

TEST_F(Opening, AFileThatIsNoArchiveIsRefusedBeforeAnythingIsReplaced) {
    struct Case {
        const char* name;
        QByteArray content;
    };
    // The cases are a text file, an empty file with a capital suffix, and the first 1000 bytes of
    // a real archive.
    const Case cases[] = {
        {"lettera.vdr", "Cara Ada, ti scrivo..."},
        {"vuoto-del-tutto.VDR", ""},
        {"troncato.vdr", TempFolder::read(concerto).left(1000)},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // The files are written under root, not in the user's folder.
        const QString path = root.write(name, c.content);
        // Each file is tried both through the Apri dialog and as a drop. Both paths must refuse it
        // the same way.
        for (const bool dropped : {false, true}) {
            dialogs.clear();
            steps.calls.clear();
            if (dropped) {
                commands->drop({path});
            } else {
                dialogs.chooseFileNext(path);
                commands->apri();
            }
            const std::string what = std::string(c.name) + (dropped ? " dropped" : " opened");
            ASSERT_EQ(dialogs.messages().size(), 1) << what;
            const MessageRequest& told = dialogs.messages().front();
            // The message names the refused path.
            EXPECT_TRUE(told.text.contains(path)) << what << ": " << told.text.toStdString();
            EXPECT_EQ(told.title, QStringLiteral("Brimolta")) << what;
            EXPECT_EQ(told.icon, MessageIcon::Exclamation) << what;
            expectUnchanged(what);
            // The refused file itself is left unchanged.
            EXPECT_EQ(TempFolder::read(path), c.content) << what;
        }
    }
}

TEST_F(Opening, ARealJetFileWithoutSongsIsRefusedThroughTheConversion) {
    // The converter is replaced by a real one that reads the Jet file through the helper program
    // and builds the result from the template.
    workingCopy->setConverter(
        [templatePath = workingCopy->templatePath()](const QString& from, const QString& to) {
            convertJetArchive(JetReader(QStringLiteral(VANDRELO_TEST_JET_HELPER)), from,
                              templatePath, to);
        });
    const QString nwind = sharedJetFile(QStringLiteral("nwind.mdb"));
    // ASSERT fails rather than skips when the shared data is missing.
    ASSERT_TRUE(QFile::exists(nwind)) << nwind.toStdString();
    const QByteArray jetBefore = TempFolder::read(nwind);
    dialogs.chooseFileNext(nwind);
    commands->apri();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("L'archivio non contiene la tabella Songs."));
    expectUnchanged("nwind.mdb");
    EXPECT_EQ(TempFolder::read(nwind), jetBefore);
    // A failed conversion leaves no converted file in the program folder.
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("convertito.vdr"))));
}

TEST_F(Opening, AnArchiveOfTheOlderFormatIsConvertedAndShown) {
    const QString converted =
        makeArchive(QStringLiteral("dopo.vdr"), {"Caruso", "Azzurro"}, root.path());
    QStringList conversions;
    // The stub records each source and copies a prepared archive to the target, so only the
    // detection and what follows it are tested.
    workingCopy->setConverter([&](const QString& from, const QString& to) {
        conversions << from;
        QFile::copy(converted, to);
    });
    // VECCHIO.VDR carries a .vdr name and is still converted, so the older format is recognised by
    // its content.
    for (const char* name : {"songs.mdb", "VECCHIO.VDR"}) {
        const QString old = root.write(QString::fromLatin1(name), jetHeader());
        dialogs.chooseFileNext(old);
        commands->apri();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << name;
        EXPECT_EQ(conversions.last(), old) << name;
        EXPECT_EQ(listTitles(), (QStringList{"Azzurro", "Caruso"})) << name;
        EXPECT_EQ(titlesIn(workingCopy->path()), (QStringList{"Azzurro", "Caruso"})) << name;
        EXPECT_EQ(state.archiveFile, old) << name;
        // The old file is only read.
        EXPECT_EQ(TempFolder::read(old), jetHeader()) << name;
    }
    // There is exactly one conversion per file opened.
    EXPECT_EQ(conversions.size(), 2);
}

// The player takes the archive the editor saved as it takes any: copied over its own working
// copy, shown through its title list.
TEST_F(Opening, TheArchiveTheEditorSavesOpensInThePlayerWithTheSameSongs) {
    // The leading spaces are kept both in the list and in the saved file.
    addSong(QStringLiteral("  Caruso"));  // the window trims it; the list keeps what it got
    addSong(QStringLiteral("L'anno che verrà"));
    addSong(QStringLiteral("è la mia vita"));
    const QString saved = userFile(QStringLiteral("per il palco.vdr"));
    dialogs.chooseFileNext(saved);
    commands->salvaNome();
    ASSERT_TRUE(dialogs.messages().isEmpty());
    const QStringList editorList = listTitles();

    // A second working copy in its own folder plays the player's part, with its own connection,
    // Data1.
    TempFolder playerFolder;
    WorkingCopy playerCopy(files, workingCopy->templatePath(), playerFolder.path(),
                           QStringLiteral("sorvanta.vdr"));
    playerCopy.copyTemplate();
    Connection data1(QStringLiteral("Data1"));
    data1.setDatabase(playerCopy.path());
    data1.setRecordSource(QStringLiteral("ListaTitoli"));
    data1.refresh();
    // The player's connection is released, the saved archive is copied over its working copy, and
    // the connection is reopened, in that order.
    const QList<Connection*> released = playerCopy.release({&data1});
    playerCopy.copyFrom(saved);
    playerCopy.reopen(released);

    QStringList playerList;
    const RecordSet& set = data1.recordSet();
    for (int row = 0; row < set.count(); ++row) {
        playerList << set.value(row, set.fieldIndex(QStringLiteral("Titoli"))).toString();
    }
    // Six titles: three from SetUp and three added here.
    EXPECT_EQ(playerList.size(), 6);
    EXPECT_EQ(playerList, editorList);
    EXPECT_EQ(playerList, titlesIn(saved));
    for (const char* title :
         {"Azzurro", "Roma", "Volare", "  Caruso", "L'anno che verrà", "è la mia vita"}) {
        EXPECT_TRUE(playerList.contains(QString::fromUtf8(title))) << title;
    }
}

}  // namespace
}  // namespace vandrelo
