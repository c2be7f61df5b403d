#include "player/verify/verification.h"

#include "archive/archive_error.h"
#include "archive/connection.h"
#include "archive/song.h"
#include "common/number_text.h"
#include "common/text_rules.h"
#include "components/files.h"
#include "player/verify/wav_check.h"
#include "settings/settings_record.h"

#include <QVariant>

#include <algorithm>

namespace vandrelo {

namespace {

const QString kNewLine = QStringLiteral("\r\n");

QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// A number field as the run compares it: an empty field counts as 0, so a loop song without a
// tempo is reported like one with tempo 0 (its tempo light would stay off).
double numberOf(const QVariant& value) {
    if (value.isNull()) {
        return 0.0;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : leadingNumber(value.toString());
}

bool isUnsetName(const QString& name) {
    return name.isEmpty() || name == QStringLiteral(" ");
}

// The findings of one loop file, for Groove1 or Groove2.
struct WavLines {
    const QString& duration;
    const QString& unreadable;
    const QString& damaged;
};
const WavLines kGroove1Lines{verify_text::kGroove1Duration, verify_text::kGroove1Unreadable,
                             verify_text::kGroove1Damaged};
const WavLines kGroove2Lines{verify_text::kGroove2Duration, verify_text::kGroove2Unreadable,
                             verify_text::kGroove2Damaged};

// The line a checked loop file gives, or null. A file that could not be read gives no duration
// line: its own says why, and a refused format has said so in its box.
const QString* wavLine(const WavFinding& finding, const WavLines& lines) {
    switch (finding.fault) {
        case WavFault::Unreadable:
            return &lines.unreadable;
        case WavFault::Damaged:
            return &lines.damaged;
        case WavFault::None:
            break;
    }
    return finding.wavDuration == 0 ? &lines.duration : nullptr;
}

}  // namespace

struct Verification::SongFields {
    QString titoli;
    QString groove1;
    QString groove2;
    double bpm = 0.0;
    bool loop = false;
};

Verification::Verification(Connection& data1, const SettingsRecord& settings, FileSystem& files,
                           UserDialogs& dialogs)
    : data1_(data1), settings_(settings), files_(files), dialogs_(dialogs) {}

void Verification::load() {
    state_.titolo = QStringLiteral("Verifiche: ") + signedNumberText(data1_.recordSet().count()) +
                    QStringLiteral(" songs");
    if (view_ != nullptr) {
        view_->showTitolo(state_.titolo);
    }
}

void Verification::esci() {
    if (!running_ && view_ != nullptr) {
        view_->closeWindow();
    }
}

void Verification::inizia() {
    if (running_) {
        return;
    }
    running_ = true;
    abandoned_ = false;
    struct EndOfRun {
        bool& running;
        ~EndOfRun() { running = false; }
    } endOfRun{running_};

    state_.txtVer = verify_text::kStart + kNewLine;
    if (view_ != nullptr) {
        view_->replaceLog(state_.txtVer);
    }
    checkFolders();

    const int count = data1_.recordSet().count();
    if (count == 0) {
        return;
    }
    setProgress(state_.prgValue, count);
    data1_.recordSet().moveFirst();
    for (int k = 1; k <= count; ++k) {
        setProgress(k, count);
        // The record set is asked for anew each time: while events run, the main list may have
        // been switched to another view, which replaces it.
        SongFields song;
        try {
            const RecordSet& songs = data1_.recordSet();
            song.titoli = textOf(songs.field(song_field::kTitoli));
            song.groove1 = textOf(songs.field(song_field::kGroove1));
            song.groove2 = textOf(songs.field(song_field::kGroove2));
            song.bpm = numberOf(songs.field(song_field::kBpm));
            song.loop = numberOf(songs.field(song_field::kLoop)) != 0.0;
        } catch (const ArchiveError&) {
            break;  // the list became shorter during the run: nothing left to examine
        }
        setNomefile(song.titoli + QStringLiteral("  •  ") + song.groove1);
        checkSong(song);
        data1_.recordSet().moveNext();
        if (view_ != nullptr) {
            view_->letEventsRun();
        }
        if (abandoned_) {
            return;
        }
    }

    append(kNewLine + kNewLine + verify_text::kEnd);
    data1_.recordSet().moveFirst();
    setNomefile(verify_text::kCompleted);
}

void Verification::checkFolders() {
    for (int i = 0; i < kMp3FolderCount; ++i) {
        const QString folder = settings_.mp3Folders.at(static_cast<size_t>(i)).toText();
        if (!folder.isEmpty() && files_.lookup(folder, true).isEmpty()) {
            append(kNewLine + verify_text::kMissingFolder + signedNumberText(i) +
                   QStringLiteral(" = ") + folder);
        }
    }
}

void Verification::checkSong(const SongFields& song) {
    const QString& g1 = song.groove1;
    if (!isUnsetName(g1)) {
        const QString extension = g1.right(3).toUpper();
        if (extension == QStringLiteral("WAV")) {
            const QString path = loopFile(g1, g1);
            if (!holds(path, g1)) {
                log(verify_text::kGroove1Missing, song.titoli);
            } else {
                if (song.bpm < 60) {
                    log(verify_text::kBpm, song.titoli);
                }
                if (!song.loop) {
                    log(verify_text::kNoLoop, song.titoli);
                }
                if (const QString* line = wavLine(analizzaWav(path, dialogs_), kGroove1Lines)) {
                    log(*line, song.titoli);
                }
            }
        } else if (extension != QStringLiteral("MP3")) {
            log(verify_text::kGroove1Name, song.titoli);
        } else if (!inMp3Folder(g1)) {
            log(verify_text::kMp3Missing, song.titoli);
        }
    }

    const QString& g2 = song.groove2;
    if (!isUnsetName(g2)) {
        // Unlike Groove1, only the lower-case extension is accepted here.
        if (g2.right(3) != QStringLiteral("wav")) {
            log(verify_text::kGroove2Name, song.titoli);
        } else {
            // The second loop lies in the first one's subfolder, whatever its own name says.
            const QString path = loopFile(g1, g2);
            if (!holds(path, g2)) {
                log(verify_text::kGroove2Missing, song.titoli);
            } else if (const QString* line = wavLine(analizzaWav(path, dialogs_), kGroove2Lines)) {
                log(*line, song.titoli);
            }
        }
    }
}

bool Verification::holds(const QString& path, const QString& name) const {
    // Playback opens the name as the archive spells it: a file whose name differs in letter case
    // does not count, even where the volume would find it.
    return files_.lookup(path) == name;
}

bool Verification::inMp3Folder(const QString& name) const {
    // The same folders as playback, in its order; an empty entry looks in the current folder
    // as playback does.
    for (const ProgramValue& folder : settings_.mp3Folders) {
        if (holds(folder.toText() + name, name)) {
            return true;
        }
    }
    return false;
}

QString Verification::loopFile(const QString& groove1, const QString& name) const {
    return settings_.loopFolder.toText() + groove1.left(3) + QLatin1Char('/') + name;
}

void Verification::log(const QString& message, const QString& title) {
    append(kNewLine + message + title);
}

void Verification::append(const QString& text) {
    state_.txtVer += text;
    if (view_ != nullptr) {
        view_->appendLog(text);
    }
}

void Verification::setNomefile(const QString& caption) {
    state_.nomefile = caption;
    if (view_ != nullptr) {
        view_->showNomefile(caption);
    }
}

void Verification::setProgress(int value, int maximum) {
    state_.prgMax = maximum;
    state_.prgValue = std::min(value, maximum);
    if (view_ != nullptr) {
        view_->showProgress(state_.prgValue, state_.prgMax);
    }
}

}  // namespace vandrelo
