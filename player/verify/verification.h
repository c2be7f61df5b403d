#pragma once

#include <QString>

namespace vandrelo {

class Connection;
class FileSystem;
class UserDialogs;
struct SettingsRecord;

// What the run shows in the window Verifiche; the window implements it.
class VerificationView {
public:
    virtual ~VerificationView() = default;
    virtual void showTitolo(const QString& caption) = 0;
    // TxtVer: its whole text replaced, or text added at its end. Lines are joined by CR LF.
    virtual void replaceLog(const QString& text) = 0;
    virtual void appendLog(const QString& text) = 0;
    virtual void showNomefile(const QString& caption) = 0;
    virtual void showProgress(int value, int maximum) = 0;
    // Called after each song of a run, so that waiting events (the pedal polling, playback, the
    // main window) are handled during a long run. Input to this window must not start anything
    // while the run goes on.
    virtual void letEventsRun() = 0;
    virtual void closeWindow() = 0;
};

namespace verify_text {
inline const QString kStart = QStringLiteral("*** Inizio procedura di verifiche. ***");
inline const QString kEnd = QStringLiteral("*** Fine procedura di verifiche. ***");
inline const QString kCompleted = QStringLiteral("completato");
inline const QString kMissingFolder = QStringLiteral("Cartella mancante: n°");
// Song findings; each is followed by the song's title.
inline const QString kGroove1Missing = QStringLiteral("Groove1 inesistente di ");
inline const QString kBpm = QStringLiteral("Errore BPM su ");
inline const QString kNoLoop = QStringLiteral("No Loop su ");
inline const QString kGroove1Duration = QStringLiteral("Errore durata Groove1 su ");
inline const QString kGroove1Name = QStringLiteral("Errore nome Groove1 di ");
inline const QString kMp3Missing = QStringLiteral("File Mp3 inesistente di ");
inline const QString kGroove2Name = QStringLiteral("Errore nome Groove2 di ");
inline const QString kGroove2Missing = QStringLiteral("Groove2 inesistente di ");
inline const QString kGroove2Duration = QStringLiteral("Errore durata Groove2 su ");
// A loop file that is there but cannot be read (not a regular file, or refused by the system),
// or whose header is damaged; each takes the place of the duration line.
inline const QString kGroove1Unreadable = QStringLiteral("Groove1 illeggibile di ");
inline const QString kGroove1Damaged = QStringLiteral("Groove1 danneggiato di ");
inline const QString kGroove2Unreadable = QStringLiteral("Groove2 illeggibile di ");
inline const QString kGroove2Damaged = QStringLiteral("Groove2 danneggiato di ");
}  // namespace verify_text

// The state and procedures of the window Verifiche: the check that every song of the main list
// (the record set of Data1, in its order and with its current view or filter) can be played,
// written one finding a line into the log TxtVer. Nothing in the archive changes; Data1's
// cursor travels with the run, so the main list follows it.
class Verification {
public:
    struct State {
        QString titolo = QStringLiteral("Verifiche: 0 songs");
        QString txtVer;
        QString nomefile;
        int prgValue = 0;
        int prgMax = 100;
    };

    Verification(Connection& data1, const SettingsRecord& settings, FileSystem& files,
                 UserDialogs& dialogs);

    void setView(VerificationView* view) { view_ = view; }
    const State& state() const { return state_; }
    bool isRunning() const { return running_; }

    // The Load event: the heading counts the songs of Data1.
    void load();
    // The click of Inizia: the whole run, one handler. A click that arrives while a run lets
    // events run is ignored.
    void inizia();
    // The click of Esci; ignored during a run, which the window waits for.
    void esci();
    // Ends a run after its current song, without its closing lines: the window went away.
    void abandon() { abandoned_ = true; }

private:
    struct SongFields;

    void checkFolders();
    void checkSong(const SongFields& song);
    bool holds(const QString& path, const QString& name) const;
    bool inMp3Folder(const QString& name) const;
    QString loopFile(const QString& groove1, const QString& name) const;
    void log(const QString& message, const QString& title);
    void append(const QString& text);
    void setNomefile(const QString& caption);
    void setProgress(int value, int maximum);

    Connection& data1_;
    const SettingsRecord& settings_;
    FileSystem& files_;
    UserDialogs& dialogs_;
    VerificationView* view_ = nullptr;
    State state_;
    bool running_ = false;
    bool abandoned_ = false;
};

}  // namespace vandrelo
