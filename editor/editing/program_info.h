/*
 * The editor's title for its message boxes, and its version numbers.
 */
#pragma once

#include <QString>

namespace vandrelo::editor_info {

inline const QString kTitle = QStringLiteral("Brimolta");
inline constexpr int kMajor = 2;
inline constexpr int kMinor = 0;
inline constexpr int kRevision = 3;

}  // namespace vandrelo::editor_info
