// A statement that never ends, or never stops giving rows, must not hold the program: the store
// stops it with a message, and the list is left empty.

#include "archive/archive_error.h"
#include "tests/archive/archive_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

struct Runaway {
    const char* name;
    QString view;     // a ListaTitoli made by hand
    QString message;  // "%1": the archive's path
};

void PrintTo(const Runaway& value, std::ostream* out) {
    *out << value.name;
}

class RunawayLists : public testing::ArchiveFixture,
                     public ::testing::WithParamInterface<Runaway> {};

TEST_P(RunawayLists, EndWithAMessageAndNoRows) {
    addSong(QStringLiteral("Volare"));
    sql(QStringLiteral("DROP VIEW ListaTitoli"));
    sql(GetParam().view);
    Connection list;
    list.setDatabase(archive);
    list.setRecordSource(QStringLiteral("ListaTitoli"));
    try {
        list.refresh();
        ADD_FAILURE() << "the list was read";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.message(), GetParam().message.arg(archive));
    }
    EXPECT_EQ(list.recordSet().count(), 0);
    // The connection is still usable: a list that ends is read.
    list.setRecordSource(QStringLiteral("ListaAutore"));
    list.refresh();
    EXPECT_EQ(list.recordSet().count(), 1);
}

const QString kEndless = QStringLiteral(
    "CREATE VIEW ListaTitoli AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n "
    "+ 1 FROM r) ");

INSTANTIATE_TEST_SUITE_P(
    Kinds, RunawayLists,
    ::testing::Values(
        Runaway{
            "recursion_without_rows",
            kEndless + QStringLiteral("SELECT Songs.* FROM Songs WHERE (SELECT max(n) FROM r) < 0"),
            QStringLiteral("La lettura dell'archivio %1 richiedeva troppo tempo ed è stata "
                           "interrotta. Riaprire l'archivio con Apri.")},
        Runaway{
            "recursion_with_endless_rows",
            kEndless + QStringLiteral("SELECT n AS Id, 'Canzone' AS Titoli, ' ' AS Autore, 0 "
                                      "AS Pagina, ' ' AS Capotasto, 0 AS BPM, ' ' AS Groove1, "
                                      "' ' AS Groove2, 0 AS Loop, ' ' AS Note, 0 AS Temp FROM r"),
            QStringLiteral("L'elenco dell'archivio %1 supera 250000 righe ed è stato "
                           "interrotto. Riaprire l'archivio con Apri.")},
        Runaway{"one_value_beyond_measure",
                QStringLiteral("CREATE VIEW ListaTitoli AS SELECT Songs.*, "
                               "hex(zeroblob(900000000)) AS Pieno FROM Songs"),
                QStringLiteral("L'archivio %1 contiene un valore troppo grande per un elenco di "
                               "canzoni.")}),
    [](const ::testing::TestParamInfo<Runaway>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrelo
