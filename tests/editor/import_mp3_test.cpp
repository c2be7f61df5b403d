/*
 * Tests TaglibTagReader directly on generated MP3 files, then the import window's drop(), which
 * turns each dropped file into a song in the import copy. The direct tests cover every tag version
 * and text encoding, plus files that are not MP3, and check that the reader never writes. The drop
 * tests check how the title and author come from the tags or the file name, how the editor's MP3
 * options are applied at each drop, all-or-nothing behaviour when the store fails, and the busy
 * and step signals the window receives.
 */
#include "archive/song.h"
#include "tests/editor/import_fixture.h"
#include "tests/editor/mp3_maker.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::FakeImportView;
using testing::ImportFixture;
using testing::Mp3Maker;
using testing::TempFolder;

// The real TagLib reader on files made by lame and tagged by eyeD3 and id3v2.
class TagReading : public ::testing::Test {
protected:
    // The maker writes its files into an mp3 subfolder of the temporary folder.
    TempFolder root;
    Mp3Maker maker{root.file(QStringLiteral("mp3"))};
    TaglibTagReader reader;
};

// Each case lists the expected result of analyse and the title and artist that should be read.
// Untagged audio is readable but gives empty names, while anything that is not MP3 audio,
// including a missing file, reads as false with empty names.
TEST_F(TagReading, EveryTagVersionAndTextEncoding) {
    struct Case {
        const char* what;
        QString path;
        bool readable;
        const char* title;
        const char* artist;
    };
    // The ID3v1 case is made by the id3v2 tool with version "1".
    const Case cases[] = {
        {"ID3v1",
         maker.id3v2(QStringLiteral("v1.mp3"), QStringLiteral("1"), QStringLiteral("Titolo v1"),
                     QStringLiteral("Autore v1")),
         true, "Titolo v1", "Autore v1"},
        {"ID3v2.3 Latin-1",
         maker.eyeD3(QStringLiteral("latin1.mp3"), QStringLiteral("2.3"), QStringLiteral("latin1"),
                     QStringLiteral("Caffè nero"), QStringLiteral("Artìsta")),
         true, "Caffè nero", "Artìsta"},
        {"ID3v2.3 UTF-16",
         maker.eyeD3(QStringLiteral("utf16.mp3"), QStringLiteral("2.3"), QStringLiteral("utf16"),
                     QStringLiteral("Perché no 🎸"), QStringLiteral("Ünder")),
         true, "Perché no 🎸", "Ünder"},
        {"ID3v2.4 UTF-8",
         maker.eyeD3(QStringLiteral("utf8.mp3"), QStringLiteral("2.4"), QStringLiteral("utf8"),
                     QStringLiteral("Città 🎹"), QStringLiteral("Ça va")),
         true, "Città 🎹", "Ça va"},
        {"ID3v2.3 by id3v2",
         maker.id3v2(QStringLiteral("v23.mp3"), QStringLiteral("2"), QStringLiteral("Track 05"),
                     QStringLiteral("Banda")),
         true, "Track 05", "Banda"},
        {"untagged", maker.plain(QStringLiteral("nudo.mp3")), true, "", ""},
        {"a WAV named .mp3", maker.file(QStringLiteral("onda.mp3"), testing::toneWav()), false, "",
         ""},
        {"random bytes named .mp3",
         maker.file(QStringLiteral("rumore.mp3"),
                    QByteArray::fromHex("00ff13fb37a0ccdd0102").repeated(700)),
         false, "", ""},
        {"an empty file", maker.file(QStringLiteral("vuoto.mp3"), {}), false, "", ""},
        {"no file at all", maker.path(QStringLiteral("manca.mp3")), false, "", ""},
    };
    for (const Case& c : cases) {
        // What the previous file left must not show through.
        ASSERT_TRUE(reader.analyse(cases[1].path));
        EXPECT_EQ(reader.analyse(c.path), c.readable) << c.what;
        EXPECT_EQ(reader.title(), QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(reader.artist(), QString::fromUtf8(c.artist)) << c.what;
    }
}

// A 128-byte block is added to a WAV: "TAG", then the two names each zero-padded to 30 bytes, then
// zeros up to 128. The reader must still report no tags.
TEST_F(TagReading, ATaggedWavNamedMp3GivesNoTags) {
    // Tags that seem to be there do not count without audio: the name is used instead.
    QByteArray fake = testing::toneWav();
    QByteArray tag("TAG");
    tag += QByteArray("Falso titolo").leftJustified(30, '\0');
    tag += QByteArray("Falso autore").leftJustified(30, '\0');
    tag += QByteArray(128 - tag.size(), '\0');
    const QString path = maker.file(QStringLiteral("finto.mp3"), fake + tag);
    EXPECT_FALSE(reader.analyse(path));
    EXPECT_TRUE(reader.title().isEmpty());
    EXPECT_TRUE(reader.artist().isEmpty());
}

// The file is made read-only for its owner. The test checks that it can still be read and that
// both its bytes and its modification time stay the same.
TEST_F(TagReading, TheFileIsOnlyRead) {
    const QString path =
        maker.eyeD3(QStringLiteral("letto.mp3"), QStringLiteral("2.4"), QStringLiteral("utf8"),
                    QStringLiteral("Titolo"), QStringLiteral("Autore"));
    const QByteArray before = TempFolder::read(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    // Even a file the user may not write is read.
    QFile::setPermissions(path, QFile::ReadOwner);
    ASSERT_TRUE(reader.analyse(path));
    EXPECT_EQ(reader.title(), QStringLiteral("Titolo"));
    EXPECT_EQ(TempFolder::read(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

// Files dropped on PictImport, read by the real reader.
class Mp3Dropping : public ImportFixture {
protected:
    // Each row of the import list is shown as "title | author | Groove1", in list order.
    QStringList songs() {
        QStringList shown;
        const RecordSet& set = importList();
        for (int row = 0; row < set.count(); ++row) {
            const auto value = [&](const QString& field) {
                return set.value(row, set.fieldIndex(field)).toString();
            };
            shown << value(song_field::kTitoli) + QStringLiteral(" | ") +
                         value(song_field::kAutore) + QStringLiteral(" | ") +
                         value(song_field::kGroove1);
        }
        return shown;
    }

    Mp3Maker maker{root.file(QStringLiteral("brani"))};
};

// With the default options a file name splits into author and title around the dash. Tag values
// are kept except placeholder titles, and the expectation shows "untitled" replaced while
// "UNTITLED" is kept. A name without spaces around the dash gets a capital on both parts, a name
// without a dash gives only a title, and Groove1 holds the bare file name.
TEST_F(Mp3Dropping, EachFileBecomesASongNamedFromItsTagsOrItsName) {
    const QStringList dropped{
        maker.id3v2(QStringLiteral("Band - Ballata.mp3"), QStringLiteral("2"),
                    QStringLiteral("Track 05"), QStringLiteral("Il Gruppo")),
        maker.id3v2(QStringLiteral("Band - Serenata.mp3"), QStringLiteral("2"),
                    QStringLiteral("Traccia 5"), QString()),
        maker.eyeD3(QStringLiteral("Colonna - Tema.mp3"), QStringLiteral("2.4"),
                    QStringLiteral("utf8"), QStringLiteral("Soundtrack"), QString()),
        maker.eyeD3(QStringLiteral("Anonimo - Senza.mp3"), QStringLiteral("2.3"),
                    QStringLiteral("latin1"), QStringLiteral("untitled"), QString()),
        maker.eyeD3(QStringLiteral("Anonimo - Maiuscolo.mp3"), QStringLiteral("2.3"),
                    QStringLiteral("utf16"), QStringLiteral("UNTITLED"), QStringLiteral("Coro")),
        maker.id3v2(QStringLiteral("vecchio.mp3"), QStringLiteral("1"), QStringLiteral("Vecchia"),
                    QStringLiteral("Cantante")),
        maker.eyeD3(QStringLiteral("nuovo.mp3"), QStringLiteral("2.4"), QStringLiteral("utf8"),
                    QStringLiteral("perché sì"), QStringLiteral("città")),
        maker.plain(QStringLiteral("Canzone.MP3")),
        maker.plain(QStringLiteral("first name - second part.mp3")),
        maker.plain(QStringLiteral("first name-second part.mp3")),
        maker.plain(QStringLiteral("Senza separatore.mp3")),
        maker.file(QStringLiteral("Finto - Brano.mp3"), testing::toneWav()),
        maker.file(QStringLiteral("Rumore.mp3"), QByteArray(5000, '\x5a')),
    };
    // A hex copy of each file is taken before the drop, to show afterwards that no file was
    // changed.
    QStringList before;
    for (const QString& path : dropped) {
        before << QString::fromLatin1(TempFolder::read(path).toHex());
    }
    import().drop(dropped);
    EXPECT_EQ(songs(), (QStringList{
                           "Ballata | Il Gruppo | Band - Ballata.mp3",
                           "Serenata | Band | Band - Serenata.mp3",
                           "Tema | Colonna | Colonna - Tema.mp3",
                           "Senza | Anonimo | Anonimo - Senza.mp3",
                           "UNTITLED | Coro | Anonimo - Maiuscolo.mp3",
                           "Vecchia | Cantante | vecchio.mp3",
                           "Perché sì | Città | nuovo.mp3",
                           "Canzone |  | Canzone.MP3",
                           "second part | First name | first name - second part.mp3",
                           "Second part | First name | first name-second part.mp3",
                           "Senza separatore |  | Senza separatore.mp3",
                           "Brano | Finto | Finto - Brano.mp3",
                           "Rumore |  | Rumore.mp3",
                       }));
    EXPECT_EQ(importView.lblBrani, QStringLiteral("Canzoni:  13"));
    for (int i = 0; i < dropped.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(TempFolder::read(dropped.at(i)).toHex()), before.at(i))
            << dropped.at(i).toStdString();
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(importView.busy);
}

// A dropped row is added to the list without a refresh. The list therefore shows Ultimo before
// Primo, while the copy on disk, read sorted by title, shows both with the default empty values.
TEST_F(Mp3Dropping, TheSongsHoldTheEmptyValuesAndShowAtTheEndUntilTheNextRefresh) {
    import().drop({maker.plain(QStringLiteral("Zeta - Ultimo.mp3"))});
    import().drop({maker.plain(QStringLiteral("Alfa - Primo.mp3"))});
    // Not refreshed: in the order dropped, not in title order.
    EXPECT_EQ(titles(importList()), (QStringList{"Ultimo", "Primo"}));
    EXPECT_EQ(testing::songsIn(importCopy(), {"Titoli", "Autore", "Pagina", "Capotasto", "Note",
                                              "Groove1", "Groove2", "BPM", "Loop"}),
              (QStringList{"Titoli='Primo' Autore='Alfa' Pagina='0' Capotasto=' ' Note=' ' "
                           "Groove1='Alfa - Primo.mp3' Groove2=' ' BPM='0' Loop='0'",
                           "Titoli='Ultimo' Autore='Zeta' Pagina='0' Capotasto=' ' Note=' ' "
                           "Groove1='Zeta - Ultimo.mp3' Groove2=' ' BPM='0' Loop='0'"}));
    // Nothing reaches the archive being edited before a merge.
    EXPECT_TRUE(testing::songsIn(workingCopy(), {"Titoli"}).isEmpty());
}

// A folder named .mp3, a WAV and a missing file each add nothing, yet the count label is still set
// to 0.
TEST_F(Mp3Dropping, AFolderAndAWavAddNothingButTheCountIsShownAllTheSame) {
    const QString folder = maker.path(QStringLiteral("Cartella.mp3"));
    QDir().mkpath(folder);
    import().drop({folder, maker.file(QStringLiteral("loop.wav"), testing::toneWav()),
                   maker.path(QStringLiteral("sparito.mp3"))});
    EXPECT_EQ(importList().count(), 0);
    EXPECT_EQ(importView.lblBrani, QStringLiteral("Canzoni:  0"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// tags is switched before import() is first called, because the window is built on first use with
// the reader that tags points to then.
TEST_F(Mp3Dropping, TheOptionsOfTheMomentAreUsed) {
    tags = &fakeTags;
    const QString tagged = maker.plain(QStringLiteral("Nome - Brano.mp3"));
    fakeTags.setTags(tagged, QStringLiteral("Dal tag"), QStringLiteral("Autore del tag"));
    import().drop({tagged});
    // With tag reading off, the name is split: author Nome, title Brano.
    editor().state().mp3ReadTags = 0;
    import().drop({tagged});
    // With the name order reversed, the same name gives title Nome and author Brano.
    editor().state().mp3NameOrder = false;
    import().drop({tagged});
    // After this change, "a - b.mp3" gives title A and author B. The fake has no tags for that
    // file, so the name is used even though tag reading is back on.
    editor().state().mp3NameSeparator = QStringLiteral(" - ");
    editor().state().mp3ReadTags = 1;
    import().drop({maker.plain(QStringLiteral("a - b.mp3"))});
    EXPECT_EQ(titles(importList()), (QStringList{"Dal tag", "Brano", "Nome", "A"}));
    EXPECT_EQ(titles(importList(), song_field::kAutore),
              (QStringList{"Autore del tag", "Nome", "Brano", "B"}));
    // Tags are read only while the option asks for them.
    EXPECT_EQ(fakeTags.analysed().size(), 2);
}

// import() runs before the trigger is added, because loading starts the import copy afresh and
// would drop a trigger added earlier. Boom, the second of three files, aborts the insert, so no
// dropped song is kept.
TEST_F(Mp3Dropping, AFailureOfTheStoreAddsNoneOfTheDroppedSongs) {
    import();
    {
        SqliteDb db(importCopy());
        db.exec(
            QStringLiteral("CREATE TRIGGER Rotto BEFORE INSERT ON Songs WHEN "
                           "NEW.Titoli = 'Boom' BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    }
    import().drop({maker.plain(QStringLiteral("Uno.mp3")), maker.plain(QStringLiteral("Boom.mp3")),
                   maker.plain(QStringLiteral("Tre.mp3"))});
    EXPECT_EQ(importList().count(), 0);
    EXPECT_TRUE(testing::songsIn(importCopy(), {"Titoli"}).isEmpty());
    EXPECT_EQ(importView.lblBrani, QStringLiteral("Canzoni:  0"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().front().text.startsWith(
        QStringLiteral("L'importazione dei file MP3 non è riuscita: nessun brano è stato "
                       "aggiunto.")));
    EXPECT_FALSE(importView.busy);
}

// Five files give five steps and a single busy on and off around the drop.
TEST_F(Mp3Dropping, TheWindowIsGivenAStepForEverySong) {
    QStringList dropped;
    for (int i = 0; i < 5; ++i) {
        dropped << maker.plain(QStringLiteral("Brano %1.mp3").arg(i));
    }
    import().drop(dropped);
    EXPECT_EQ(importView.steps, 5);
    EXPECT_EQ(importView.busyChanges, (QList<bool>{true, false}));
}

}  // namespace
}  // namespace vandrelo
