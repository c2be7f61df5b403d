/*
 * Tests readSettings and writeSettings, which turn the program's settings file into a
 * SettingsRecord and back, and folderCaption. kExample spreads a 2.8 file over eighteen CR LF
 * lines: a quoted version, the loop folder, four metronome values, the list font, four intervals,
 * four colours, seven column flags, ten MP3 folders and eight column widths; 2.7, 2.5 and the
 * unversioned old layout hold less. The reader starts from a base record and replaces only what it
 * reads, so the tests pass distinctBase() to tell read values from kept ones.
 */
#include "settings/settings_codec.h"
#include "tests/settings/settings_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace vandrelo {

// Found by argument-dependent lookup, so outside the unnamed namespace.
inline void PrintTo(const SettingsProblem& problem, std::ostream* out) {
    *out << "line " << problem.line << " (" << problem.record.toStdString()
         << "): " << problem.fields.join(QStringLiteral(", ")).toStdString();
}

namespace {

using testing::boolean;
using testing::crlfLines;
using testing::expectSameRecord;
using testing::number;
using testing::text;

// The ten folder lines follow the flags, only the first set, and the widths come last; reading
// this and writing the record back gives these same bytes.
const QByteArray kExample = crlfLines({
    R"("2.8")",
    R"("/home/anna/Loop/")",
    "5000,50,1,4",
    R"("Arial",12,#TRUE#,#FALSE#)",
    "40,200,700,500",
    "12648447,-2147483641,16377542,-2147483641",
    "-1,-1,-1,0,0,0,-1",
    R"("/home/anna/Mp3/Rock/")",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "170,55,41,40,40,100,100,100",
});

// A base whose every value differs from the files below, so that a value the reader keeps from
// the base cannot pass for one it read.
SettingsRecord distinctBase() {
    SettingsRecord base;
    base.loopFolder = text("/base/Loop/");
    base.metroFreq = number(1);
    base.metroLength = number(2);
    base.metroOn = number(3);
    base.metroBeats = number(4);
    base.listFont = {QStringLiteral("Base"), 9, false, true};
    base.stripFont = {QStringLiteral("Strip"), 11, true, false};
    base.pedalIntervalMs = 1;
    base.preMuteIntervalMs = 2;
    base.bufferIntervalMs = 3;
    base.debounceIntervalMs = 4;
    base.listBack = WinColor(1);
    base.listFore = WinColor(2);
    base.stripBack = WinColor(3);
    base.stripFore = WinColor(4);
    // 5 is neither the -1 nor the 0 a file uses for its flags.
    base.columnShown.fill(number(5));
    for (std::size_t i = 0; i < base.mp3Folders.size(); ++i) {
        base.mp3Folders[i] = ProgramValue::text(QStringLiteral("/base/%1/").arg(i));
    }
    // 7 matches no width that a file or a default gives.
    base.columnWidth.fill(7);
    base.lptPort = QStringLiteral("LPT2:");
    return base;
}

// The values of kExample's first six records (all layouts share them), step by step.
void applyExampleMetronome(SettingsRecord& record) {
    record.loopFolder = text("/home/anna/Loop/");
    record.metroFreq = number(5000);
    record.metroLength = number(50);
    record.metroOn = number(1);
    record.metroBeats = number(4);
}

void applyExampleFont(SettingsRecord& record) {
    record.listFont = {QStringLiteral("Arial"), 12, true, false};
}

void applyExampleIntervals(SettingsRecord& record) {
    record.pedalIntervalMs = 40;
    record.preMuteIntervalMs = 200;
    record.bufferIntervalMs = 700;
    record.debounceIntervalMs = 500;
}

void applyExampleColours(SettingsRecord& record) {
    // 12648447 is 0xC0FFFF: red FF, green FF, blue C0.
    record.listBack = WinColor(12648447);
    // Stored as -2147483641 in the file: a system colour, not an RGB value.
    record.listFore = WinColor::system(system_color::kMenuText);
    record.stripBack = WinColor(16377542);
    record.stripFore = WinColor::system(system_color::kMenuText);
}

void applyExampleHead(SettingsRecord& record) {
    applyExampleMetronome(record);
    applyExampleFont(record);
    applyExampleIntervals(record);
    applyExampleColours(record);
}

void applyExampleFolders(SettingsRecord& record) {
    // Nine of the ten folder records are empty and read as unset.
    record.mp3Folders.fill(ProgramValue());
    record.mp3Folders[0] = text("/home/anna/Mp3/Rock/");
}

// An empty field reads as kUnset; the column flags use -1 to show and 0 to hide.
const ProgramValue kUnset;
const ProgramValue kShow = number(-1);
const ProgramValue kHide = number(0);

// ---- Layouts -----------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    QByteArray bytes;
    SettingsLayout layout;
    // The expected flags and widths, the parts in which the layouts differ.
    std::array<ProgramValue, kOptionalColumnCount> shown;
    std::array<double, kWidthColumnCount> widths;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SettingsLayouts, ReadsEveryRecordOfItsLayout) {
    const LayoutCase& c = GetParam();
    // Read over distinctBase, so a head field the file failed to replace would show up.
    const SettingsReadResult result = readSettings(c.bytes, distinctBase());
    EXPECT_EQ(result.layout, c.layout);
    EXPECT_TRUE(result.complete);

    SettingsRecord expected = distinctBase();
    applyExampleHead(expected);
    applyExampleFolders(expected);
    expected.columnShown = c.shown;
    expected.columnWidth = c.widths;
    expectSameRecord(result.record, expected);

    // Only the first folder holds text, so only its set flag is true.
    std::array<bool, kMp3FolderCount> set{};
    set[0] = true;
    EXPECT_EQ(result.mp3FolderSet, set);
}

