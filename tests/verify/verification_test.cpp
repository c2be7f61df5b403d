/*
 * Tests Verification, the run that checks every song of Data1 and writes its findings to a text
 * log. The VerifyFixture builds folders, loop and mp3 files and the song table. RecordingView
 * stands in for the window and records each call, including where Data1 stood when a song was
 * named. VerificationRun creates the Verification on first use, so a test can set up settings and
 * data first. Expected logs are built from the start text, one CRLF-prefixed line per finding and
 * the end text, and compared whole.
 */
#include "player/verify/verification.h"

#include "components/fakes/fake_files.h"
#include "player/verify/wav_check.h"
#include "tests/verify/verify_fixture.h"

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kStartText = QStringLiteral("*** Inizio procedura di verifiche. ***\r\n");
// Appended only when the list has songs: the empty-list tests expect no end text.
const QString kEndText = QStringLiteral("\r\n\r\n*** Fine procedura di verifiche. ***");

// Records what the run shows, and where Data1 stood when the song under examination was named.
class RecordingView : public VerificationView {
public:
    // data1_ is read in showNomefile to record the record set's position at the moment each song
    // is named.
    explicit RecordingView(Connection& data1) : data1_(data1) {}

    void showTitolo(const QString& caption) override { titolo = caption; }
    void replaceLog(const QString& text) override {
        log = text;
        ++replacements;
    }
    void appendLog(const QString& text) override { log += text; }
    void showNomefile(const QString& caption) override {
        nomefile.emplace_back(caption, data1_.recordSet().position());
    }
    void showProgress(int value, int maximum) override { progress.emplace_back(value, maximum); }
    // Runs duringEvents, if set, each time the run lets events through, so a test can act in the
    // middle of a run; eventRuns tells how often that happened.
    void letEventsRun() override {
        ++eventRuns;
        if (duringEvents) {
            duringEvents();
        }
    }
    void closeWindow() override { ++closes; }

    QString titolo;
    QString log;
    int replacements = 0;
    std::vector<std::pair<QString, int>> nomefile;
    std::vector<std::pair<int, int>> progress;
    int eventRuns = 0;
    int closes = 0;
    std::function<void()> duringEvents;

private:
    Connection& data1_;
};

class VerificationRun : public testing::VerifyFixture {
protected:
    // Built on first call, after a test has filled settings and data; the view is attached at
    // once, so every call the run makes reaches RecordingView.
    Verification& verification() {
        if (!verification_) {
            verification_ = std::make_unique<Verification>(data1, settings, files, dialogs);
            verification_->setView(&view);
        }
        return *verification_;
    }

    // Puts CRLF before the text, as each finding line in the log has it.
    static QString line(const QString& text) { return kCrLf + text; }

    RecordingView view{data1};

private:
    std::unique_ptr<Verification> verification_;
};

