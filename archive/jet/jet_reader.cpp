/*
 * Runs the separate export program on a Jet/ACE file and turns its output into a JetTable or a
 * JetTableList. readTable and listTables first refuse, with no process started, files that are
 * missing, unreadable or lack a Jet/ACE header. They then start the helper through runHelper under
 * the reader's time, memory and output limits. runHelper feeds standard output to a
 * jet_stream::Parser as it arrives, keeps the tail of standard error as diagnostics, and turns the
 * way the process ended, together with the parser's state, into one JetError. The caller copies
 * what the parser holds into the result and sets the Italian errorText through errorText().
 */
#include "archive/jet/jet_reader.h"

#include "archive/jet/jet_protocol.h"
#include "archive/jet/jet_stream.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <new>

namespace vandrelo {

namespace {

namespace proto = jet_protocol;

// The program file that findHelper looks for, and the subject of the HelperMissing message.
constexpr char kHelperName[] = "vandrelo-jet-export";
// Only the last 4096 bytes of standard error are kept, so a helper that writes a lot there cannot
// grow the diagnostics without bound.
constexpr qsizetype kDiagnosticsTail = 4096;

// Builds the message for the user. Only FileMissing (the path), TableMissing (the table name asked
// for) and HelperMissing (the program name) use `subject`. None gives an empty text, so errorText
// stays empty on success.
QString errorText(JetError error, const QString& subject) {
    switch (error) {
        case JetError::None:
            return {};
        case JetError::FileMissing:
            return QStringLiteral("Il file %1 non esiste o non si può leggere.").arg(subject);
        case JetError::NotJet:
            return QStringLiteral("Il file non è un archivio valido.");
        case JetError::TableMissing:
            return QStringLiteral("L'archivio non contiene la tabella %1.").arg(subject);
        case JetError::Damaged:
            return QStringLiteral(
                "Il file è danneggiato: l'archivio non si può leggere per intero.");
        case JetError::Interrupted:
            return QStringLiteral(
                "Lettura dell'archivio interrotta: il file è danneggiato o troppo grande.");
        case JetError::TimedOut:
            return QStringLiteral(
                "Lettura dell'archivio interrotta perché durava troppo: "
                "il file è danneggiato o troppo grande.");
        case JetError::TooLarge:
            return QStringLiteral(
                "Lettura dell'archivio interrotta: i dati dell'archivio sono troppo grandi.");
        case JetError::HelperMissing:
            return QStringLiteral(
                       "Impossibile leggere l'archivio: il programma %1 manca o non si avvia.")
                .arg(subject);
    }
    // Reached only for a value outside the enumeration, which then gets no text.
    return {};
}

// The limits that runHelper enforces: wall time, where zero or less means none; the helper's
// address space in bytes, where zero or less means none; and the total bytes of standard output.
struct Limits {
    std::chrono::milliseconds time;
    qint64 memory;
    qint64 output;
};

// Kills the helper and waits at most five seconds for it to end, so that a refusal does not leave
// it running.
void stop(QProcess& process) {
    process.kill();
    process.waitForFinished(5000);
}

// Runs the helper to its end or to a limit. How the process ended comes back as the error; the
// data as far as it came is in the parser, the helper's own words in `diagnostics`.
JetError runHelper(const QString& helper, const QStringList& arguments, const Limits& limits,
                   jet_stream::Parser& parser, QString& diagnostics) {
    const QFileInfo program(helper);
    // Checked here so that a missing or non-executable helper is told apart from one that fails to
    // start under the limits.
    if (helper.isEmpty() || !program.isFile() || !program.isExecutable()) {
        return JetError::HelperMissing;
    }
    QProcess process;
    process.setProgram(program.absoluteFilePath());
    process.setArguments(arguments);
    // The helper gets an empty standard input, so it never waits on the caller's input.
    process.setStandardInputFile(QProcess::nullDevice());
    const qint64 memory = limits.memory;
    // Runs in the child. RLIMIT_AS caps the helper's whole address space, so an allocation that
    // runs away fails inside the child. A zero core limit keeps a crash from writing a core file.
    process.setChildProcessModifier([memory] {
        // Between fork and exec: system calls only.
        if (memory > 0) {
            const rlimit space{static_cast<rlim_t>(memory), static_cast<rlim_t>(memory)};
            setrlimit(RLIMIT_AS, &space);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });

    // With no time limit the timer is Forever, and its remainingTime() of -1 is read by the waits
    // below as no timeout.
    QDeadlineTimer deadline =
        limits.time.count() > 0 ? QDeadlineTimer(limits.time) : QDeadlineTimer::Forever;
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(static_cast<int>(std::max<qint64>(deadline.remainingTime(), -1)))) {
        // The program is there, so it is the limits that kept it from starting.
        stop(process);
        return deadline.hasExpired() ? JetError::TimedOut : JetError::Interrupted;
    }

    // `received` counts every byte of standard output so far, for the output limit. `said`
    // collects standard error.
    qint64 received = 0;
    QByteArray said;
    // Every return after the start goes through here, so the diagnostics are set whatever the
    // outcome.
    const auto ended = [&](JetError error) {
        diagnostics = QString::fromUtf8(said).trimmed();
        return error;
    };
    for (;;) {
        // The state is taken before the read. If the process had already ended, the read that
        // follows gets all it wrote, so leaving the loop on `finished` loses no output.
        const bool finished = process.state() == QProcess::NotRunning;
        const QByteArray chunk = process.readAllStandardOutput();
        received += chunk.size();
        // Checked before feeding, so a chunk that would pass the limit is never parsed. Example:
        // with a limit of 100 bytes, chunks of 60 and 50 reach 110 and stop the helper.
        if (received > limits.output) {
            stop(process);
            return ended(JetError::TooLarge);
        }
        try {
            parser.feed(chunk);
        } catch (const std::bad_alloc&) {
            // The parser's limits keep within what any machine has; this is the last guard.
            stop(process);
            return ended(JetError::TooLarge);
        }
        // Only the helper's own one-line diagnostics come here; kept short all the same.
        said.append(process.readAllStandardError());
        said = said.right(kDiagnosticsTail);
        // A broken stream stops the helper at once, because the rest of it could not be used. A
        // break over the parser's own limits is TooLarge; any other is Damaged.
        if (parser.failed()) {
            stop(process);
            return ended(parser.overLimit() ? JetError::TooLarge : JetError::Damaged);
        }
        // Leaves only after the last chunk has been read and parsed.
        if (finished) {
            break;
        }
        if (deadline.hasExpired()) {
            stop(process);
            return ended(JetError::TimedOut);
        }
        // In slices, so that the output limit is checked while a long row is arriving.
        const qint64 slice =
            deadline.isForever() ? 200 : std::clamp<qint64>(deadline.remainingTime(), 1, 200);
        // Returns as soon as output arrives, or after the slice if nothing came.
        process.waitForReadyRead(static_cast<int>(slice));
    }
    // After a crash the exit code means nothing, so it is not looked at.
    if (process.exitStatus() == QProcess::CrashExit) {
        return ended(JetError::Interrupted);
    }
    // A zero exit counts as success only if the parser saw a correct end record. Usage errors,
    // failed writes and unknown codes all become Interrupted.
    switch (process.exitCode()) {
        case proto::kExitOk:
            return ended(parser.complete() ? JetError::None : JetError::Damaged);
        case proto::kExitCannotOpen:
            return ended(JetError::FileMissing);
        case proto::kExitNotJet:
            return ended(JetError::NotJet);
        case proto::kExitTableMissing:
            return ended(JetError::TableMissing);
        case proto::kExitDamaged:
            return ended(JetError::Damaged);
        default:
            return ended(JetError::Interrupted);
    }
}

// Only the byte limit comes from the reader; any other limit keeps the default of Parser::Limits.
// runHelper counts against the same number, so the stream is refused at the same size whichever
// check sees it first.
jet_stream::Parser::Limits streamLimits(qint64 outputLimit) {
    jet_stream::Parser::Limits limits;
    limits.bytes = outputLimit;
    return limits;
}

// Checks that need no helper, so that the common refusals cost no process.
JetError precheck(const QString& path) {
    const QFileInfo info(path);
    // Missing and unreadable are tested before the header, so a file that cannot be opened is
    // reported as missing, not as the wrong kind.
    if (!info.isFile() || !info.isReadable()) {
        return JetError::FileMissing;
    }
    return isJetFile(path) ? JetError::None : JetError::NotJet;
}

}  // namespace

// Reads at most the first 21 bytes. A shorter file or a failed read gives a short header, which
// engineOfHeader answers with None.
JetEngine jetEngine(const QString& path) {
    // Regular files only: opening a FIFO or a device could block for ever.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return JetEngine::None;
    }
    const QByteArray head = file.read(proto::kHeaderBytes);
    switch (proto::engineOfHeader(reinterpret_cast<const unsigned char*>(head.constData()),
                                  head.size())) {
        case proto::Engine::Jet3:
            return JetEngine::Jet3;
        case proto::Engine::Jet4:
            return JetEngine::Jet4;
        case proto::Engine::Ace:
            return JetEngine::Ace;
        case proto::Engine::None:
            break;
    }
    return JetEngine::None;
}

