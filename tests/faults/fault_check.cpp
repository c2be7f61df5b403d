/*
 * Judges what a write killed part way left on disk. It loads the expectation the write recorded,
 * then sorts the target into "old", "new" or "corrupt": by the whole file's hash when a hash was
 * recorded, else by a signature of the songs in a settled copy of the database. It then checks
 * that files the write only reads still hash as before, and prints stray files once each. Unless
 * FAULT_NO_START is set, it starts the next program run, whose problems also count as damage.
 */
#include "tests/faults/fault_check.h"

#include "archive/archive_error.h"
#include "tests/faults/fault_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <cstdlib>

namespace faults {

namespace {

// The names a folder is meant to hold; anything else there was left by a write.
QSet<QString> ownNames(const Layout& layout, const QString& folder) {
    if (folder == layout.config()) {
        return {QStringLiteral("Sorvanta.ini"), QStringLiteral("Sorvanta-pedali.txt"),
                QStringLiteral("Sorvanta-postazione.txt")};
    }
    if (folder == layout.user()) {
        return {QStringLiteral("archivio.vdr"), QStringLiteral("scaletta.vdr"),
                QStringLiteral("base.vdr"), QStringLiteral("altro.vdr")};
    }
    // The template, the working files and the engine's journal of a working copy, which the
    // next start deals with.
    return {QStringLiteral("vuoto.vdr"),
            QStringLiteral("sorvanta.vdr"),
            QStringLiteral("nuovo.vdr"),
            QStringLiteral("temp.vdr"),
            QStringLiteral("compact.vdr"),
            QStringLiteral("importa.vdr"),
            QStringLiteral("nuovo-precedente.vdr"),
            QStringLiteral("nuovo.vdr-journal"),
            QStringLiteral("sorvanta.vdr-journal"),
            QStringLiteral("importa.vdr-journal"),
            QStringLiteral("temp.vdr-journal")};
}

// Files left behind that no earlier check had counted.
QStringList newLeftovers(const Layout& layout) {
    // The seen file keeps one path per line across checks, so a leftover is printed only by the
    // first check that finds it.
    QSet<QString> seen;
    if (const std::optional<QByteArray> bytes = readAll(layout.seen())) {
        for (const QByteArray& line : bytes->split('\n')) {
            if (!line.isEmpty()) {
                seen.insert(QString::fromUtf8(line));
            }
        }
    }
    QStringList found;
    for (const QString& folder : {layout.config(), layout.program(), layout.user()}) {
        const QSet<QString> own = ownNames(layout, folder);
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString path = QDir(folder).filePath(name);
            // A name the folder is meant to hold is never reported, even if the write replaced
            // that file.
            if (!own.contains(name) && !seen.contains(path)) {
                found << path;
                seen.insert(path);
            }
        }
    }
    // The file is rewritten with every path seen so far, earlier ones and new ones, sorted.
    QStringList all(seen.cbegin(), seen.cend());
    all.sort();
    writeAll(layout.seen(), all.join(QLatin1Char('\n')).toUtf8());
    return found;
}

// A database as the kill left it, copied with the engine's files beside it and settled by the
// engine on the copy (a hot journal rolled back): its signature, or the problem found.
QString settledSignature(const Layout& layout, const Expectation& expectation,
                         QStringList& problems) {
    // The snapshot folder is emptied first, so no file from an earlier check can mix with this
    // copy.
    QDir(layout.snapshot()).removeRecursively();
    QDir().mkpath(layout.snapshot());
    const QString copy = QDir(layout.snapshot()).filePath(QFileInfo(expectation.target).fileName());
    // The empty suffix copies the database itself; a journal or WAL beside it is copied too, so
    // the engine settles the copy and the target stays as the kill left it.
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        if (QFile::exists(expectation.target + suffix) &&
            !QFile::copy(expectation.target + suffix, copy + suffix)) {
            // This ArchiveError reaches check's catch, which returns 2 rather than a verdict.
            throw vandrelo::ArchiveError(QStringLiteral("cannot copy %1").arg(expectation.target));
        }
    }
    // A copy that does not open counts as a problem and gives an empty signature, not an
    // exception.
    try {
        const QString signature = signatureOf(copy, expectation.signatureQuery);
        if (const QString problem = integrityProblems(copy); !problem.isEmpty()) {
            problems << QStringLiteral("integrity: ") + problem;
        }
        return signature;
    } catch (const vandrelo::ArchiveError& error) {
        problems << QStringLiteral("it does not open: ") + error.message();
        return {};
    }
}

