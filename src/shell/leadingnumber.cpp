#include "shell/leadingnumber.h"

#include <QByteArray>
#include <charconv>
#include <limits>

namespace qm {

double ReadLeadingNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    QByteArray number;
    bool seenPoint = false, seenDigit = false, wholeDigits = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            number += char(c.unicode());
            seenDigit = true;
            wholeDigits = wholeDigits || (!seenPoint && c != u'0');
        } else if (c == u'.' && !seenPoint) {
            number += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0.0;
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(number.constData(), number.constData() + number.size(), value);
    // Beyond the range of a double: a whole part that large is infinite, so that a range
    // check refuses it; only a fraction too small to hold reads as 0.
    if (ec == std::errc::result_out_of_range)
        value = wholeDigits ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

}  // namespace qm
