#include "archive/ui/record_set_model.h"
#include "archive/connection.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// A grid may be painted while its connection tells of a new record set, before its model has
// heard of it (another listener, earlier in line, shows something meanwhile): the model's
// columns then still count the fields of the old set.
TEST(RecordSetModel, AskedBeforeItHeardOfANewRecordSetItReadsNoMissingField) {
    testing::TempFolder folder;
    const QString archive = folder.file(QStringLiteral("serata.vdr"));
    testing::makeArchive(archive, QStringLiteral("Titoli"), {QStringLiteral("('Volare')")});
    Connection connection;
    connection.setDatabase(archive);
    connection.setRecordSource(QStringLiteral("ListaTitoli"));
    connection.refresh();
    QStringList headings;
    RecordSetModel* model = nullptr;
    QObject listener;
    QObject::connect(&connection, &Connection::recordSetReplaced, &listener, [&] {
        for (int column = 0; column < model->columnCount(); ++column) {
            headings << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        }
        EXPECT_EQ(model->columnOf(QStringLiteral("Titoli")), -1);
    });
    RecordSetModel shown(connection);
    model = &shown;
    ASSERT_GT(shown.columnCount(), 1);
    connection.setDatabase({});
    connection.refresh();  // an empty set without fields stands in
    EXPECT_EQ(headings, QStringList(headings.size(), QString()));
    EXPECT_EQ(shown.columnCount(), 0);
}

}  // namespace
}  // namespace vandrelo
