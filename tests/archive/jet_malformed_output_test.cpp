// What the program does with the output of a reading helper that does not keep to its stream:
// whatever the sizes in it say, the conversion ends with the store's error for the user and
// leaves nothing behind, and the program neither runs out of memory nor stops.

#include "archive/archive_error.h"
#include "archive/jet/jet_reader.h"
#include "archive/jet_conversion.h"
#include "archive/sqlite_db.h"
#include "tests/archive/archive_fixture.h"
#include "tests/support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

// The message expected for a stream that breaks off or contradicts itself; most cases below expect
// it.
const QString kDamaged =
    QStringLiteral("Il file è danneggiato: l'archivio non si può leggere per intero.");
// The message expected where a length in the stream goes past what the reader will take.
const QString kTooLarge =
    QStringLiteral("Lettura dell'archivio interrotta: i dati dell'archivio sono troppo grandi.");

QString sharedJetFile(const QString& name) {
    // There is no fallback folder here; the fake helpers never read this file, yet convertWith
    // expects it to exist.
    return qEnvironmentVariable("VANDRELO_SHARED_TESTDATA") + QStringLiteral("/jet/") + name;
}

QByteArray text(const QByteArray& bytes) {
    // A length-prefixed field: text("Songs") gives "5:Songs", with the length counted in bytes.
    return QByteArray::number(bytes.size()) + ':' + bytes;
}