QString verdictOf(const Layout& layout, const Expectation& expectation, QStringList& problems) {
    // Any recorded hash makes this a byte-for-byte comparison of the whole file; with neither hash
    // the database's contents decide.
    const bool wholeFile = !expectation.oldHash.isEmpty() || !expectation.newHash.isEmpty();
    if (wholeFile) {
        if (!QFileInfo(expectation.target).isFile()) {
            // No old hash means the target did not exist before the write, so a missing file still
            // counts as "old".
            if (expectation.oldHash.isEmpty()) {
                return QStringLiteral("old");  // there was none, and there is none yet
            }
            problems << QStringLiteral("%1 is gone").arg(expectation.target);
            return QStringLiteral("corrupt");
        }
        const QByteArray hash = sha256Of(expectation.target);
        if (hash == expectation.oldHash) {
            return QStringLiteral("old");
        }
        if (hash == expectation.newHash) {
            return QStringLiteral("new");
        }
        problems << QStringLiteral("%1 is neither the old nor the new file (%2 bytes)")
                        .arg(expectation.target)
                        .arg(QFileInfo(expectation.target).size());
        return QStringLiteral("corrupt");
    }
    const QString signature = settledSignature(layout, expectation, problems);
    // Any integrity or open problem found while settling the copy makes the verdict "corrupt".
    if (!problems.isEmpty()) {
        return QStringLiteral("corrupt");
    }
    if (signature == expectation.oldSignature) {
        return QStringLiteral("old");
    }
    if (signature == expectation.newSignature) {
        return QStringLiteral("new");
    }
    // The row count is the number of lines in the signature: "a\nb\nc" has two newlines, so 3
    // rows; an empty signature gives 0.
    problems << QStringLiteral("%1 holds neither the old nor the new songs (%2 rows)")
                    .arg(expectation.target)
                    .arg(signature.isEmpty() ? 0 : signature.count(QLatin1Char('\n')) + 1);
    return QStringLiteral("corrupt");
}

}  // namespace

int check(Kind kind, const Layout& layout) {
    // Without a recorded expectation there is nothing to judge: the check prints "verdict none"
    // and returns 0.
    const std::optional<Expectation> expectation = Expectation::load(layout.expectation());
    if (!expectation) {
        std::printf("verdict none\n");
        return 0;
    }
    QStringList problems;
    QString verdict;
    try {
        verdict = verdictOf(layout, *expectation, problems);
        // A read-only input that changed makes the verdict "corrupt" even when the target itself
        // is old or new.
        for (auto it = expectation->untouched.cbegin(); it != expectation->untouched.cend(); ++it) {
            if (sha256Of(it.key()) != it.value()) {
                problems
                    << QStringLiteral("%1 changed, though the write only reads it").arg(it.key());
                verdict = QStringLiteral("corrupt");
            }
        }
        // Leftovers are only printed; they add no problem and leave the verdict as it is.
        for (const QString& left : newLeftovers(layout)) {
            std::printf("left: %s\n", qPrintable(left));
        }
        QStringList startProblems;
        if (std::getenv("FAULT_NO_START") != nullptr) {
            // the files only: the caller starts the program later
        } else if (isEditorKind(kind)) {
            // The editor is started only when the target is "old" or "new".
            if (verdict != QStringLiteral("corrupt")) {
                nextEditorStart(kind, layout, verdict, startProblems);
            }
        } else {
            // The player is started whatever the verdict.
            nextPlayerStart(kind, layout, startProblems);
        }
        if (!startProblems.isEmpty()) {
            problems << startProblems;
            verdict = QStringLiteral("corrupt");
        }
    } catch (const vandrelo::ArchiveError& error) {
        // Exit code 2 means the check itself failed, apart from 1, which means damage was found.
        std::fprintf(stderr, "check failed: %s\n", qPrintable(error.message()));
        return 2;
    }
    std::printf("verdict %s\n", qPrintable(verdict));
    for (const QString& problem : problems) {
        std::printf("damaged: %s\n", qPrintable(problem));
    }
    // Flushed so that whoever reads this process's output gets every verdict and damage line.
    std::fflush(stdout);
    return problems.isEmpty() ? 0 : 1;
}

}  // namespace faults
