#pragma once

// What vandrelo-jet-export writes on its standard output and how it ends; shared by the helper
// and JetReader so that the two cannot drift apart. Plain C++ on purpose: the helper links no Qt.
//
// The stream is binary-safe and needs no escaping, because every name and value carries its length:
//
//   stream  := "VJET1\n" ( list | table ) end
//   list    := "L" count "\n" { text "\n" }
//   table   := "T" count " " text "\n" { column } { row }
//   column  := "C" type " " size " " text "\n"       type: the Jet column type code
//   row     := "R" { value } "\n"                      one value for each column, in column order
//   value   := "N" | text                              "N" is NULL; an empty text is "0:"
//   text    := length ":" bytes                        length in bytes, decimal
//   end     := "E" count "\n"                          names listed or rows written
//
// Values are texts in fixed forms: booleans "-1" / "0"; whole numbers in decimal; Single and
// Double as the shortest decimal that reads back to the same binary value; Currency with four
// decimals; Decimal as libmdb formats it; dates "YYYY-MM-DD HH:MM:SS" with ".mmm" when the
// milliseconds are not zero; texts and memos in UTF-8; Binary and OLE as the raw bytes; a
// replication ID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
//
// Without the end record the stream is incomplete, whatever the exit code says.

namespace vandrelo::jet_protocol {

inline constexpr char kMagic[] = "VJET1\n";
inline constexpr char kListTag = 'L';
inline constexpr char kTableTag = 'T';
inline constexpr char kColumnTag = 'C';
inline constexpr char kRowTag = 'R';
inline constexpr char kNullTag = 'N';
inline constexpr char kEndTag = 'E';

// The first argument that asks for the table names instead of a table.
inline constexpr char kListOption[] = "--tables";

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 2,
    kExitCannotOpen = 3,    // missing or unreadable file
    kExitNotJet = 4,        // the header is not Jet/ACE, or libmdb refuses the file
    kExitTableMissing = 5,  // no table of that name (letter case aside)
    kExitDamaged = 6,       // the file broke while reading; what came before is still written
    kExitWriteFailed = 7,   // standard output went away
};

// Jet column type codes, as stored in the file (the same numbers as libmdb's MDB_* constants).
enum ColumnType : int {
    kBool = 0x01,
    kByte = 0x02,
    kInt = 0x03,
    kLongInt = 0x04,
    kMoney = 0x05,
    kFloat = 0x06,
    kDouble = 0x07,
    kDateTime = 0x08,
    kBinary = 0x09,
    kText = 0x0a,
    kOle = 0x0b,
    kMemo = 0x0c,
    kRepId = 0x0f,
    kNumeric = 0x10,
    kComplex = 0x12,
};

// Which engine wrote a file, told by the first page: bytes 0-3 are 00 01 00 00, bytes 4-19 name
// the engine ("Standard Jet DB" or "Standard ACE DB", NUL-terminated) and byte 20 is the version
// (0 for Jet 3, 1 for Jet 4, 2 and up for the ACE releases). Extensions are never trusted: users
// rename files, and other programs use ".mdb" for their own formats.
enum class Engine { None, Jet3, Jet4, Ace };

inline constexpr int kHeaderBytes = 21;

inline Engine engineOfHeader(const unsigned char* bytes, long size) {
    if (size < kHeaderBytes || bytes[0] != 0 || bytes[1] != 1 || bytes[2] != 0 || bytes[3] != 0) {
        return Engine::None;
    }
    constexpr char jet[] = "Standard Jet DB";
    constexpr char ace[] = "Standard ACE DB";
    auto names = [bytes](const char* name) {
        for (int i = 0; i < 16; ++i) {  // the terminating NUL is part of the signature
            if (bytes[4 + i] != static_cast<unsigned char>(name[i])) {
                return false;
            }
        }
        return true;
    };
    const unsigned char version = bytes[20];
    if (names(jet)) {
        return version == 0 ? Engine::Jet3 : Engine::Jet4;
    }
    return names(ace) ? Engine::Ace : Engine::None;
}

}  // namespace vandrelo::jet_protocol