// A stand-in for vandrelo-jet-export that writes `stream` and ends as if all went well.
QString helperWriting(const TempFolder& folder, const QByteArray& stream) {
    const QString output = folder.write(QStringLiteral("uscita.bin"), stream);
    // The script ignores its arguments and ends with cat's status, so the program sees a
    // successful helper whatever the stream holds. Both files are rewritten under the same names
    // on every call.
    const QString path = folder.write(QStringLiteral("finto-jet-export"),
                                      "#!/bin/sh\nexec cat '" + QFile::encodeName(output) + "'\n");
    // Without the owner's execute bit, the script could not be run as the helper.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The message of the conversion's ArchiveError; empty when it converted.
QString convertWith(const QString& helper, const QString& destination) {
    const QString jetFile = sharedJetFile(QStringLiteral("nwind.mdb"));
    EXPECT_TRUE(QFile::exists(jetFile)) << jetFile.toStdString();
    try {
        // The Jet file is passed, yet the output comes only from the script's cat.
        convertJetArchive(JetReader(helper), jetFile, testing::templatePath(), destination);
    } catch (const ArchiveError& error) {
        return error.message();
    }
    // An empty message means the conversion went through.
    return {};
}

// The header plus a two-column table named Songs, spelled out as "VJET1\nT2 5:Songs\nC10 50
// 6:Titoli\nC10 50 6:Autore\n".
const QByteArray kSongsHead = "VJET1\nT2 " + text("Songs") + "\nC10 50 " + text("Titoli") +
                              "\nC10 50 " + text("Autore") + "\n";
const QByteArray kSongsStream =
    kSongsHead + "R" + text("Azzurro") + text("Celentano") + "\nR" + text("Roma") + "N\nE2\n";

TEST(JetHelperOutput, AWellFormedStreamConverts) {
    TempFolder folder;
    const QString destination = folder.file(QStringLiteral("convertito.vdr"));
    // A well-formed stream through the same fake helper converts, which shows that the refusals
    // below come from the malformed parts.
    EXPECT_EQ(convertWith(helperWriting(folder, kSongsStream), destination), QString());
    SqliteDb db(destination);
    SqliteStatement titles =
        db.prepare({QStringLiteral("SELECT Titoli FROM Songs ORDER BY Titoli"), {}});
    QStringList found;
    while (titles.step()) {
        found << titles.value(0).toString();
    }
    EXPECT_EQ(found, (QStringList{"Azzurro", "Roma"}));
}

QByteArray nullRows(int columns, int rows) {
    // A table of `columns` columns named c0, c1 …, with `rows` rows that are all null;
    // nullRows(256, 16400) declares 4,198,400 values.
    QByteArray stream = "VJET1\nT" + QByteArray::number(columns) + ' ' + text("Songs") + "\n";
    for (int c = 0; c < columns; ++c) {
        stream += "C10 50 " + text("c" + QByteArray::number(c)) + "\n";
    }
    const QByteArray row = "R" + QByteArray(columns, 'N') + "\n";
    for (int r = 0; r < rows; ++r) {
        stream += row;
    }
    return stream + "E" + QByteArray::number(rows) + "\n";
}

struct MalformedCase {
    const char* name;
    QByteArray stream;
    QString message = kDamaged;  // sizes beyond what the reader takes: kTooLarge
};

// Lets GoogleTest print a case by its name instead of the raw stream bytes.
void PrintTo(const MalformedCase& value, std::ostream* out) {
    *out << value.name;
}

class JetMalformedOutput : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(JetMalformedOutput, IsRefusedWithTheStoresError) {
    TempFolder folder;
    const QString destination = folder.file(QStringLiteral("convertito.vdr"));
    EXPECT_EQ(convertWith(helperWriting(folder, GetParam().stream), destination),
              GetParam().message);
    EXPECT_FALSE(QFile::exists(destination));
}

// Each case breaks one size: counts far past what the reader takes, negative counts and lengths, a
// row count that disagrees with the rows, or a list record where a table should begin. Only the
// field lengths and the 256 by 16400 table expect kTooLarge.
INSTANTIATE_TEST_SUITE_P(
    Streams, JetMalformedOutput,
    ::testing::Values(
        MalformedCase{"huge_column_count", "VJET1\nT999999999999999 " + text("Songs") + "\n"},
        MalformedCase{"more_columns_than_jet_allows", "VJET1\nT100000 " + text("Songs") + "\n"},
        MalformedCase{"negative_column_count", "VJET1\nT-2 " + text("Songs") + "\n"},
        MalformedCase{"huge_table_name", "VJET1\nT2 999999999999999:Songs\n"},
        MalformedCase{"huge_column_type", "VJET1\nT1 " + text("Songs") + "\nC99999999999 50 " +
                                              text("Titoli") + "\nE0\n"},
        MalformedCase{"huge_column_size", "VJET1\nT1 " + text("Songs") + "\nC10 999999999999 " +
                                              text("Titoli") + "\nE0\n"},
        MalformedCase{"huge_column_name",
                      "VJET1\nT1 " + text("Songs") + "\nC10 50 999999999999999:Titoli\nE0\n"},
        MalformedCase{"huge_field_length", kSongsHead + "R999999999999999:Azzurro\nE1\n",
                      kTooLarge},
        MalformedCase{"field_longer_than_any_output", kSongsHead + "R900000000:Azzurro\nE1\n",
                      kTooLarge},
        MalformedCase{"negative_field_length", kSongsHead + "R-7:AzzurroN\nE1\n"},
        MalformedCase{"huge_row_count", kSongsHead + "R" + text("Roma") + "N\nE999999999999999\n"},
        MalformedCase{"negative_row_count", kSongsHead + "E-1\n"},
        MalformedCase{"more_values_than_any_archive_holds", nullRows(256, 16400), kTooLarge},
        MalformedCase{"a_list_for_a_table", "VJET1\nL999999999999999\n"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
        // The name becomes the test's suffix, so each must be unique and made of letters, digits
        // and underscores.
        return std::string(info.param.name);
    });

// A helper that stops anywhere, yet says that all went well.
TEST(JetHelperOutput, AStreamCutAtAnyByteIsRefusedWithTheStoresError) {
    TempFolder folder;
    const QString destination = folder.file(QStringLiteral("convertito.vdr"));
    // Every prefix, from the empty stream to one byte short of the whole, must be refused as
    // damaged; the byte left out last is the newline after E2.
    for (qsizetype cut = 0; cut < kSongsStream.size(); ++cut) {
        // Names the failing cut in any failure message.
        SCOPED_TRACE(cut);
        EXPECT_EQ(convertWith(helperWriting(folder, kSongsStream.left(cut)), destination),
                  kDamaged);
        // The destination is the same on every cut, and it is checked after each one, so no cut
        // may leave a file behind.
        EXPECT_FALSE(QFile::exists(destination));
    }
}

}  // namespace
}  // namespace vandrelo