TEST_F(VerificationRun, ReportsEveryFindingInTheOrderOfTheListAndOfTheChecks) {
    // The third argument decides whether the folder exists; folders 2 and 9 are the ones the
    // expected log reports missing, in number order and before any song.
    setMp3Folder(0, QStringLiteral("mp3/rock"), true);
    setMp3Folder(2, QStringLiteral("mp3/jazz"), false);
    setMp3Folder(5, QStringLiteral("mp3/pop"), true);
    setMp3Folder(9, QStringLiteral("mp3/liscio"), false);

    // The first argument is the loop subfolder; Luna's second.wav lies only under oth and sec, not
    // beside its groove.wav under gro, and is expected to be missing.
    ASSERT_FALSE(loopWav(QStringLiteral("gro"), QStringLiteral("groove.wav")).isEmpty());
    ASSERT_FALSE(loopWav(QStringLiteral("gro"), QStringLiteral("grosecond.wav")).isEmpty());
    ASSERT_FALSE(loopWav(QStringLiteral("gro"), QStringLiteral("gromix.WaV")).isEmpty());
    ASSERT_FALSE(loopWav(QStringLiteral("oth"), QStringLiteral("other.wav")).isEmpty());
    ASSERT_FALSE(loopWav(QStringLiteral("oth"), QStringLiteral("second.wav")).isEmpty());
    ASSERT_FALSE(loopWav(QStringLiteral("sec"), QStringLiteral("second.wav")).isEmpty());
    // A default HandWav, the file behind the duration errors of Cometa (as Groove1) and Gelo (as
    // Groove2).
    testing::HandWav empty;
    testing::writeFile(loopPath(QStringLiteral("gro"), QStringLiteral("grozero.wav")),
                       empty.bytes());
    // An 8-bit file: the only one that raises a message box, whose text is its path followed by
    // kNot16Bits.
    const QString eightBits = testing::soxWav(
        loopPath(QStringLiteral("gro"), QStringLiteral("gro8bit.wav")), 44100, 8, 2, 100);
    // Onda's file differs from its song's name onda.mp3 only by letter case and is expected
    // missing, while pioggia.MP3 matches exactly and gives no line.
    mp3File(5, QStringLiteral("mare.mp3"));
    mp3File(0, QStringLiteral("Onda.mp3"));
    mp3File(0, QStringLiteral("pioggia.MP3"));

    // Title, expected lines of the song.
    const std::vector<std::pair<QString, QStringList>> songs = {
        {QStringLiteral("Alba"), {}},
        {QStringLiteral("Brezza"), {QStringLiteral("Groove1 inesistente di Brezza")}},
        {QStringLiteral("Cometa"),
         {QStringLiteral("Errore BPM su Cometa"),
          QStringLiteral("Errore durata Groove1 su Cometa")}},
        {QStringLiteral("Duna"),
         {QStringLiteral("Errore BPM su Duna"), QStringLiteral("No Loop su Duna")}},
        {QStringLiteral("Eco"), {QStringLiteral("Errore nome Groove2 di Eco")}},
        {QStringLiteral("Faro"), {QStringLiteral("Groove2 inesistente di Faro")}},
        {QStringLiteral("Gelo"), {QStringLiteral("Errore durata Groove2 su Gelo")}},
        {QStringLiteral("Isola"), {}},
        {QStringLiteral("Luna"), {QStringLiteral("Groove2 inesistente di Luna")}},
        {QStringLiteral("Mare"), {}},
        {QStringLiteral("Nebbia"), {QStringLiteral("File Mp3 inesistente di Nebbia")}},
        {QStringLiteral("Onda"), {QStringLiteral("File Mp3 inesistente di Onda")}},
        {QStringLiteral("Pioggia"), {}},
        {QStringLiteral("Quiete"), {QStringLiteral("Errore nome Groove1 di Quiete")}},
        {QStringLiteral("Rugiada"), {}},
        {QStringLiteral("Sole"), {QStringLiteral("Errore BPM su Sole")}},
        {QStringLiteral("Tramonto"), {}},
    };
    // Added out of order: the list's order decides.
    loopSong(QStringLiteral("Tramonto"), 60, QStringLiteral("groove.wav"));
    loopSong(QStringLiteral("Alba"), 120, QStringLiteral("groove.wav"));
    loopSong(QStringLiteral("Brezza"), 100, QStringLiteral("gromiss.wav"),
             QStringLiteral("grosecond.wav"));
    loopSong(QStringLiteral("Cometa"), 0, QStringLiteral("grozero.wav"));
    // Duna has no BPM, a blank Groove2 and false as last argument; the expected lines are its BPM
    // error and No Loop, with no duration line for its 8-bit Groove1.
    loopSong(QStringLiteral("Duna"), QVariant(), QStringLiteral("gro8bit.wav"), QStringLiteral(" "),
             false);
    // Eco's Groove2 differs from the file grosecond.wav only by letter case and is expected as a
    // name error, not as a missing file.
    loopSong(QStringLiteral("Eco"), 90, QStringLiteral("gromix.WaV"),
             QStringLiteral("grosecond.WAV"));
    loopSong(QStringLiteral("Faro"), 90, QStringLiteral("groove.wav"),
             QStringLiteral("gromissing.wav"));
    loopSong(QStringLiteral("Gelo"), 90, QStringLiteral("groove.wav"),
             QStringLiteral("grozero.wav"));
    loopSong(QStringLiteral("Isola"), 90, QStringLiteral("other.wav"),
             QStringLiteral("second.wav"));
    loopSong(QStringLiteral("Luna"), 90, QStringLiteral("groove.wav"),
             QStringLiteral("second.wav"));
    mp3Song(QStringLiteral("Mare"), QStringLiteral("mare.mp3"));
    mp3Song(QStringLiteral("Nebbia"), QStringLiteral("nebbia.mp3"));
    mp3Song(QStringLiteral("Onda"), QStringLiteral("onda.mp3"));
    mp3Song(QStringLiteral("Pioggia"), QStringLiteral("pioggia.MP3"));
    mp3Song(QStringLiteral("Quiete"), QStringLiteral("quiete.ogg"));
    addSong(QStringLiteral("Rugiada"));
    // 59.5 is expected to fail the BPM check, where Tramonto's 60 passes.
    loopSong(QStringLiteral("Sole"), 59.5, QStringLiteral("groove.wav"));
    openData1();
    const int count = static_cast<int>(songs.size());
    ASSERT_EQ(data1.recordSet().count(), count);
    // The run is expected to start from the top whatever the position, and to leave Data1 at 0.
    data1.recordSet().setPosition(7);

    verification().inizia();

    QString expected = kStartText;
    expected +=
        line(QStringLiteral("Cartella mancante: n° 2 = ") + folderPath(QStringLiteral("mp3/jazz")));
    expected += line(QStringLiteral("Cartella mancante: n° 9 = ") +
                     folderPath(QStringLiteral("mp3/liscio")));
    // One progress call before the first song, then one after each: with 17 songs, (0,17), (1,17)
    // and so on up to (17,17).
    std::vector<std::pair<int, int>> progress{{0, count}};
    for (int k = 0; k < count; ++k) {
        for (const QString& finding : songs.at(static_cast<size_t>(k)).second) {
            expected += line(finding);
        }
        progress.emplace_back(k + 1, count);
    }
    expected += kEndText;
    EXPECT_EQ(verification().state().txtVer, expected);
    EXPECT_EQ(view.log, expected);

    // Only the refused format shows a box; its data keeps it from a duration line.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text, eightBits + wav_message::kNot16Bits);

    EXPECT_EQ(view.progress, progress);
    EXPECT_EQ(verification().state().prgValue, count);
    EXPECT_EQ(verification().state().prgMax, count);

    // nomefile names each song while Data1 stands on it, then the run puts Data1 back on top.
    ASSERT_EQ(view.nomefile.size(), songs.size() + 1);
    for (int k = 0; k < count; ++k) {
        const auto& [caption, position] = view.nomefile.at(static_cast<size_t>(k));
        EXPECT_TRUE(
            caption.startsWith(songs.at(static_cast<size_t>(k)).first + QStringLiteral("  •  ")))
            << caption.toStdString();
        EXPECT_EQ(position, k);
    }
    // Brezza's caption carries its Groove1 name even though that file is missing.
    EXPECT_EQ(view.nomefile.at(1).first, QStringLiteral("Brezza  •  gromiss.wav"));
    EXPECT_EQ(view.nomefile.at(14).first, QStringLiteral("Rugiada  •   "));
    EXPECT_EQ(view.nomefile.back(), std::make_pair(QStringLiteral("completato"), 0));
    EXPECT_EQ(verification().state().nomefile, QStringLiteral("completato"));
    EXPECT_EQ(data1.recordSet().position(), 0);
    // Events are let through once per song.
    EXPECT_EQ(view.eventRuns, count);
    EXPECT_FALSE(verification().isRunning());
}

