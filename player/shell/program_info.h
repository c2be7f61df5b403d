/*
 * Program title and three-part version numbers, shared as compile-time constants.
 */
#pragma once

#include <QString>

namespace vandrelo::player_info {

inline const QString kTitle = QStringLiteral("Sorvanta");
inline constexpr int kMajor = 3;
inline constexpr int kMinor = 2;
inline constexpr int kRevision = 1;

}  // namespace vandrelo::player_info
