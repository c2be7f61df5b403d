#pragma once

// What an operation did to the files, done again by the command-line tools: every statement the
// store ran, by the sqlite3 tool on the same file, and every file copy, by cp (or dd with fsync),
// on copies of the files as they were before the operation.

#include "bench/sqlite_calls.h"
#include "bench/sqlite_tool.h"
#include "components/files.h"
#include "components/real/disk_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace bench {

// The disk, with the program's copies and removals written down for the reference.
class RecordingFiles final : public vandrelo::FileSystem {
public:
    QString lookup(const QString& path, bool includeFolders = false) const override {
        return disk_.lookup(path, includeFolders);
    }
    bool copyOver(const QString& from, const QString& to) override {
        noteFileEvent({FileEvent::Kind::Copy, from, to, {}});
        return disk_.copyOver(from, to);
    }
    bool remove(const QString& path) override {
        noteFileEvent({FileEvent::Kind::Remove, path, {}, {}});
        return disk_.remove(path);
    }
    bool isWritableFolder(const QString& folder) const override {
        return disk_.isWritableFolder(folder);
    }

private:
    vandrelo::DiskFiles disk_;
};

// The reference's copies of the files, in a folder beside the editor's, and the tools' runs.
class Reference {
public:
    Reference(const QString& root, const QString& mirror, const SqliteTool& tool)
        : root_(root), mirror_(mirror), tool_(tool) {
        sqliteStartup_ = tool_.startupMs(root_ + QStringLiteral("/archivio.vdr"), 11);
        const QString empty = mirror_ + QStringLiteral("/.vuoto");
        QDir().mkpath(mirror_);
        QFile(empty).open(QIODevice::WriteOnly);
        std::vector<double> cp;
        std::vector<double> dd;
        for (int i = 0; i < 11; ++i) {
            cp.push_back(runTool(QStringLiteral("cp"), {empty, empty + QStringLiteral("2")}).ms);
            dd.push_back(flushedCopy(empty, empty + QStringLiteral("3")));
        }
        cpStartup_ = median(cp);
        ddStartup_ = median(dd);
    }

    double sqliteStartup() const { return sqliteStartup_; }
    double cpStartup() const { return cpStartup_; }

    // The archives as they are now, copied to the reference's folder.
    void snapshot() {
        QDirIterator files(root_, {QStringLiteral("*.vdr")}, QDir::Files,
                           QDirIterator::Subdirectories);
        QSet<QString> present;
        while (files.hasNext()) {
            const QString path = files.next();
            const QString copy = mapped(path);
            present.insert(copy);
            QDir().mkpath(QFileInfo(copy).absolutePath());
            QFile::remove(copy);
            if (!QFile::copy(path, copy)) {
                die(QStringLiteral("cannot copy %1").arg(path));
            }
        }
        QDirIterator copies(mirror_, {QStringLiteral("*.vdr")}, QDir::Files,
                            QDirIterator::Subdirectories);
        while (copies.hasNext()) {
            const QString path = copies.next();
            if (!present.contains(path)) {
                QFile::remove(path);
            }
        }
    }

    // Does again what the events did, on the snapshot: the time with plain copies and with
    // flushed ones.
    std::pair<double, double> replay(const std::vector<FileEvent>& events, QString* steps) {
        double common = 0.0;
        double plain = 0.0;
        double flushed = 0.0;
        int runs = 0;
        int copies = 0;
        for (size_t i = 0; i < events.size();) {
            const FileEvent& event = events[i];
            if (event.kind == FileEvent::Kind::Copy) {
                plain += std::max(
                    0.0,
                    runTool(QStringLiteral("cp"), {mapped(event.file), mapped(event.target)}).ms -
                        cpStartup_);
                flushed += std::max(
                    0.0, flushedCopy(mapped(event.file), mapped(event.target)) - ddStartup_);
                ++copies;
                ++i;
                continue;
            }
            if (event.kind == FileEvent::Kind::Remove) {
                QFile::remove(mapped(event.file));
                ++i;
                continue;
            }
            QString script;
            size_t j = i;
            for (; j < events.size() && events[j].kind == FileEvent::Kind::Sql &&
                   events[j].file == event.file;
                 ++j) {
                QString sql = SqliteTool::bare(events[j].sql);
                sql.replace(root_, mirror_);
                script += sql + QStringLiteral(";\n");
            }
            common += std::max(0.0, tool_.wallMs(mapped(event.file), script) - sqliteStartup_);
            ++runs;
            i = j;
        }
        if (steps != nullptr) {
            *steps = QStringLiteral("%1 sqlite3, %2 cp").arg(runs).arg(copies);
        }
        return {common + plain, common + flushed};
    }

    QString mapped(const QString& path) const {
        return path.startsWith(root_) ? mirror_ + path.mid(root_.size()) : path;
    }

private:
    static double flushedCopy(const QString& from, const QString& to) {
        return runTool(QStringLiteral("dd"),
                       {QStringLiteral("if=") + from, QStringLiteral("of=") + to,
                        QStringLiteral("bs=64k"), QStringLiteral("conv=fsync"),
                        QStringLiteral("status=none")})
            .ms;
    }

    QString root_;
    QString mirror_;
    const SqliteTool& tool_;
    double sqliteStartup_ = 0.0;
    double cpStartup_ = 0.0;
    double ddStartup_ = 0.0;
};

}  // namespace bench
