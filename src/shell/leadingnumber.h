#pragma once

#include <QStringView>

namespace qm {

// Reads a number the way settings values and typed amounts are read: leading blanks are
// skipped, then an optional sign, digits and at most one decimal point; reading stops at the
// first other character. Nothing readable gives 0; digits beyond the range of a double give
// plus or minus infinity.
double ReadLeadingNumber(QStringView text);

}  // namespace qm
