/*
 * Checks the MP3 import's naming rules through table-driven tests that stream each case's label
 * into its failures. mp3Song turns a file name, a tag title and a tag artist into Titoli, Autore
 * and Groove1 under the naming options. isMp3Name and isPlaceholderTag are pinned on their own.
 * The last test follows the options from EditorState through the options window's load and OK into
 * the options mp3Song uses.
 */
#include "editor/editing/editor_state.h"
#include "editor/import/mp3_naming.h"
#include "editor/import/mp3_options.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// One row of the naming table: the inputs for mp3Song and the three fields it must produce, with
// `what` printed beside any mismatch.
struct NamingCase {
    const char* what;
    const char* name;
    const char* tagTitle;
    const char* tagArtist;
    Mp3NameOptions options;
    const char* titoli;
    const char* autore;
    const char* groove1;
};

// The fields are read tags, author first and separator; with these, "Artist - Title" gives author
// "Artist".
const Mp3NameOptions kDefaults{true, true, QStringLiteral("-")};
// The part before the separator becomes the title, so "Artist - Title" gives title "Artist".
const Mp3NameOptions kTitleFirst{true, false, QStringLiteral("-")};
// Tags are ignored, so the name alone decides even when the tags are usable.
const Mp3NameOptions kNoTags{false, true, QStringLiteral("-")};

Mp3NameOptions separatedBy(const char* separator, bool authorFirst = true) {
    return {true, authorFirst, QString::fromUtf8(separator)};
}

// Title and artist tags are judged apart: a title of "Track 05" with an artist of "Il Gruppo"
// gives the title from the name and the author from the tag.
TEST(Mp3Naming, TitleAndAuthorFromTheTagsOrTheFileName) {
    // Groove1 is always the name exactly as given. A separator is matched with letter case, so
    // "AxBXc" split on "X" gives "AxB" and "C". "Autore-" keeps the whole stem as its title, and
    // ".mp3" alone keeps ".mp3" as its title. With blanks around the separator the second part
    // keeps its small letter, while "first name-second part" capitalises both parts.
    const NamingCase cases[] = {
        {"author first, no tags", "Artist - Title.mp3", "", "", kDefaults, "Title", "Artist",
         "Artist - Title.mp3"},
        {"title first, no tags", "Artist - Title.mp3", "", "", kTitleFirst, "Artist", "Title",
         "Artist - Title.mp3"},
        {"no separator in the name", "Solo il titolo.mp3", "", "", kDefaults, "Solo il titolo", "",
         "Solo il titolo.mp3"},
        {"blank before the separator's second part stays lower-case",
         "first name - second part.mp3", "", "", kDefaults, "second part", "First name",
         "first name - second part.mp3"},
        {"no blanks around the separator", "first name-second part.mp3", "", "", kDefaults,
         "Second part", "First name", "first name-second part.mp3"},
        {"usable tags win over the name", "Band - Song.mp3", "caffè nero", "artista", kDefaults,
         "Caffè nero", "Artista", "Band - Song.mp3"},
        {"tags not read", "Band - Song.mp3", "Caffè nero", "Artista", kNoTags, "Song", "Band",
         "Band - Song.mp3"},
        {"a track number is no title", "Band - Ballata.mp3", "Track 05", "Il Gruppo", kDefaults,
         "Ballata", "Il Gruppo", "Band - Ballata.mp3"},
        {"nor in Italian", "Band - Ballata.mp3", "Traccia 5", "Il Gruppo", kDefaults, "Ballata",
         "Il Gruppo", "Band - Ballata.mp3"},
        {"a title holding \"rack\" goes too", "Band - Tema.mp3", "Soundtrack", "", kDefaults,
         "Tema", "Band", "Band - Tema.mp3"},
        {"untitled goes", "Band - Tema.mp3", "untitled", "Untitled", kDefaults, "Tema", "Band",
         "Band - Tema.mp3"},
        {"UNTITLED in capitals stays", "Band - Tema.mp3", "UNTITLED", "", kDefaults, "UNTITLED",
         "Band", "Band - Tema.mp3"},
        {"an artist tag of a track number", "Band - Tema.mp3", "Inno", "Track 1", kDefaults, "Inno",
         "Band", "Band - Tema.mp3"},
        {"a blank tag title", "Band - Tema.mp3", " ", "Coro", kDefaults, "Tema", "Coro",
         "Band - Tema.mp3"},
        {"extension in capitals: the name as on disk", "Canzone.MP3", "", "", kDefaults, "Canzone",
         "", "Canzone.MP3"},
        {"extension in mixed case", "Canzone.Mp3", "", "", kDefaults, "Canzone", "", "Canzone.Mp3"},
        {"an empty separator is no separator", "a-b.mp3", "", "", separatedBy(""), "A-b", "",
         "a-b.mp3"},
        {"a separator of several characters goes whole", "Artist -- Title.mp3", "", "",
         separatedBy("--"), "Title", "Artist", "Artist -- Title.mp3"},
        {"the separator with its blanks", "Artist - Title.mp3", "", "", separatedBy(" - "), "Title",
         "Artist", "Artist - Title.mp3"},
        {"another separator, title first", "titolo_autore.mp3", "", "", separatedBy("_", false),
         "Titolo", "Autore", "titolo_autore.mp3"},
        {"the separator is searched with letter case", "AxBXc.mp3", "", "", separatedBy("X"), "C",
         "AxB", "AxBXc.mp3"},
        {"a name beginning with the separator", "-Titolo.mp3", "", "", kDefaults, "Titolo", "",
         "-Titolo.mp3"},
        {"a name ending with the separator keeps a title", "Autore-.mp3", "", "", kDefaults,
         "Autore-", "Autore", "Autore-.mp3"},
        {"a name of blanks and the separator", " - .mp3", "", "", kDefaults, "-", "", " - .mp3"},
        {"a name of the extension alone", ".mp3", "", "", kDefaults, ".mp3", "", ".mp3"},
        {"letters outside the basic plane", "𝄞chiave - 𝒜ria.mp3", "", "", kDefaults, "𝒜ria",
         "𝄞chiave", "𝄞chiave - 𝒜ria.mp3"},
    };
    for (const NamingCase& c : cases) {
        const Mp3Song song = mp3Song(QString::fromUtf8(c.name), QString::fromUtf8(c.tagTitle),
                                     QString::fromUtf8(c.tagArtist), c.options);
        EXPECT_EQ(song.titoli, QString::fromUtf8(c.titoli)) << c.what;
        EXPECT_EQ(song.autore, QString::fromUtf8(c.autore)) << c.what;
        EXPECT_EQ(song.groove1, QString::fromUtf8(c.groove1)) << c.what;
    }
}