// The five records after the version, shared by 2.5, 2.7 and 2.8.
const QByteArray kHead = crlfLines({
    R"("/home/anna/Loop/")",
    "5000,50,1,4",
    R"("Arial",12,#TRUE#,#FALSE#)",
    "40,200,700,500",
    "12648447,-2147483641,16377542,-2147483641",
});
const QByteArray kFolders =
    crlfLines({R"("/home/anna/Mp3/Rock/")", "", "", "", "", "", "", "", "", ""});

// Flags a layout lacks become kUnset and widths it lacks become the defaults
// 170,55,41,40,40,100,100,100, not the base's 7s; each instance is named after its case in gtest's
// output.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SettingsLayouts,
    ::testing::Values(
        LayoutCase{"V28",
                   kExample,
                   SettingsLayout::V28,
                   {kShow, kShow, kShow, kHide, kHide, kHide, kShow},
                   {170, 55, 41, 40, 40, 100, 100, 100}},
        LayoutCase{"V28WithOtherWidths",
                   crlfLines({R"("2.8")"}) + kHead + crlfLines({"0,-1,0,-1,0,-1,0"}) + kFolders +
                       crlfLines({"200,60,45.5,41,42,90,80,70"}),
                   SettingsLayout::V28,
                   {kHide, kShow, kHide, kShow, kHide, kShow, kHide},
                   {200, 60, 45.5, 41, 42, 90, 80, 70}},
        // 2.7 has no Autore column: its flag hides it, its width is the default.
        LayoutCase{"V27",
                   crlfLines({R"("2.7")"}) + kHead + crlfLines({"-1,0,-1,0,-1,0"}) + kFolders +
                       crlfLines({"200,60,45,41,42,90,80"}),
                   SettingsLayout::V27,
                   {kShow, kHide, kShow, kHide, kShow, kHide, kUnset},
                   {200, 60, 45, 41, 42, 90, 80, 100}},
        // 2.5 stores neither flags nor widths.
        LayoutCase{"V25",
                   crlfLines({R"("2.5")"}) + kHead + kFolders,
                   SettingsLayout::V25,
                   {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset},
                   {170, 55, 41, 40, 40, 100, 100, 100}},
        // Records are a matter of line ends only; the same fields on other lines read the same.
        LayoutCase{"V25WithLineFeedsAndFieldsOnOneLine",
                   QByteArray("\"2.5\",\"/home/anna/Loop/\",5000,50,1,4\n\"Arial\",12,#TRUE#,"
                              "#FALSE#,40,200,700,500\n12648447,-2147483641,16377542,"
                              "-2147483641\n\"/home/anna/Mp3/Rock/\"\n\n\n\n\n\n\n\n\n\n"),
                   SettingsLayout::V25,
                   {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset},
                   {170, 55, 41, 40, 40, 100, 100, 100}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Nothing after the widths is read: the eighth width stays 100 from the file, and the extra
// records do not make the read incomplete.
TEST(SettingsRead, FieldsAfterTheLayoutAreNeverRead) {
    const SettingsReadResult result =
        readSettings(kExample + crlfLines({"1,2,3", R"("more")"}), distinctBase());
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.layout, SettingsLayout::V28);
    EXPECT_EQ(result.record.columnWidth[7], 100);
}

// The file stores no strip font and no port, so both keep the base's values.
TEST(SettingsRead, StripFontAndPortAreNotInTheFile) {
    const SettingsRecord base = distinctBase();
    const SettingsReadResult result = readSettings(kExample, base);
    EXPECT_EQ(result.record.stripFont, base.stripFont);
    EXPECT_EQ(result.record.lptPort, base.lptPort);
}

TEST(SettingsRead, SystemColourWrittenNegativeReadsBackAsSystemColour) {
    // A default record is enough here, since only the colours are checked.
    const SettingsReadResult result = readSettings(kExample, SettingsRecord());
    EXPECT_TRUE(result.record.listFore.isSystem());
    EXPECT_EQ(result.record.listFore.systemIndex(), system_color::kMenuText);
    EXPECT_FALSE(result.record.listBack.isSystem());
    // 12648447 = 0xC0FFFF, whose low byte is red and whose high byte is blue.
    EXPECT_EQ(result.record.listBack.red(), 0xFF);
    EXPECT_EQ(result.record.listBack.green(), 0xFF);
    EXPECT_EQ(result.record.listBack.blue(), 0xC0);
}

TEST(SettingsRead, EmptyFolderRecordIsUnsetAndWritesAnEmptyLine) {
    const SettingsReadResult result = readSettings(kExample, distinctBase());
    EXPECT_TRUE(result.record.mp3Folders[1].isUnset());
    EXPECT_FALSE(result.mp3FolderSet[1]);
    // Split on LF, index 8 is the file's ninth line, the second folder, holding only the CR of an
    // empty line.
    const QList<QByteArray> lines = writeSettings(result.record).split('\n');
    EXPECT_EQ(lines.at(8), QByteArray("\r"));
}

TEST(SettingsRead, FoldersOfAnyKind) {
    // Folders of every kind become text: "" stays empty text but counts as not set, 12 becomes
    // "12", #TRUE# becomes "True", and the leading blanks of an unquoted path are dropped.
    QByteArray file = crlfLines({R"("2.5")"}) + kHead +
                      crlfLines({R"("")", "12", "#TRUE#", "  /media/x/", R"("D:/")"}) +
                      crlfLines({"", "", "", "", ""});
    const SettingsReadResult result = readSettings(file, distinctBase());
    EXPECT_TRUE(result.complete);
    const std::array<ProgramValue, 5> folders = {text(""), text("12"), text("True"),
                                                 text("/media/x/"), text("D:/")};
    const std::array<bool, 5> set = {false, true, true, true, true};
    for (std::size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(result.record.mp3Folders[i], folders[i]) << i;
        EXPECT_EQ(result.mp3FolderSet[i], set[i]) << i;
    }
}

TEST(SettingsRead, LoopFolderMetronomeAndFlagsKeepTheirKind) {
    // An empty loop folder is unset, while metronome and flag fields keep the kind written: quoted
    // text stays text, #TRUE# stays a boolean, .5 is the number 0.5, and the font size keeps 8.25.
    QByteArray file = crlfLines({R"("2.8")", "", R"("5000",#TRUE#,,.5)"}) +
                      crlfLines({R"("Arial",8.25,#FALSE#,#TRUE#)", "40,200,700,500", "1,2,3,4",
                                 R"(#TRUE#,"x",,-1,0,1,7)"}) +
                      kFolders + crlfLines({"170,55,41,40,40,100,100,100"});
    const SettingsReadResult result = readSettings(file, distinctBase());
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.record.loopFolder, kUnset);
    EXPECT_EQ(result.record.metroFreq, text("5000"));
    EXPECT_EQ(result.record.metroLength, boolean(true));
    EXPECT_EQ(result.record.metroOn, kUnset);
    EXPECT_EQ(result.record.metroBeats, number(0.5));
    EXPECT_EQ(result.record.listFont, (GridFont{QStringLiteral("Arial"), 8.25, false, true}));
    const std::array<ProgramValue, kOptionalColumnCount> shown = {
        boolean(true), text("x"), kUnset, number(-1), number(0), number(1), number(7)};
    EXPECT_EQ(result.record.columnShown, shown);
}

