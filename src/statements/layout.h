#pragma once

#include "shell/settings.h"

namespace qm {

// The number of statement formats; formats are numbered 1 to StatementFormatCount.
inline constexpr int StatementFormatCount = 5;

// Sets every statement layout value (lines, columns, body font, bottom text alignment) to the
// values of the given statement format 1..5. A page length `PTLines` of 0 becomes 78 first; the
// body, ageing and bottom-text lines are measured from the foot of the page. Values a format
// does not set keep the common defaults; a format number outside 1..5 gets the common defaults
// only. `LowerRACompanyLine` is set by format 4 alone and kept otherwise.
void ResetLayout(Settings& settings, int format);

}  // namespace qm