// The test looks only for "mp3" at the end in any case, with no dot needed: "amp3" and the bare
// "mp3" pass, but "a.mp3.wav" and the empty name fail.
TEST(Mp3Naming, OnlyNamesEndingInMp3InAnyLetterCase) {
    const struct {
        const char* name;
        bool mp3;
    } cases[] = {{"a.mp3", true}, {"a.MP3", true},  {"a.Mp3", true},      {"a.mP3", true},
                 {"amp3", true},  {"a.wav", false}, {"a.mp3.wav", false}, {"a.mp", false},
                 {"", false},     {"mp3", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(isMp3Name(QString::fromUtf8(c.name)), c.mp3) << c.name;
    }
}

// "Track" and "track" count but "TRACK 05" does not, "Untitled" and "untitled" count but
// "UNTITLED" does not, "Soundtrack" counts through "rack", and the empty tag is no placeholder.
TEST(Mp3Naming, PlaceholderTagsAreFoundWithLetterCase) {
    const struct {
        const char* tag;
        bool placeholder;
    } cases[] = {{"Track 05", true},   {"track 05", true}, {"Traccia 5", true}, {"traccia 5", true},
                 {"Soundtrack", true}, {"Untitled", true}, {"untitled", true},  {"UNTITLED", false},
                 {"TRACK 05", false},  {"Azzurro", false}, {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(isPlaceholderTag(QString::fromUtf8(c.tag)), c.placeholder) << c.tag;
    }
}

TEST(Mp3Options, FrmParMp3ShowsTheOptionsAndOkSetsThem) {
    EditorState state;
    // A fresh EditorState shows tags read, author first and "-" as the separator.
    EXPECT_EQ(loadMp3Options(state), (Mp3OptionsShown{true, true, QStringLiteral("-")}));
    EXPECT_EQ(mp3NameOptions(state).separator, QStringLiteral("-"));

    confirmMp3Options(state, {false, false, QStringLiteral("_")});
    // The read-tags choice is stored as an integer 0 or 1, while the name order is a bool.
    EXPECT_EQ(state.mp3ReadTags, 0);
    EXPECT_FALSE(state.mp3NameOrder);
    EXPECT_EQ(state.mp3NameSeparator, QStringLiteral("_"));
    EXPECT_EQ(loadMp3Options(state), (Mp3OptionsShown{false, false, QStringLiteral("_")}));
    const Mp3NameOptions used = mp3NameOptions(state);
    EXPECT_FALSE(used.readTags);
    EXPECT_FALSE(used.authorFirst);
    EXPECT_EQ(used.separator, QStringLiteral("_"));

    // An empty separator is stored as given, not replaced by "-", so the naming then finds no
    // separator.
    confirmMp3Options(state, {true, true, QString()});
    EXPECT_EQ(state.mp3ReadTags, 1);
    EXPECT_TRUE(mp3NameOptions(state).separator.isEmpty());
}

}  // namespace
}  // namespace vandrelo