TEST(SettingsRead, IntervalsAreTheLeadingNumberOfTheirText) {
    // The interval fields are "40ms", #TRUE#, empty and 1E+3, giving 40, 0, 0 and 1000.
    QByteArray file = crlfLines({R"("2.5")", R"("/L/")", "1,2,3,4", R"("Arial",12,#TRUE#,#FALSE#)",
                                 R"("40ms",#TRUE#,,1E+3)", "1,2,3,4"}) +
                      kFolders;
    const SettingsReadResult result = readSettings(file, distinctBase());
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.record.pedalIntervalMs, 40);
    EXPECT_EQ(result.record.preMuteIntervalMs, 0);  // "True" begins with no number
    EXPECT_EQ(result.record.bufferIntervalMs, 0);
    EXPECT_EQ(result.record.debounceIntervalMs, 1000);
}

struct ColourCase {
    // The first colour field as written in the file.
    const char* field;
    std::optional<std::int32_t> value;  // nothing: the field is refused
};

TEST(SettingsRead, ColoursInSignedOrUnsignedForm) {
    // Colours take the signed and unsigned 32-bit forms: 2147483655 is 2^31+7, the unsigned form
    // of -2147483641 (system colour 7), and 4294967295 reads as -1. Anything outside -2^31 to
    // 2^32-1, with a fraction, quoted, boolean or empty is refused.
    const ColourCase cases[] = {
        {"0", 0},
        {"16777215", 16777215},
        {"-2147483641", WinColor::system(7).value()},
        {"2147483655", WinColor::system(7).value()},
        {"4294967295", -1},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"4294967296", std::nullopt},
        {"-2147483649", std::nullopt},
        {"1.5", std::nullopt},
        {R"("255")", std::nullopt},
        {"#TRUE#", std::nullopt},
        {"", std::nullopt},
    };
    for (const ColourCase& c : cases) {
        // kHead is cut just before 12648447, the first colour field, so c.field takes its place
        // and the other three colours follow unchanged.
        const QByteArray file = crlfLines({R"("2.5")"}) + kHead.left(kHead.lastIndexOf("1264")) +
                                c.field + ",-2147483641,16377542,-2147483641\r\n" + kFolders;
        const SettingsReadResult result = readSettings(file, distinctBase());
        // A refused colour leaves the read incomplete and listBack at the base's value.
        EXPECT_EQ(result.complete, c.value.has_value()) << c.field;
        const WinColor expected = c.value ? WinColor(*c.value) : distinctBase().listBack;
        EXPECT_EQ(result.record.listBack, expected) << c.field;
    }
}

