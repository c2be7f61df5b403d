// The archive named on the editor's command line, as the desktop starts it for a ".vdr" file
// ("Exec=brimolta %f"): which argument names it, and its opening on real files.

#include "editor/editing/command_line.h"
#include "tests/editor/archive_commands_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ArchiveCommandsFixture;
using testing::TempFolder;

// The program's name comes first and is skipped. An empty argument or only options give no name; a
// relative name is made absolute against here with ".." resolved; a file URL is decoded ("%20" to
// a space); one with a host is passed over for the next name; only the first name counts; after
// "--" a name starting with "-" is still a name. Letter case is kept.
TEST(CommandLine, TheFirstNameThatIsNoOptionIsTheArchive) {
    const QString here = QStringLiteral("/home/ada/serate");
    struct Case {
        QStringList arguments;
        QString named;
    };
    const Case cases[] = {
        {{"brimolta"}, ""},
        {{"brimolta", ""}, ""},
        {{"brimolta", "/media/chiavetta/Concerto.VDR"}, "/media/chiavetta/Concerto.VDR"},
        {{"brimolta", "estate.vdr"}, "/home/ada/serate/estate.vdr"},
        {{"brimolta", "../vecchie/Inverno.vdr"}, "/home/ada/vecchie/Inverno.vdr"},
        {{"brimolta", "/archivi/Serate d'estate/dieci canzoni.vdr"},
         "/archivi/Serate d'estate/dieci canzoni.vdr"},
        {{"brimolta", "file:///archivi/Serate%20d'estate/canzoni.vdr"},
         "/archivi/Serate d'estate/canzoni.vdr"},
        {{"brimolta", "--stile", "/a/uno.vdr", "/a/due.vdr"}, "/a/uno.vdr"},
        {{"brimolta", "-x"}, ""},
        {{"brimolta", "--", "-strano.vdr"}, "/home/ada/serate/-strano.vdr"},
        {{"brimolta", "file://altra-macchina/a.vdr", "/a/b.vdr"}, "/a/b.vdr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(archiveNamedOnCommandLine(c.arguments, here), c.named)
            << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

using OpenNamed = ArchiveCommandsFixture;

// Opening by name must match Apri: the working copy is replaced by the archive, the list and
// labels show it, the steps run in the listed order, and no message appears.
TEST_F(OpenNamed, TheNamedArchiveIsOpenedAsApriOpensIt) {
    const QString concerto = makeArchive(QStringLiteral("concerto.vdr"), {"Roma", "Azzurro"});
    // Added before opening so its absence afterwards shows the working copy was replaced, not
    // merged.
    addSong(QStringLiteral("Volare"));  // in the working copy of the start, replaced

    commands->openNamed(concerto);

    EXPECT_TRUE(dialogs.messages().isEmpty());
    // Both lists come out alphabetical though the archive was made with Roma first.
    EXPECT_EQ(listTitles(), (QStringList{"Azzurro", "Roma"}));
    EXPECT_EQ(titlesIn(workingCopy->path()), (QStringList{"Azzurro", "Roma"}));
    EXPECT_EQ(state.archiveFile, concerto);
    EXPECT_EQ(steps.countLabel, QStringLiteral("Canzoni:  2"));
    EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: concerto.vdr"));
    EXPECT_EQ(steps.calls, (QStringList{"showSongCount", "showArchiveName", "aggiornaDBG"}));
    EXPECT_EQ(datSongs.database(), workingCopy->path());

    // "Salva" then writes over the named file without asking, as after "Apri".
    addSong(QStringLiteral("Volare"));
    // After openNamed the archive file is remembered, so Salva writes to it with no dialog.
    commands->salva();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(titlesIn(concerto), (QStringList{"Azzurro", "Roma", "Volare"}));
}

// Neither a missing file nor one that is no archive may touch the list, the working copy or the
// remembered file; each gives one exclamation message containing the name, and an empty "told"
// accepts any start.
TEST_F(OpenNamed, WhatCannotBeOpenedIsSaidAndChangesNothing) {
    struct Case {
        const char* name;
        bool exists;
        QByteArray content;
        const char* told;  // the start of the message
    };
    const Case cases[] = {
        {"sparito.vdr", false, {}, "Impossibile trovare l'archivio "},
        {"lettera.vdr", true, "Cara Ada, ti scrivo...", ""},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QString path = c.exists ? root.write(name, c.content) : root.file(name);
        addSong(QStringLiteral("Volare"));
        // The working copy's bytes are kept to prove it unchanged as a whole, not only its titles.
        const QByteArray workingBefore = TempFolder::read(workingCopy->path());
        const QStringList listBefore = listTitles();
        dialogs.clear();
        steps.calls.clear();

        commands->openNamed(path);

        ASSERT_EQ(dialogs.messages().size(), 1) << c.name;
        const MessageRequest& told = dialogs.messages().front();
        EXPECT_TRUE(told.text.startsWith(QString::fromLatin1(c.told))) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(name)) << told.text.toStdString();
        EXPECT_EQ(told.title, QStringLiteral("Brimolta")) << c.name;
        EXPECT_EQ(told.icon, MessageIcon::Exclamation) << c.name;
        EXPECT_EQ(listTitles(), listBefore) << c.name;
        EXPECT_EQ(TempFolder::read(workingCopy->path()), workingBefore) << c.name;
        EXPECT_TRUE(state.archiveFile.isEmpty()) << c.name;
        EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: ")) << c.name;
    }
}

// An empty name and a blank one both do nothing: no message and none of the steps.
TEST_F(OpenNamed, NoNameOpensNothing) {
    addSong(QStringLiteral("Volare"));
    commands->openNamed(QString());
    commands->openNamed(QStringLiteral(" "));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(steps.calls.isEmpty());
    EXPECT_EQ(listTitles(), (QStringList{"Volare"}));
}

}  // namespace
}  // namespace vandrelo
