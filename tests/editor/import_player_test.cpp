#include "archive/song.h"
#include "components/fakes/fake_media_player.h"
#include "editor/editing/archive_commands.h"
#include "player/playback/mp3_files.h"
#include "settings/settings_record.h"
#include "tests/editor/import_fixture.h"
#include "tests/editor/mp3_maker.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ImportFixture;
using testing::Mp3Maker;

class ImportToPlayer : public ImportFixture {};

// An MP3 whose extension is in capitals, dropped, merged and saved, is found by the player's own
// lookup of the song's file in its MP3 folders, which takes the name exactly as on disk, and
// loaded into a player.
TEST_F(ImportToPlayer, ADroppedMp3NamedInCapitalsPlaysAfterTheMergeAndTheSave) {
    const QString genre = root.file(QStringLiteral("mp3/liscio"));
    Mp3Maker maker(genre);
    const QString dropped = maker.eyeD3(QStringLiteral("Casadei - Romagna mia.MP3"),
                                        QStringLiteral("2.3"), QStringLiteral("latin1"),
                                        QStringLiteral("Romagna mia"), QStringLiteral("Casadei"));
    import().drop({dropped});
    import().unisci();
    const QString saved = root.file(QStringLiteral("archivi/serata.vdr"));
    QDir().mkpath(QFileInfo(saved).absolutePath());
    dialogs.chooseFileNext(saved);
    editor().commands()->salvaNome();
    ASSERT_TRUE(dialogs.messages().isEmpty());

    // The player opens the saved archive through its title list.
    Connection playerList;
    playerList.setDatabase(saved);
    playerList.setRecordSource(QStringLiteral("ListaTitoli"));
    playerList.refresh();
    ASSERT_EQ(playerList.recordSet().count(), 1);
    const QString groove1 = playerList.recordSet().field(song_field::kGroove1).toString();
    EXPECT_EQ(groove1, QStringLiteral("Casadei - Romagna mia.MP3"));
    EXPECT_EQ(playerList.recordSet().field(song_field::kLoop).toInt(), 0);

    SettingsRecord settings;
    settings.mp3Folders.at(3) = ProgramValue::text(genre + QLatin1Char('/'));
    const std::optional<QString> found = findMp3(files, settings, groove1);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, dropped);
    FakeMediaPlayer player(QStringLiteral("MediaPlayer1"), time);
    loadMp3(player, *found, 0);
    EXPECT_EQ(player.fileName(), dropped);
    // The name with the extension in small letters, as it would have been stored, is not there.
    EXPECT_FALSE(findMp3(files, settings, QStringLiteral("Casadei - Romagna mia.mp3")).has_value());
}

}  // namespace
}  // namespace vandrelo
