#pragma once

#include <QString>

namespace vandrelo {

// The player's program title: the title of its message boxes that have none of their own.
inline const QString kPlayerMessageTitle = QStringLiteral("Vandrelo");

}  // namespace vandrelo