bool isJetFile(const QString& path) {
    return jetEngine(path) != JetEngine::None;
}

// English names for display. An unknown code comes back as "type N", so 13 gives "type 13".
QString jetTypeName(int jetType) {
    switch (jetType) {
        case proto::kBool:
            return QStringLiteral("Yes/No");
        case proto::kByte:
            return QStringLiteral("Byte");
        case proto::kInt:
            return QStringLiteral("Integer");
        case proto::kLongInt:
            return QStringLiteral("Long Integer");
        case proto::kMoney:
            return QStringLiteral("Currency");
        case proto::kFloat:
            return QStringLiteral("Single");
        case proto::kDouble:
            return QStringLiteral("Double");
        case proto::kDateTime:
            return QStringLiteral("Date/Time");
        case proto::kBinary:
            return QStringLiteral("Binary");
        case proto::kText:
            return QStringLiteral("Text");
        case proto::kOle:
            return QStringLiteral("OLE Object");
        case proto::kMemo:
            return QStringLiteral("Memo");
        case proto::kRepId:
            return QStringLiteral("Replication ID");
        case proto::kNumeric:
            return QStringLiteral("Decimal");
        case proto::kComplex:
            return QStringLiteral("Complex");
        default:
            return QStringLiteral("type %1").arg(jetType);
    }
}

