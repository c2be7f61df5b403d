#pragma once

#include "player/shell/audio_view.h"

#include <QMap>
#include <QStringList>

namespace vandrelo::testing {

// Records what the procedures show in the main window.
class FakeAudioView : public AudioView {
public:
    // viewFills counts every fill, so a test can tell one refill from none even when the entries
    // are the same.
    void setViewEntries(const QStringList& entries) override {
        viewEntries = entries;
        ++viewFills;
    }
    void showViewEntry(int index) override { shownEntry = index; }
    void setTappoVisible(bool visible) override { tappoVisible = visible; }
    void setSongCount(const QString& caption) override { songCount = caption; }
    void applyColumns(Grid grid, const QList<ColumnLayout>& columns) override {
        layouts[grid] = columns;
    }
    void focusList() override { ++focusCount; }
    void setCaption(const QString& text) override { caption = text; }
    void setMainWindowVisible(bool visible) override { mainVisible = visible; }
    void setFadeDurata(const QString& text) override { fadeDurata = text; }
    void setFilterButtonCaption(int index, const QString& text) override {
        filterButtons[index] = text;
    }
    void setFilterMenuCaption(int index, const QString& text) override {
        filterMenus[index] = text;
    }
    // Keeps the two grid fonts and counts the changes; colours and other look settings are
    // dropped.
    void setGridLook(const SettingsRecord& settings) override {
        listFont = settings.listFont;
        stripFont = settings.stripFont;
        ++lookChanges;
    }
    void ensureSettingsWindow() override { settingsWindowMade = true; }
    void endProgram() override { ended = true; }
    void showAbout() override { ++aboutWindows; }
    void setRowLabel(RowLabel label, const QString& text) override { rowLabels[label] = text; }
    void showFilterSelection(FilterButton button) override { filterSelection = button; }
    void showSearchWindow() override { ++searchWindows; }
    void setLedColor(Led led, Rgb color) override { leds[led] = color; }
    void setStopendTicked(bool ticked) override { stopendTicked = ticked; }
    // These five record nothing, so no test can check them.
    void setStopendLook(const QString&, bool) override {}
    void setStopendEnabled(bool) override {}
    void setFadeOptionsEnabled(bool) override {}
    void showVol1(int) override {}
    void showHsVolumeMp3(int) override {}

    QStringList viewEntries;
    int viewFills = 0;
    // -1 means no entry has been shown yet.
    int shownEntry = -1;
    // These start values stand for a window that has not been touched yet, so a test sees a change
    // only when the player makes one.
    bool tappoVisible = true;
    QString songCount = QStringLiteral("Songs: 0");
    QMap<Grid, QList<ColumnLayout>> layouts;
    int focusCount = 0;
    QString caption = QStringLiteral("Sorvanta");
    bool mainVisible = true;
    QString fadeDurata = QStringLiteral("11 Sec");
    QMap<int, QString> filterButtons;
    QMap<int, QString> filterMenus;
    GridFont listFont;
    GridFont stripFont;
    int lookChanges = 0;
    bool settingsWindowMade = false;
    bool ended = false;
    int aboutWindows = 0;
    QMap<RowLabel, QString> rowLabels;
    FilterButton filterSelection = FilterButton::VisTutto;
    int searchWindows = 0;
    QMap<Led, Rgb> leds;
    bool stopendTicked = true;
};

}  // namespace vandrelo::testing
