#pragma once

#include <cstdint>

namespace vandrelo {

// A colour in the Windows convention the settings file keeps: a plain colour is 0x00BBGGRR (red in
// the low byte); a value with the top bit set, 0x800000nn, names system colour nn and is written
// as a negative number (system colour 7 is -2147483641).
class WinColor {
public:
    constexpr explicit WinColor(std::int32_t value) : value_(value) {}
    static constexpr WinColor fromRgb(int red, int green, int blue) {
        return WinColor(
            static_cast<std::int32_t>((blue & 0xFF) << 16 | (green & 0xFF) << 8 | (red & 0xFF)));
    }
    static constexpr WinColor system(int index) {
        return WinColor(
            static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(index & 0xFF)));
    }

    constexpr std::int32_t value() const { return value_; }
    constexpr bool isSystem() const {
        return (static_cast<std::uint32_t>(value_) & 0x80000000u) != 0;
    }
    constexpr int systemIndex() const { return static_cast<int>(value_ & 0xFF); }
    constexpr int red() const { return value_ & 0xFF; }
    constexpr int green() const { return (value_ >> 8) & 0xFF; }
    constexpr int blue() const { return (value_ >> 16) & 0xFF; }

    constexpr bool operator==(const WinColor&) const = default;

private:
    std::int32_t value_;
};

// Windows system colour indices the programs use by name.
namespace system_color {
inline constexpr int kWindow = 5;
inline constexpr int kMenuText = 7;
inline constexpr int kWindowText = 8;
inline constexpr int kButtonFace = 15;
}  // namespace system_color

}  // namespace vandrelo