// A linear search that returns the first column whose name matches without regard to letter case.
// If two columns match, the later one is never returned.
int JetTable::columnIndex(const QString& name) const {
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

JetReader::JetReader() : helperPath_(findHelper()) {}

JetReader::JetReader(const QString& helperPath) : helperPath_(helperPath) {}

// Tries three places in order: the program's own folder, the VANDRELO_JET_HELPER_RELATIVE folder
// under it, then VANDRELO_JET_HELPER_INSTALLED. The first two need a QCoreApplication for
// applicationDirPath(); without one only the installed path is tried.
QString JetReader::findHelper() {
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QDir here(QCoreApplication::applicationDirPath());
        candidates << here.filePath(QLatin1String(kHelperName))
                   << here.filePath(QStringLiteral(VANDRELO_JET_HELPER_RELATIVE "/") +
                                    QLatin1String(kHelperName));
    }
    candidates << QStringLiteral(VANDRELO_JET_HELPER_INSTALLED);
    for (const QString& candidate : std::as_const(candidates)) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) {
            return info.absoluteFilePath();
        }
    }
    return {};
}

JetTable JetReader::readTable(const QString& path, const QString& table) const {
    JetTable result;
    // Sets the error and its text, and returns the result together with whatever name, columns and
    // rows it already holds.
    const auto failWith = [&](JetError error) {
        result.error = error;
        const QString subject = error == JetError::TableMissing    ? table
                                : error == JetError::HelperMissing ? QLatin1String(kHelperName)
                                                                   : QDir::toNativeSeparators(path);
        result.errorText = errorText(error, subject);
        return result;
    };
    if (const JetError refused = precheck(path); refused != JetError::None) {
        return failWith(refused);
    }
    jet_stream::Parser parser(streamLimits(outputLimit_));
    const JetError error =
        runHelper(helperPath_, {QFileInfo(path).absoluteFilePath(), table},
                  {timeLimit_, memoryLimit_, outputLimit_}, parser, result.diagnostics);
    // A list is the wrong answer to a table request, so it counts as Damaged whatever the exit.
    if (parser.isList()) {
        return failWith(JetError::Damaged);
    }
    // On a damaged file the rows read before the damage stay, for whoever wants them.
    result.name = parser.tableName();
    result.columns = parser.columns();
    // Moving empties the parser's rows; the parser is not used again after this.
    result.rows = std::move(parser.rows());
    return error == JetError::None ? result : failWith(error);
}

JetTableList JetReader::listTables(const QString& path) const {
    JetTableList result;
    // Unlike readTable, any error leaves `names` empty, so a partial list is never returned.
    const auto failWith = [&](JetError error) {
        result.error = error;
        result.errorText =
            errorText(error, error == JetError::HelperMissing ? QLatin1String(kHelperName)
                                                              : QDir::toNativeSeparators(path));
        return result;
    };
    if (const JetError refused = precheck(path); refused != JetError::None) {
        return failWith(refused);
    }
    jet_stream::Parser parser(streamLimits(outputLimit_));
    const JetError error = runHelper(
        helperPath_, {QLatin1String(proto::kListOption), QFileInfo(path).absoluteFilePath()},
        {timeLimit_, memoryLimit_, outputLimit_}, parser, result.diagnostics);
    if (error != JetError::None) {
        return failWith(error);
    }
    // A table stream given for a list request is the wrong shape and counts as Damaged.
    if (!parser.isList()) {
        return failWith(JetError::Damaged);
    }
    result.names = parser.names();
    return result;
}

}  // namespace vandrelo
