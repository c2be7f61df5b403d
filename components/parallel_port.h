#pragma once

#include <QString>

namespace vandrelo {

// Status bits of the pedal interface (bit 0 is the least significant).
namespace port_status {
inline constexpr int kPedal2 = 4;         // "Paper Empty"
inline constexpr int kInterfaceLost = 8;  // "Off Line"
inline constexpr int kPowerOff = 16;      // "Power Off"
inline constexpr int kConnect = 32;       // "Connect"
inline constexpr int kPedal1 = 64;        // "Busy"
inline constexpr int kPresent = 128;      // "Selected"
}  // namespace port_status

// Bits of the LED byte written to the data lines.
namespace port_leds {
inline constexpr int kPlaying = 1;
inline constexpr int kBeat = 4;
inline constexpr int kConnected = 8;
inline constexpr int kAll = 15;
}  // namespace port_leds

// The pedal interface's port. No operation throws; a port that cannot be opened gives 0.
class ParallelPort {
public:
    virtual ~ParallelPort() = default;

    virtual void setSettingA(int value) = 0;
    virtual void setSettingB(int value) = 0;
    // Opens the named port ("LPT1:" …); non-zero means open.
    virtual int open(const QString& name, const QString& extra) = 0;
    // The status byte of the open port, 0 when none is open.
    virtual int readStatus() = 0;
    // Puts a byte on the data lines; 1 on success, 0 otherwise.
    virtual int writeData(int value) = 0;
    virtual void close() = 0;
    // The name of port `index` (0 to 9) of a kind, or the empty text when there is none.
    virtual QString portName(int kind, int index) = 0;
};

}  // namespace vandrelo
