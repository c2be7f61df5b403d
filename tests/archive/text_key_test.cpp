#include "archive/text_key.h"
#include "archive/sqlite_db.h"
#include "tests/archive/archive_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ArchiveFixture;

TEST(TextKey, FoldsCaseAndAccentsOfLatinLetters) {
    EXPECT_EQ(textKey(QStringLiteral("È la Pioggia")), QStringLiteral("e la pioggia"));
    EXPECT_EQ(textKey(QStringLiteral("PERCHÉ")), QStringLiteral("perche"));
    EXPECT_EQ(textKey(QStringLiteral("Ça va")), QStringLiteral("ca va"));
    EXPECT_LT(compareTextKeys(QStringLiteral("È la pioggia"), QStringLiteral("Eagle")), 0);
    EXPECT_LT(compareTextKeys(QStringLiteral("dove"), QStringLiteral("Èrba")), 0);
    EXPECT_LT(compareTextKeys(QStringLiteral("Èrba"), QStringLiteral("fiume")), 0);
    EXPECT_EQ(compareTextKeys(QStringLiteral("perché"), QStringLiteral("PERCHE")), 0);
}

class TextKeyInArchive : public ArchiveFixture {};

// Type-ahead compares typed text with this key while the list is ordered by the archive's own
// generated key: the two must agree for every character, or type-ahead lands on the wrong row.
TEST_F(TextKeyInArchive, AgreesWithTheArchivesOwnKeyForEveryCharacter) {
    QString all;
    for (char16_t u = 32; u < 0x250; ++u) {
        all += QChar(u);
    }
    all += foldedLetters();
    int id = 0;
    for (const QChar c : all) {
        addSong(QStringLiteral("x") + c + QStringLiteral("Y"),
                {{QStringLiteral("Autore"), QString(c)}});
        ++id;
    }
    SqliteDb db(archive);
    SqliteStatement rows =
        db.prepare({QStringLiteral("SELECT Titoli, TitoliKey, Autore, AutoreKey FROM Songs"), {}});
    int checked = 0;
    while (rows.step()) {
        EXPECT_EQ(textKey(rows.value(0).toString()), rows.value(1).toString());
        EXPECT_EQ(textKey(rows.value(2).toString()), rows.value(3).toString());
        ++checked;
    }
    EXPECT_EQ(checked, id);
}

}  // namespace
}  // namespace vandrelo