// Before load() the heading has one space after the colon; each load() writes it with two.
TEST_F(VerificationRun, TheHeadingCountsTheSongsOfData1) {
    EXPECT_EQ(verification().state().titolo, QStringLiteral("Verifiche: 0 songs"));
    for (const int songs : {0, 1, 12}) {
        // Each round empties the table and reopens Data1, so load() counts the current set: 0, 1
        // and then 12 songs.
        sql(QStringLiteral("DELETE FROM Songs"));
        for (int i = 0; i < songs; ++i) {
            addSong(QStringLiteral("Canzone %1").arg(i));
        }
        openData1();
        verification().load();
        const QString expected = QStringLiteral("Verifiche:  %1 songs").arg(songs);
        EXPECT_EQ(verification().state().titolo, expected);
        EXPECT_EQ(view.titolo, expected);
    }
}

TEST_F(VerificationRun, AnEmptyListGivesOnlyTheStartAndTheFolderLines) {
    setMp3Folder(3, QStringLiteral("mp3/assente"), false);
    openData1();

    // With no songs there is no progress, no caption and no end text; only the missing folder's
    // line follows the start text.
    verification().inizia();

    EXPECT_EQ(verification().state().txtVer,
              kStartText + line(QStringLiteral("Cartella mancante: n° 3 = ") +
                                folderPath(QStringLiteral("mp3/assente"))));
    EXPECT_TRUE(view.nomefile.empty());
    EXPECT_TRUE(view.progress.empty());
    EXPECT_EQ(verification().state().nomefile, QString());
    EXPECT_FALSE(verification().isRunning());
}

