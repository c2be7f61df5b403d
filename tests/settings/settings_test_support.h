/*
 * Shared helpers for the settings tests. PrintTo overloads in namespace vandrelo are found by
 * gtest through argument-dependent lookup and print ProgramValue, WinColor and GridFont readably.
 * Builders in vandrelo::testing create expected values. crlfLines assembles file bytes, and
 * expectSameRecord compares two SettingsRecord values one field at a time.
 */
#pragma once

#include "common/program_value.h"
#include "settings/settings_record.h"
#include "tests/support/qt_printers.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

namespace vandrelo {

// Readable values in failure messages; found by argument-dependent lookup.
inline void PrintTo(const ProgramValue& value, std::ostream* out) {
    // Numbers and booleans are printed through toText, so a failure shows them in their text form.
    // Each of the four kinds returns after printing.
    switch (value.kind()) {
        case ProgramValue::Kind::Unset:
            *out << "<unset>";
            return;
        case ProgramValue::Kind::Text:
            *out << "text \"" << value.toText().toStdString() << '"';
            return;
        case ProgramValue::Kind::Number:
            *out << "number " << value.toText().toStdString();
            return;
        case ProgramValue::Kind::Boolean:
            *out << "boolean " << value.toText().toStdString();
            return;
    }
}

inline void PrintTo(const WinColor& colour, std::ostream* out) {
    *out << "WinColor(" << colour.value() << ')';
}

inline void PrintTo(const GridFont& font, std::ostream* out) {
    *out << "GridFont(\"" << font.name.toStdString() << "\", " << font.size << ", "
         << (font.bold ? "bold" : "regular") << ", " << (font.italic ? "italic" : "upright") << ')';
}

namespace testing {

inline ProgramValue text(const char* value) {
    // Literals are decoded as UTF-8, which is why expected text in the cases is written as UTF-8
    // byte escapes.
    return ProgramValue::text(QString::fromUtf8(value));
}
inline ProgramValue number(double value) {
    return ProgramValue::number(value);
}
inline ProgramValue boolean(bool value) {
    return ProgramValue::boolean(value);
}

// A file of the given records, each ended by CR LF as the player writes them.
inline QByteArray crlfLines(std::initializer_list<const char*> lines) {
    // An empty list gives empty bytes. Otherwise every line, the last included, ends with CR LF.
    QByteArray bytes;
    for (const char* line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

// Every stored value of two records, compared one by one so that a failure names the field.
inline void expectSameRecord(const SettingsRecord& actual, const SettingsRecord& expected) {
    EXPECT_EQ(actual.loopFolder, expected.loopFolder);
    EXPECT_EQ(actual.metroFreq, expected.metroFreq);
    EXPECT_EQ(actual.metroLength, expected.metroLength);
    EXPECT_EQ(actual.metroOn, expected.metroOn);
    EXPECT_EQ(actual.metroBeats, expected.metroBeats);
    // listFont is checked member by member so that a failure names the member, while stripFont is
    // compared whole.
    EXPECT_EQ(actual.listFont.name, expected.listFont.name);
    EXPECT_EQ(actual.listFont.size, expected.listFont.size);
    EXPECT_EQ(actual.listFont.bold, expected.listFont.bold);
    EXPECT_EQ(actual.listFont.italic, expected.listFont.italic);
    EXPECT_EQ(actual.stripFont, expected.stripFont);
    EXPECT_EQ(actual.pedalIntervalMs, expected.pedalIntervalMs);
    EXPECT_EQ(actual.preMuteIntervalMs, expected.preMuteIntervalMs);
    EXPECT_EQ(actual.bufferIntervalMs, expected.bufferIntervalMs);
    EXPECT_EQ(actual.debounceIntervalMs, expected.debounceIntervalMs);
    EXPECT_EQ(actual.listBack, expected.listBack);
    EXPECT_EQ(actual.listFore, expected.listFore);
    EXPECT_EQ(actual.stripBack, expected.stripBack);
    EXPECT_EQ(actual.stripFore, expected.stripFore);
    // The loops run over the sizes of actual and index expected the same way. The index is added
    // to each message so a failure names the element.
    for (std::size_t i = 0; i < actual.columnShown.size(); ++i) {
        EXPECT_EQ(actual.columnShown[i], expected.columnShown[i]) << "column flag " << i;
    }
    for (std::size_t i = 0; i < actual.mp3Folders.size(); ++i) {
        EXPECT_EQ(actual.mp3Folders[i], expected.mp3Folders[i]) << "folder " << i;
    }
    for (std::size_t i = 0; i < actual.columnWidth.size(); ++i) {
        EXPECT_EQ(actual.columnWidth[i], expected.columnWidth[i]) << "width " << i;
    }
    // The last stored value, kept after the arrays in the same order as the record's fields.
    EXPECT_EQ(actual.lptPort, expected.lptPort);
}

}  // namespace testing
}  // namespace vandrelo
