/*
 * Turns store failures into Italian messages that name the archive and tell the user what to do.
 * Each fixed case has its own builder. forResult picks one from an SQLite extended result code and
 * falls back to a generic text carrying the engine's detail. SqliteDb calls forResult for each
 * failed exec, prepare, bind or step; the other builders serve checks made outside the engine,
 * such as a missing table, a missing field or too many rows.
 */
#include "archive/store_messages.h"

#include <sqlite3.h>

namespace vandrelo::store_message {

QString damaged(const QString& path) {
    return QStringLiteral(
               "L'archivio %1 è danneggiato e non si può aprire. Il file non è stato modificato: "
               "usare una copia di riserva dell'archivio.")
        .arg(path);
}

QString halfWritten(const QString& path) {
    return QStringLiteral(
               "L'archivio %1 è rimasto a metà di una scrittura interrotta e non si può "
               "ricostruire. Il file non è stato modificato: usare una copia di riserva "
               "dell'archivio.")
        .arg(path);
}

QString inUse(const QString& path) {
    return QStringLiteral(
               "L'archivio %1 è in uso da un altro programma che lo sta modificando. Riprovare "
               "quando l'altro programma ha finito.")
        .arg(path);
}

QString interrupted(const QString& path) {
    return QStringLiteral(
               "La lettura dell'archivio %1 richiedeva troppo tempo ed è stata interrotta. "
               "Riaprire l'archivio con Apri.")
        .arg(path);
}

QString tooManyRows(const QString& path, int rows) {
    return QStringLiteral(
               "L'elenco dell'archivio %1 supera %2 righe ed è stato interrotto. Riaprire "
               "l'archivio con Apri.")
        .arg(path)
        .arg(rows);
}

QString notAnArchive(const QString& path) {
    return QStringLiteral("Il file %1 non è un archivio di canzoni: manca la tabella Songs.")
        .arg(path);
}

QString missingField(const QString& path, const QString& field) {
    return QStringLiteral("Il file %1 non è un archivio di canzoni: manca il campo %2.")
        .arg(path, field);
}

QString unreadable(const QString& path) {
    return QStringLiteral(
               "Impossibile leggere il file %1: mancano i permessi per leggerlo, oppure il disco "
               "non risponde. Il file non è stato modificato.")
        .arg(path);
}

QString forResult(int extendedCode, const QString& path, const QString& detail) {
    // The low 8 bits of an extended code are its primary code, so every variant, such as one of
    // SQLITE_BUSY, lands in its family's case.
    switch (extendedCode & 0xff) {
        case SQLITE_INTERRUPT:
            return interrupted(path);
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return damaged(path);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return inUse(path);
        case SQLITE_FULL:
            // The engine's own words ("database or disk is full") would leave the performer
            // wondering what to do, and the archive named may be one that is only read: the
            // full disk is the one of the program's working files or of the archive written.
            return QStringLiteral(
                       "Il disco è pieno: l'operazione sull'archivio %1 non è riuscita. Liberare "
                       "spazio sul disco e riprovare.")
                .arg(path);
        // This follows from the per-value length limit set on each connection.
        case SQLITE_TOOBIG:
            return QStringLiteral(
                       "L'archivio %1 contiene un valore troppo grande per un elenco di canzoni.")
                .arg(path);
        default:
            break;
    }
    // SQLITE_READONLY has no case above, so only this variant gets a specific text: an interrupted
    // write that cannot be rolled back on a file opened read-only. Other read-only codes reach the
    // generic text.
    if (extendedCode == SQLITE_READONLY_ROLLBACK) {
        return halfWritten(path);
    }
    // Codes the user cannot act on keep the engine's own words as the detail.
    return QStringLiteral("Errore nell'archivio %1: %2.").arg(path, detail);
}

}  // namespace vandrelo::store_message