TEST_F(VerificationRun, FoldersThatExistAndEmptyEntriesGiveNoLine) {
    setMp3Folder(0, QStringLiteral("mp3/rock"), true);
    // An entry cleared in the settings dialog is the empty text; the others are unset.
    settings.mp3Folders.at(1) = ProgramValue::text(QString());
    openData1();

    verification().inizia();

    // An existing folder and an empty entry give nothing, and with no songs there is no end text
    // either.
    EXPECT_EQ(verification().state().txtVer, kStartText);
}

TEST_F(VerificationRun, RunningAgainStartsANewLog) {
    mp3Song(QStringLiteral("Nebbia"), QStringLiteral("nebbia.mp3"));
    openData1();

    verification().inizia();
    const QString first = verification().state().txtVer;
    // The second run replaces the log instead of appending to it: two replacements, and Nebbia's
    // line only once.
    verification().inizia();

    EXPECT_EQ(verification().state().txtVer, first);
    EXPECT_EQ(view.log, first);
    EXPECT_EQ(view.replacements, 2);
    EXPECT_EQ(first.count(QStringLiteral("Nebbia")), 1);
}

TEST_F(VerificationRun, FollowsTheOrderAndTheFilterOfTheMainList) {
    // Each song carries a Groove1 that the run reports as a name error, one line per song, so the
    // log shows the order in which Data1 presents them.
    addSong(QStringLiteral("Alba"), {{QStringLiteral("Autore"), QStringLiteral("Zeta")},
                                     {QStringLiteral("Groove1"), QStringLiteral("alba.ogg")}});
    addSong(QStringLiteral("Brezza"), {{QStringLiteral("Autore"), QStringLiteral("Acca")},
                                       {QStringLiteral("Groove1"), QStringLiteral("brezza.ogg")}});
    addSong(QStringLiteral("Cometa"), {{QStringLiteral("Autore"), QStringLiteral("Emme")},
                                       {QStringLiteral("Groove1"), QStringLiteral("cometa.ogg")},
                                       {QStringLiteral("Loop"), -1}});
    const struct {
        const char* source;
        QStringList titles;
    } views[] = {
        {"ListaAutore",
         {QStringLiteral("Brezza"), QStringLiteral("Cometa"), QStringLiteral("Alba")}},
        {"SELECT * FROM ListaTitoli WHERE Loop = -1", {QStringLiteral("Cometa")}},
    };
    for (const auto& shown : views) {
        openData1(QString::fromLatin1(shown.source));
        verification().inizia();
        QString expected = kStartText;
        for (const QString& title : shown.titles) {
            expected += line(QStringLiteral("Errore nome Groove1 di ") + title);
        }
        EXPECT_EQ(verification().state().txtVer, expected + kEndText) << shown.source;
    }
}

