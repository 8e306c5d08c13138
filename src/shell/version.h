#pragma once

#include <QString>

namespace qm {

// The version as the program shows it: major, ".", then minor and revision written together
// (1.5.4 shows as "1.54").
inline QString ProgramVersion(int major = QUILLMERE_VERSION_MAJOR,
                              int minor = QUILLMERE_VERSION_MINOR,
                              int revision = QUILLMERE_VERSION_PATCH)
{
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) +
           QString::number(revision);
}

}  // namespace qm
