#pragma once

// The import window's procedures over a started editor on real files: the main window recorded
// by a fake view, the import window by another, the tags by the real TagLib reader unless a test
// scripts them.

#include "archive/connection.h"
#include "archive/sqlite_db.h"
#include "components/fakes/fake_tag_reader.h"
#include "components/real/taglib_tag_reader.h"
#include "editor/import/archive_import.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/fake_editor_view.h"
#include "tests/editor/fake_import_view.h"

#include <memory>

namespace vandrelo::testing {

class ImportFixture : public EditorFixtureOf<FakeEditorView> {
protected:
    void SetUp() override {
        EditorFixtureOf::SetUp();
        started();
    }

    // The import window, loaded at its first use.
    ArchiveImport& import() {
        if (!import_) {
            import_ = std::make_unique<ArchiveImport>(editor(), *tags, importView, locale);
            EXPECT_TRUE(import_->load());
        }
        return *import_;
    }
    RecordSet& importList() { return import().datImport().recordSet(); }
    QString importCopy() const {
        return QDir(programFolder()).filePath(QStringLiteral("importa.vdr"));
    }

    // An archive of the user's holding these songs, as SQL value rows for `columns`.
    QString userArchive(const QString& name, const QStringList& rows,
                        const QString& columns = QStringLiteral("Titoli, Groove1")) {
        const QString path = root.file(QStringLiteral("archivi/") + name);
        makeArchive(path, columns, rows);
        return path;
    }
    // "Importa Archivio" with the dialog answering `path`.
    void importArchive(const QString& path) {
        dialogs.chooseFileNext(path);
        import().importa();
    }
    // The working copy holding these songs, the main list refreshed on it.
    void mainArchive(const QStringList& rows,
                     const QString& columns = QStringLiteral("Titoli, Groove1")) {
        Connection& datSongs = editor().datSongs();
        datSongs.setDatabase({});
        datSongs.refresh();
        makeArchive(workingCopy(), columns, rows);
        datSongs.setDatabase(workingCopy());
        datSongs.refresh();
        editing().showSongCount();
    }
    // The titles a list shows, in its order.
    static QStringList titles(const RecordSet& set,
                              const QString& field = QStringLiteral("Titoli")) {
        QStringList shown;
        const int column = set.fieldIndex(field);
        for (int row = 0; row < set.count(); ++row) {
            const QVariant value = set.value(row, column);
            shown << (value.isNull() ? QStringLiteral("NULL") : value.toString());
        }
        return shown;
    }

    TaglibTagReader realTags;
    FakeTagReader fakeTags;
    TagReader* tags = &realTags;
    FakeImportView importView;

private:
    std::unique_ptr<ArchiveImport> import_;
};

}  // namespace vandrelo::testing