// ---- Old layout --------------------------------------------------------------------------------

struct OldCase {
    const char* name;
    // The record in the version's place, taken as the loop folder.
    const char* firstRecord;
    ProgramValue loopFolder;
};

void PrintTo(const OldCase& c, std::ostream* out) {
    *out << c.name;
}

class OldLayout : public ::testing::TestWithParam<OldCase> {};

TEST_P(OldLayout, ReadsTheUpgradeFieldsFromTheFirstField) {
    // The old layout has no version record: the loop folder comes first, then metronome, font and
    // intervals, and only two colours.
    const QByteArray file =
        crlfLines({GetParam().firstRecord, "5000,50,1,4", R"("Arial",12,#TRUE#,#FALSE#)",
                   "40,200,700,500", "12648447,-2147483641"});
    const SettingsReadResult result = readSettings(file, distinctBase());
    EXPECT_EQ(result.layout, SettingsLayout::Old);
    EXPECT_TRUE(result.complete);

    SettingsRecord expected = distinctBase();
    applyExampleHead(expected);
    expected.loopFolder = GetParam().loopFolder;
    // With two colours only the list colours are read; the strip colours stay the base's.
    expected.stripBack = distinctBase().stripBack;
    expected.stripFore = distinctBase().stripFore;
    // Flags, widths and folders keep the base's values here, unlike 2.5 and 2.7, which set flags
    // unset and widths to defaults.
    expectSameRecord(result.record, expected);
    EXPECT_EQ(result.mp3FolderSet, (std::array<bool, kMp3FolderCount>{}));
}

INSTANTIATE_TEST_SUITE_P(
    FirstFields, OldLayout,
    ::testing::Values(OldCase{"Path", R"("/home/anna/Loop/")", text("/home/anna/Loop/")},
                      OldCase{"UnquotedPath", R"(C:\Loop\)", text("C:\\Loop\\")},
                      OldCase{"NumberAsFolder", "2008", text("2008")},
                      OldCase{"NoLoopFolder", "", kUnset}),
    [](const ::testing::TestParamInfo<OldCase>& info) { return info.param.name; });

// ---- Damage ------------------------------------------------------------------------------------

// The example with line `number` (counted from 1) replaced by `lines` (none: the line removed).
QByteArray exampleWith(int number, std::initializer_list<const char*> lines) {
    // Splitting on LF leaves each line's CR attached, so untouched lines only get their LF back.
    QList<QByteArray> all = kExample.split('\n');
    all.removeLast();  // after the last CR LF
    QByteArray bytes;
    for (int i = 0; i < all.size(); ++i) {
        if (i + 1 != number) {
            bytes += all.at(i) + '\n';
            continue;
        }
        // Each replacement line gets its own CR LF.
        for (const char* line : lines) {
            bytes += QByteArray(line) + "\r\n";
        }
    }
    return bytes;
}

// Where line `number` (counted from 1) of the example begins.
qsizetype exampleLineStart(int number) {
    // The first line starts at 0; each further line starts one past the preceding LF.
    qsizetype at = 0;
    for (int line = 1; line < number; ++line) {
        at = kExample.indexOf('\n', at) + 1;
    }
    return at;
}

const auto kExampleFlags =
    std::array<ProgramValue, kOptionalColumnCount>{kShow, kShow, kShow, kHide, kHide, kHide, kShow};
// Only the first folder is set; the other nine flags are value-initialised to false.
const std::array<bool, kMp3FolderCount> kFirstFolderSet = {true};

// The base with every record of kExample applied.
SettingsRecord exampleRead() {
    // What reading kExample over distinctBase gives; each damage case undoes from it only what its
    // damage costs.
    SettingsRecord record = distinctBase();
    applyExampleHead(record);
    applyExampleFolders(record);
    record.columnShown = kExampleFlags;
    record.columnWidth = {170, 55, 41, 40, 40, 100, 100, 100};
    return record;
}

