// The program's name and version as shown in its windows.
#pragma once

#include <QString>

namespace orv {

inline QString versionText() { return QStringLiteral("Orvantica Version 3.0.0.5"); }

// The program's homepage, opened by the launcher's "Homepage" button.
inline QString homepageAddress() { return QStringLiteral("https://orvantica.org/"); }

} // namespace orv
