/*
 * Tests WindowPlace, which turns a window rectangle into text and back, fits a remembered
 * rectangle onto the screens present now, and stores it in the station file under
 * station_key::kWindow. Writes wait kWriteDelayMs on a timer from the factory it is given, so here
 * a VirtualClock drives them and time passes only through advance(); flush() and destruction write
 * at once. parse() and restored() give std::nullopt for text they cannot use.
 */
#include "player/shell/window_place.h"
#include "components/fakes/virtual_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

// Lets gtest print a QRect as "x,y wxh" when a comparison fails.
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace vandrelo {
namespace {

// The smallest size fitted() gives, even on a smaller screen or with no screen known.
const QSize kMinimum(780, 520);
const QRect kScreen(0, 0, 1920, 1080);
// Lies just right of kScreen, so a place on it is lost once only kScreen remains.
const QRect kSecondScreen(1920, 0, 1280, 1024);

TEST(WindowPlaceText, ReadsFourWholeNumbersWithAPositiveSize) {
    struct Case {
        const char* text;
        std::optional<QRect> place;
    };
    // Blanks around a number are allowed; an empty text, a count other than four, a non-digit, a
    // zero or negative size, a value beyond int and a decimal point are each refused.
    const Case cases[] = {
        {"100,50,900,700", QRect(100, 50, 900, 700)},
        {" -20 , 10,900 ,700", QRect(-20, 10, 900, 700)},
        {"", std::nullopt},
        {"100,50,900", std::nullopt},
        {"100,50,900,700,1", std::nullopt},
        {"a,50,900,700", std::nullopt},
        {"100,50,0,700", std::nullopt},
        {"100,50,900,-700", std::nullopt},
        {"100,50,99999999999,700", std::nullopt},
        {"100.5,50,900,700", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlace::parse(QString::fromLatin1(c.text)), c.place) << c.text;
    }
    EXPECT_EQ(WindowPlace::format(QRect(-20, 10, 900, 700)), QStringLiteral("-20,10,900,700"));
}

TEST(WindowPlaceFit, KeepsTheWindowWholeOnAScreenOfToday) {
    struct Case {
        const char* what;
        QRect remembered;
        QList<QRect> screens;
        QRect wanted;
    };
    // Worked: 1500+900 passes 1920, so x becomes 1920-900=1020, and 700+700 passes 1080, so y
    // becomes 1080-700=380. A place on an unplugged screen moves onto kScreen the same way, x
    // 1920-1000=920 with y kept. With no screen only the minimum applies: width 300 rises to 780,
    // height 900 stays.
    const Case cases[] = {
        {"as it was", QRect(100, 50, 900, 700), {kScreen}, QRect(100, 50, 900, 700)},
        {"smaller than the design", QRect(100, 50, 300, 200), {kScreen}, QRect(100, 50, 780, 520)},
        {"larger than the screen", QRect(0, 0, 5000, 3000), {kScreen}, QRect(0, 0, 1920, 1080)},
        {"hanging off the right",
         QRect(1500, 700, 900, 700),
         {kScreen},
         QRect(1020, 380, 900, 700)},
        {"above and left of the screen",
         QRect(-400, -300, 900, 700),
         {kScreen},
         QRect(0, 0, 900, 700)},
        {"on the second screen",
         QRect(2000, 100, 1000, 800),
         {kScreen, kSecondScreen},
         QRect(2000, 100, 1000, 800)},
        {"on a screen unplugged since",
         QRect(2000, 100, 1000, 800),
         {kScreen},
         QRect(920, 100, 1000, 800)},
        {"a screen smaller than the design",
         QRect(0, 0, 900, 700),
         {QRect(0, 0, 640, 480)},
         QRect(0, 0, 780, 520)},
        {"no screen known", QRect(10, 20, 300, 900), {}, QRect(10, 20, 780, 900)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlace::fitted(c.remembered, c.screens, kMinimum), c.wanted) << c.what;
    }
}

class WindowPlaceFile : public ::testing::Test {
protected:
    // The raw text stored for the window, empty while nothing has been written.
    QString stationText() const { return stationFile(folder.path()).value(station_key::kWindow); }

    testing::TempFolder folder;
    VirtualClock time;
    // Timers made here fire only when the test advances the clock.
    FakeTimerFactory timers{time};
};

TEST_F(WindowPlaceFile, NothingRememberedGivesNothing) {
    const WindowPlace place(folder.path(), timers);
    EXPECT_EQ(place.restored({kScreen}, kMinimum), std::nullopt);
    stationFile(folder.path()).setValue(station_key::kWindow, QStringLiteral("rotto"));
    EXPECT_EQ(place.restored({kScreen}, kMinimum), std::nullopt);
}

TEST_F(WindowPlaceFile, ADragIsWrittenOnceTheWindowRests) {
    WindowPlace place(folder.path(), timers);
    place.changed(QRect(10, 10, 800, 600));
    time.advance(WindowPlace::kWriteDelayMs / 2);
    // This change comes before the first wait ends, and the write that follows carries its
    // rectangle a full delay after it.
    place.changed(QRect(10, 10, 900, 650));
    time.advance(WindowPlace::kWriteDelayMs - 1);
    EXPECT_EQ(stationText(), QString());
    time.advance(1);
    EXPECT_EQ(stationText(), QStringLiteral("10,10,900,650"));
    EXPECT_EQ(place.restored({kScreen}, kMinimum), QRect(10, 10, 900, 650));
}

TEST_F(WindowPlaceFile, ClosingWritesAtOnceAndKeepsTheOtherKeys) {
    stationFile(folder.path()).setValue(station_key::kClickLevel, QStringLiteral("40"));
    {
        WindowPlace place(folder.path(), timers);
        place.changed(QRect(0, 0, 1000, 700));
        place.flush();
        EXPECT_EQ(stationText(), QStringLiteral("0,0,1000,700"));
        place.changed(QRect(5, 5, 1000, 700));
    }  // the program ends before the delay
    // The destructor has written the change that was still waiting.
    EXPECT_EQ(stationText(), QStringLiteral("5,5,1000,700"));
    EXPECT_EQ(stationFile(folder.path()).value(station_key::kClickLevel), QStringLiteral("40"));
}

TEST_F(WindowPlaceFile, AFolderThatCannotBeWrittenCostsOnlyThePlace) {
    // A folder under /proc cannot be created, so nothing is stored and restored() has nothing to
    // give.
    WindowPlace place(QStringLiteral("/proc/no-such-folder"), timers);
    place.changed(QRect(0, 0, 1000, 700));
    place.flush();
    EXPECT_EQ(place.restored({kScreen}, kMinimum), std::nullopt);
}

}  // namespace
}  // namespace vandrelo