struct DamageCase {
    const char* name;
    QByteArray bytes;
    // Puts back, on the example's values, what the damaged record leaves at the base's.
    std::function<void(SettingsRecord&)> kept;
    // Each problem holds the file line of the damage (0 when a record is missing), the record's
    // name, and the fields lost (empty when the whole record is).
    QList<SettingsProblem> problems;
    std::array<bool, kMp3FolderCount> folderSet = kFirstFolderSet;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedRecord : public ::testing::TestWithParam<DamageCase> {};

// One damaged record costs what it holds and nothing more: every other record is read, and the
// damage is named, record and field, for the performer.
TEST_P(DamagedRecord, CostsOnlyWhatItHolds) {
    const DamageCase& c = GetParam();
    // Every damaged file keeps its 2.8 version, so the layout is still V28.
    const SettingsReadResult result = readSettings(c.bytes, distinctBase());
    EXPECT_EQ(result.layout, SettingsLayout::V28);
    SettingsRecord expected = exampleRead();
    c.kept(expected);
    expectSameRecord(result.record, expected);
    EXPECT_EQ(result.problems, c.problems);
    // Any problem marks the read incomplete.
    EXPECT_EQ(result.complete, c.problems.isEmpty());
    EXPECT_EQ(result.mp3FolderSet, c.folderSet);
}

// For damage that costs nothing, such as an extra empty line, or whose lost values equal the
// example's.
void nothingKept(SettingsRecord&) {}
// An empty field list names the whole record.
const QStringList kWhole;

// Removing the twelfth line, the fifth folder, shifts the empty folders after it up, so the
// missing record is folder 9, the only one keeping the base's value. A lost widths line still
// leaves the example's widths, since those equal the defaults the reader sets.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRecord,
    ::testing::Values(
        DamageCase{"FontSizeNotANumber",
                   exampleWith(4, {R"("Arial",abc,#TRUE#,#FALSE#)"}),
                   [](SettingsRecord& r) { r.listFont.size = distinctBase().listFont.size; },
                   {{4, QStringLiteral("carattere dell'elenco"), {QStringLiteral("dimensione")}}}},
        DamageCase{"FontSizeAsText",
                   exampleWith(4, {R"("Arial","12",#TRUE#,#FALSE#)"}),
                   [](SettingsRecord& r) { r.listFont.size = distinctBase().listFont.size; },
                   {{4, QStringLiteral("carattere dell'elenco"), {QStringLiteral("dimensione")}}}},
        DamageCase{"FontNameAndItalicOfOtherKinds",
                   exampleWith(4, {R"(12,12,#TRUE#,0)"}),
                   [](SettingsRecord& r) {
                       // Font name 12 is a number and italic 0 is not a boolean, so both fields
                       // are named; the third field is still read.
                       r.listFont.name = distinctBase().listFont.name;
                       r.listFont.italic = distinctBase().listFont.italic;
                   },
                   {{4,
                     QStringLiteral("carattere dell'elenco"),
                     {QStringLiteral("nome"), QStringLiteral("corsivo")}}}},
        DamageCase{"ColourOf32Bits",
                   exampleWith(6, {"4294967296,-2147483641,16377542,-2147483641"}),
                   [](SettingsRecord& r) { r.listBack = distinctBase().listBack; },
                   {{6, QStringLiteral("colori"), {QStringLiteral("sfondo dell'elenco")}}}},
        DamageCase{"ColourWithDecimals",
                   exampleWith(6, {"12648447,-2147483641,16377542.5,-2147483641"}),
                   [](SettingsRecord& r) { r.stripBack = distinctBase().stripBack; },
                   {{6, QStringLiteral("colori"), {QStringLiteral("sfondo della striscia")}}}},
        DamageCase{"WidthAsText",
                   exampleWith(18, {R"(170,55,41,"40",40,100,100,100)"}),
                   [](SettingsRecord& r) { r.columnWidth[3] = 40; },  // the default width
                   {{18, QStringLiteral("larghezze delle colonne"), {QStringLiteral("BPM")}}}},
        DamageCase{
            "ColoursShort",
            exampleWith(6, {"12648447,-2147483641"}),
            [](SettingsRecord& r) {
                // The two missing colour fields are the strip colours, so only they keep the
                // base's values and both are named.
                r.stripBack = distinctBase().stripBack;
                r.stripFore = distinctBase().stripFore;
            },
            {{6,
              QStringLiteral("colori"),
              {QStringLiteral("sfondo della striscia"), QStringLiteral("testo della striscia")}}}},
        DamageCase{"ExtraEmptyLineAfterTheLoopFolder",
                   exampleWith(2, {R"("/home/anna/Loop/")", ""}),
                   nothingKept,
                   {}},
        DamageCase{"ExtraEmptyLineAfterTheMetronome",
                   exampleWith(3, {"5000,50,1,4", ""}),
                   nothingKept,
                   {}},
        DamageCase{"ExtraEmptyLineAfterTheFont",
                   exampleWith(4, {R"("Arial",12,#TRUE#,#FALSE#)", ""}),
                   nothingKept,
                   {}},
        DamageCase{"ExtraEmptyLineAfterTheIntervals",
                   exampleWith(5, {"40,200,700,500", ""}),
                   nothingKept,
                   {}},
        DamageCase{"ExtraEmptyLineAfterTheColours",
                   exampleWith(6, {"12648447,-2147483641,16377542,-2147483641", ""}),
                   nothingKept,
                   {}},
        DamageCase{"ExtraEmptyLineAfterTheFlags",
                   exampleWith(7, {"-1,-1,-1,0,0,0,-1", ""}),
                   nothingKept,
                   {}},
        DamageCase{"MissingLoopFolder",
                   exampleWith(2, {}),
                   [](SettingsRecord& r) { r.loopFolder = distinctBase().loopFolder; },
                   {{0, QStringLiteral("cartella dei loop"), kWhole}}},
        DamageCase{"MissingMetronome",
                   exampleWith(3, {}),
                   [](SettingsRecord& r) {
                       // The metronome loses its four values, while the font and every later
                       // record are still read.
                       const SettingsRecord base = distinctBase();
                       r.metroFreq = base.metroFreq;
                       r.metroLength = base.metroLength;
                       r.metroOn = base.metroOn;
                       r.metroBeats = base.metroBeats;
                   },
                   {{0, QStringLiteral("metronomo"), kWhole}}},
        DamageCase{"MissingFont",
                   exampleWith(4, {}),
                   [](SettingsRecord& r) { r.listFont = distinctBase().listFont; },
                   {{0, QStringLiteral("carattere dell'elenco"), kWhole}}},
        DamageCase{"MissingIntervals",
                   exampleWith(5, {}),
                   [](SettingsRecord& r) {
                       // The intervals keep the base's values rather than falling to zero.
                       const SettingsRecord base = distinctBase();
                       r.pedalIntervalMs = base.pedalIntervalMs;
                       r.preMuteIntervalMs = base.preMuteIntervalMs;
                       r.bufferIntervalMs = base.bufferIntervalMs;
                       r.debounceIntervalMs = base.debounceIntervalMs;
                   },
                   {{0, QStringLiteral("intervalli"), kWhole}}},
        DamageCase{"MissingColours",
                   exampleWith(6, {}),
                   [](SettingsRecord& r) {
                       const SettingsRecord base = distinctBase();
                       r.listBack = base.listBack;
                       r.listFore = base.listFore;
                       r.stripBack = base.stripBack;
                       r.stripFore = base.stripFore;
                   },
                   {{0, QStringLiteral("colori"), kWhole}}},
        // Flags the file does not give hide their columns.
        DamageCase{"MissingFlags",
                   exampleWith(7, {}),
                   [](SettingsRecord& r) { r.columnShown.fill(kUnset); },
                   {{0, QStringLiteral("colonne visibili"), kWhole}}},
        DamageCase{"MissingFolderRecord",
                   exampleWith(12, {}),
                   [](SettingsRecord& r) { r.mp3Folders[9] = distinctBase().mp3Folders[9]; },
                   {{0, QStringLiteral("cartella MP3 (9)"), kWhole}}},
        DamageCase{"MissingWidths",
                   exampleWith(18, {}),
                   nothingKept,
                   {{0, QStringLiteral("larghezze delle colonne"), kWhole}}},
        DamageCase{"CutAfterTheFirstFolder", kExample.left(exampleLineStart(9)),
                   [](SettingsRecord& r) {
                       // Cutting right after the first folder loses the other nine and the widths;
                       // each is reported with an empty field list.
                       for (std::size_t i = 1; i < r.mp3Folders.size(); ++i) {
                           r.mp3Folders[i] = distinctBase().mp3Folders[i];
                       }
                   },
                   [] {
                       QList<SettingsProblem> problems;
                       for (int i = 1; i < kMp3FolderCount; ++i) {
                           problems.append({0, QStringLiteral("cartella MP3 (%1)").arg(i), {}});
                       }
                       problems.append({0, QStringLiteral("larghezze delle colonne"), {}});
                       return problems;
                   }()}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// Whatever byte the file is cut after, reading it neither crashes nor claims to be complete
// until the last field has begun, and every record before the cut is read.
TEST(DamagedRecord, EveryCutOfTheExample) {
    // The last comma sits in the widths record, before its final 100; the read is complete once at
    // least one character of that field is present.
    const qsizetype lastFieldStart = kExample.lastIndexOf(',') + 1;
    // Where the flags record starts, right after the colours record's CR LF.
    const qsizetype coloursEnd = kExample.indexOf("-1,-1,-1");
    for (qsizetype size = 0; size < kExample.size(); ++size) {
        const SettingsReadResult result = readSettings(kExample.left(size), distinctBase());
        EXPECT_EQ(result.complete, size > lastFieldStart) << size;
        // From here every record up to the colours is whole, so the list font and the last colour
        // must be the example's.
        if (size >= coloursEnd) {
            EXPECT_EQ(result.record.listFont, exampleRead().listFont) << size;
            EXPECT_EQ(result.record.stripFore, exampleRead().stripFore) << size;
        }
    }
}

// Files that are no settings file at all: nothing is read from them, and they are not taken for
// the old layout (whose upgrade would overwrite the earlier backup).
struct NoSettingsCase {
    const char* name;
    QByteArray bytes;
    const char* unknownVersion;
};

void PrintTo(const NoSettingsCase& c, std::ostream* out) {
    *out << c.name;
}

class NoSettingsFile : public ::testing::TestWithParam<NoSettingsCase> {};

TEST_P(NoSettingsFile, IsDamagedAndGivesNothing) {
    const SettingsReadResult result = readSettings(GetParam().bytes, distinctBase());
    // None of these files is taken for any layout, and the record stays exactly the base.
    EXPECT_EQ(result.layout, SettingsLayout::Damaged);
    EXPECT_FALSE(result.complete);
    expectSameRecord(result.record, distinctBase());
    EXPECT_EQ(result.unknownVersion, QString::fromUtf8(GetParam().unknownVersion));
}

// UTF-16 text after an FF FE mark, in the machine's byte order, as QString::utf16 gives it.
QByteArray utf16(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    return QByteArray("\xff\xfe") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// A version above 2.8 is reported in unknownVersion, alone or before old-layout fields; a blank
// inside the quotes makes the file unreadable, though the version is still reported without the
// blank. An old layout with too few or too many records is refused whole.
INSTANTIATE_TEST_SUITE_P(
    Files, NoSettingsFile,
    ::testing::Values(
        NoSettingsCase{"Empty", QByteArray(), ""},
        NoSettingsCase{"OnlyEmptyLines", QByteArray("\r\n\r\n\r\n"), ""},
        NoSettingsCase{"RandomBytes", QByteArray("\xff\xfe\x00\x01garbage\x9c,\x07\r\n\x80", 17),
                       ""},
        NoSettingsCase{"LaterVersionAlone", crlfLines({R"("2.9")"}), "2.9"},
        NoSettingsCase{"LaterVersionOfTheWholeFile", exampleWith(1, {R"("2.9")"}), "2.9"},
        NoSettingsCase{"LaterVersionBeforeOldFields",
                       crlfLines({R"("3.0")", "5000,50,1,4", R"("Arial",12,#TRUE#,#FALSE#)",
                                  "40,200,700,500", "12648447,-2147483641"}),
                       "3.0"},
        NoSettingsCase{"VersionWithBlank", exampleWith(1, {R"(" 2.8")"}), "2.8"},
        NoSettingsCase{"Utf16", utf16(kExample), ""},
        NoSettingsCase{"OldLayoutCutShort",
                       crlfLines({R"("/L/")", "5000,50,1,4", R"("Arial",12,#TRUE#,#FALSE#)",
                                  "40,200,700,500", "12648447"}),
                       ""},
        NoSettingsCase{"OldLayoutWithMore",
                       crlfLines({R"("/L/")", "5000,50,1,4", R"("Arial",12,#TRUE#,#FALSE#)",
                                  "40,200,700,500", "12648447,-2147483641", R"("/Mp3/")"}),
                       ""},
        NoSettingsCase{"TenMegabytesOfCommas", QByteArray(10 * 1024 * 1024, ','), ""}),
    [](const ::testing::TestParamInfo<NoSettingsCase>& info) { return info.param.name; });

TEST(NoSettingsFile, AVersionWithoutQuotesIsThatVersion) {
    // An unquoted 2.8 reads as the version, not as an old-layout loop folder.
    const SettingsReadResult result = readSettings(exampleWith(1, {"2.8"}), distinctBase());
    EXPECT_EQ(result.layout, SettingsLayout::V28);
    EXPECT_TRUE(result.complete);
    expectSameRecord(result.record, exampleRead());
}

// ---- Writing -----------------------------------------------------------------------------------

TEST(SettingsWrite, ExampleRoundTripsByteForByte) {
    // Read over a default record so that everything written comes from the file.
    const SettingsReadResult result = readSettings(kExample, SettingsRecord());
    ASSERT_TRUE(result.complete);
    EXPECT_EQ(writeSettings(result.record), kExample);
}

TEST(SettingsWrite, Defaults) {
    SettingsRecord record;
    // A default record has unset flags, so they are given here; the loop folder and all ten
    // folders stay unset and are written as empty fields.
    record.columnShown = {kShow, kShow, kShow, kHide, kHide, kHide, kShow};
    const QByteArray expected = crlfLines({
        R"("2.8")",
        "",
        "5000,50,1,4",
        R"("MS Sans Serif",10,#FALSE#,#FALSE#)",
        "40,200,700,500",
        "12648447,-2147483641,16377542,-2147483641",
        "-1,-1,-1,0,0,0,-1",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "170,55,41,40,40,100,100,100",
    });
    EXPECT_EQ(writeSettings(record), expected);
}

TEST(SettingsWrite, DefaultRecordHidesEveryOptionalColumn) {
    // Index 6 is the flags line: seven unset values give six commas and the CR.
    const QList<QByteArray> lines = writeSettings(SettingsRecord()).split('\n');
    EXPECT_EQ(lines.at(6), QByteArray(",,,,,,\r"));
}

struct WrittenValueCase {
    ProgramValue value;
    QByteArray written;
};

TEST(SettingsWrite, EachKindOfValue) {
    const WrittenValueCase cases[] = {
        {kUnset, ""},
        {text(""), R"("")"},
        {text("/home/anna/Loop, nuovo/"), R"("/home/anna/Loop, nuovo/")"},
        {text("Perch\xc3\xa8"), "\"Perch\xc3\xa8\""},
        {text(R"(a"b)"), R"("a'b")"},  // a quote would end the text when read back
        {number(5000), "5000"},
        {number(-1), "-1"},
        {number(0.75), "0.75"},
        {number(-12.5), "-12.5"},
        {number(1e20), "1E+20"},
        {boolean(true), "#TRUE#"},
        {boolean(false), "#FALSE#"},
    };
    for (const WrittenValueCase& c : cases) {
        // A fresh default record for each case, so only metroBeats changes.
        SettingsRecord record;
        record.metroBeats = c.value;
        // metroBeats is the fourth field of the metronome line, which split on LF is at index 2.
        EXPECT_EQ(writeSettings(record).split('\n').at(2), "5000,50,1," + c.written + '\r')
            << c.written.data();
        // Every kind reads back as itself, except the quote the writer had to replace.
        if (!c.written.contains('\'')) {
            EXPECT_EQ(readSettings(writeSettings(record), SettingsRecord()).record.metroBeats,
                      c.value)
                << c.written.data();
        }
    }
}

TEST(SettingsWrite, FractionalNumbersKeepTheirDecimals) {
    // Font size, interval and width are written without rounding: 8.25, 12.5 and 170.75.
    SettingsRecord record;
    record.listFont = {QStringLiteral("Tahoma"), 8.25, false, true};
    record.pedalIntervalMs = 12.5;
    record.columnWidth[0] = 170.75;
    const QList<QByteArray> lines = writeSettings(record).split('\n');
    EXPECT_EQ(lines.at(3), QByteArray("\"Tahoma\",8.25,#FALSE#,#TRUE#\r"));
    EXPECT_EQ(lines.at(4), QByteArray("12.5,200,700,500\r"));
    EXPECT_EQ(lines.at(17), QByteArray("170.75,55,41,40,40,100,100,100\r"));
}

TEST(SettingsWrite, WrittenRecordReadsBackWhole) {
    SettingsRecord record = distinctBase();
    record.mp3Folders[3] = kUnset;
    // Read back over a default record: the strip font and port, absent from the file, come from
    // it, and the unset fourth folder stays unset.
    const SettingsReadResult result = readSettings(writeSettings(record), SettingsRecord());
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.layout, SettingsLayout::V28);
    SettingsRecord expected = record;
    expected.stripFont = SettingsRecord().stripFont;
    expected.lptPort = SettingsRecord().lptPort;
    expectSameRecord(result.record, expected);
}

// A quoted text of an old file may run over a line end (a damaged file, or one edited by hand); the
// file has no way to write one back, so it is dropped, and the next read still finds every record
// in its place.
TEST(SettingsWrite, LineEndsInsideATextAreDroppedSoTheRecordsKeepTheirLines) {
    SettingsRecord record = distinctBase();
    // A lone CR, a lone LF and a CR LF pair are each dropped from the text.
    record.loopFolder = text("/home/an\rna/Lo\nop/");
    record.listFont.name = QStringLiteral("Ari\r\nal");
    const QByteArray written = writeSettings(record);
    EXPECT_EQ(written.split('\n').at(1), QByteArray("\"/home/anna/Loop/\"\r"));
    const SettingsReadResult result = readSettings(written, SettingsRecord());
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.layout, SettingsLayout::V28);
    EXPECT_EQ(result.record.loopFolder, text("/home/anna/Loop/"));
    EXPECT_EQ(result.record.listFont.name, QStringLiteral("Arial"));
    // Writing what was read gives the same bytes, so nothing more is lost on later saves.
    EXPECT_EQ(writeSettings(result.record), written);
}

// ---- Folder captions ---------------------------------------------------------------------------

TEST(FolderCaption, LastFolderNameWithoutTheClosingSeparator) {
    // The last character is dropped whether or not it is a separator, hence "Roc"; what follows
    // the slash before it is the caption, and "/" or an empty text gives an empty caption.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/anna/Mp3/Rock/", "Rock"},
        {"D:/", "D:"},
        {"/home/anna/Mp3/Rock", "Roc"},
        {"/", ""},
        {"", ""},
        {"Rock/", "Rock"},
        {"/media/Musica Italiana/", "Musica Italiana"},
        {"/Perch\xc3\xa8/", "Perch\xc3\xa8"},
    };
    for (const auto& [folder, caption] : cases) {
        EXPECT_EQ(folderCaption(QString::fromUtf8(folder)), QString::fromUtf8(caption)) << folder;
    }
}

}  // namespace
}  // namespace vandrelo