TEST_F(VerificationRun, ClicksWhileEventsRunStartNothingAndCloseNothing) {
    mp3Song(QStringLiteral("Mare"), QStringLiteral("mare.mp3"));
    mp3Song(QStringLiteral("Nebbia"), QStringLiteral("nebbia.mp3"));
    openData1();
    // Starting or leaving while the run lets events through must do nothing: one start text, one
    // log replacement, and no close until esci() is called after the run.
    view.duringEvents = [this] {
        EXPECT_TRUE(verification().isRunning());
        verification().inizia();
        verification().esci();
    };

    verification().inizia();

    EXPECT_EQ(verification().state().txtVer.count(QStringLiteral("Inizio procedura")), 1);
    EXPECT_EQ(view.replacements, 1);
    EXPECT_TRUE(verification().state().txtVer.endsWith(kEndText));
    EXPECT_EQ(view.closes, 0);

    verification().esci();
    EXPECT_EQ(view.closes, 1);
}

TEST_F(VerificationRun, AListSwitchedDuringTheRunEndsItWithoutFailing) {
    for (const char* title : {"Alba", "Brezza", "Cometa", "Duna"}) {
        mp3Song(QString::fromLatin1(title), QStringLiteral("x.ogg"));
    }
    sql(QStringLiteral("UPDATE Songs SET Loop = -1 WHERE Titoli = 'Duna'"));
    openData1();
    // After the first song, the record source changes to the loop view that holds only Duna; the
    // run goes on with that set, reports Duna next and ends as usual.
    view.duringEvents = [this] {
        if (view.eventRuns == 1) {
            // The performer picks the loop view: one song, and the set is a new one.
            data1.setRecordSource(QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = -1"));
            data1.refresh();
        }
    };

    verification().inizia();

    EXPECT_EQ(verification().state().txtVer,
              kStartText + line(QStringLiteral("Errore nome Groove1 di Alba")) +
                  line(QStringLiteral("Errore nome Groove1 di Duna")) + kEndText);
    EXPECT_EQ(verification().state().nomefile, QStringLiteral("completato"));
    EXPECT_EQ(data1.recordSet().position(), 0);
}

TEST_F(VerificationRun, AWindowThatGoesAwayEndsTheRunAfterTheCurrentSong) {
    for (const char* title : {"Alba", "Brezza", "Cometa"}) {
        mp3Song(QString::fromLatin1(title), QStringLiteral("x.ogg"));
    }
    openData1();
    // The view is detached before abandon(), so nothing later reaches RecordingView; the log keeps
    // Alba's line and gets no end text.
    view.duringEvents = [this] {
        verification().setView(nullptr);
        verification().abandon();
    };

    verification().inizia();

    EXPECT_EQ(verification().state().txtVer,
              kStartText + line(QStringLiteral("Errore nome Groove1 di Alba")));
    EXPECT_FALSE(verification().isRunning());
}

// Loop files that cannot be played, each reported on its own line in the place of the duration
// line, and a valid one that earlier readers missed; no message box holds the run.
TEST_F(VerificationRun, ReportsLoopFilesThatAreNotFilesOrAreDamaged) {
    ASSERT_FALSE(loopWav(QStringLiteral("gro"), QStringLiteral("groove.wav")).isEmpty());
    // A FIFO named like a wav file; opening it for reading would wait for a writer, which
    // BlockWatch is there to catch.
    ASSERT_FALSE(testing::makeFifo(loopPath(QStringLiteral("gro"), QStringLiteral("gropipe.wav")))
                     .isEmpty());
    testing::HandWav cut;  // one second promised, 1,000 bytes there
    cut.dataSize = 176400;
    cut.payload = 1000;
    testing::writeFile(loopPath(QStringLiteral("gro"), QStringLiteral("grocut.wav")), cut.bytes());
    testing::HandWav endless = cut;
    // The same 1,000 bytes present, under a data size of 0xFFFFFFFF.
    endless.dataSize = 0xFFFFFFFFu;
    testing::writeFile(loopPath(QStringLiteral("gro"), QStringLiteral("groall.wav")),
                       endless.bytes());
    testing::HandWav edited;  // as audio editors write it: a large LIST chunk before the data
    edited.chunksBeforeData = testing::chunk("LIST", 4001);
    edited.dataSize = 176400;
    edited.payload = 176400;
    testing::writeFile(loopPath(QStringLiteral("gro"), QStringLiteral("groedit.wav")),
                       edited.bytes());

    // Expected: the pipes as unreadable, the short data as damaged after Brezza's BPM error, and
    // nothing for the edited file.
    loopSong(QStringLiteral("Alba"), 120, QStringLiteral("gropipe.wav"));
    loopSong(QStringLiteral("Brezza"), 40, QStringLiteral("grocut.wav"));
    loopSong(QStringLiteral("Cometa"), 120, QStringLiteral("groedit.wav"));
    loopSong(QStringLiteral("Duna"), 120, QStringLiteral("groove.wav"),
             QStringLiteral("groall.wav"));
    loopSong(QStringLiteral("Eco"), 120, QStringLiteral("groove.wav"),
             QStringLiteral("gropipe.wav"));
    openData1();

    testing::BlockWatch watch(settings.loopFolder.toText());
    verification().inizia();
    EXPECT_FALSE(watch.finish()) << "the run waited for a writer to the FIFO";

    EXPECT_EQ(verification().state().txtVer,
              kStartText + line(QStringLiteral("Groove1 illeggibile di Alba")) +
                  line(QStringLiteral("Errore BPM su Brezza")) +
                  line(QStringLiteral("Groove1 danneggiato di Brezza")) +
                  line(QStringLiteral("Groove2 danneggiato di Duna")) +
                  line(QStringLiteral("Groove2 illeggibile di Eco")) + kEndText);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().value(0).text.toStdString();
}

// A volume that finds names in any letter case, as the performers' Windows disks did: the name
// that the lookup returns must still be the archive's own.
class CaseInsensitiveVolume : public testing::VerifyFixture {};

TEST_F(CaseInsensitiveVolume, ANameInAnotherCaseIsNotFoundButAFolderIs) {
    // A separate case-insensitive FakeFiles, passed to a Verification built here instead of the
    // fixture's files.
    FakeFiles volume;
    volume.setCaseInsensitive(true);
    settings.loopFolder = ProgramValue::text(QStringLiteral("/musica/loops/"));
    // Set as ROCK while the file lies under rock, the folder counts as present, so only folder 1
    // is reported missing.
    settings.mp3Folders.at(0) = ProgramValue::text(QStringLiteral("/musica/ROCK/"));
    settings.mp3Folders.at(1) = ProgramValue::text(QStringLiteral("/musica/pop/"));
    // Groove.wav and SECOND.wav differ from the song's names only by case and both are expected
    // missing, as is onda.mp3 against Onda.mp3.
    volume.addFile(QStringLiteral("/musica/loops/gro/Groove.wav"));
    volume.addFile(QStringLiteral("/musica/loops/gro/SECOND.wav"));
    volume.addFile(QStringLiteral("/musica/rock/Onda.mp3"));
    loopSong(QStringLiteral("Alba"), 120, QStringLiteral("groove.wav"),
             QStringLiteral("second.wav"));
    mp3Song(QStringLiteral("Onda"), QStringLiteral("onda.mp3"));
    openData1();
    Verification verification(data1, settings, volume, dialogs);

    verification.inizia();

    EXPECT_EQ(verification.state().txtVer,
              kStartText + QStringLiteral("\r\nCartella mancante: n° 1 = /musica/pop/") +
                  QStringLiteral("\r\nGroove1 inesistente di Alba") +
                  QStringLiteral("\r\nGroove2 inesistente di Alba") +
                  QStringLiteral("\r\nFile Mp3 inesistente di Onda") + kEndText);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

}  // namespace
}  // namespace vandrelo
