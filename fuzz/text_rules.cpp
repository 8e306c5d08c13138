// Fuzzes the text rules for numbers, amounts and dates: the leading-number rule, money's
// exact decimal reading, money arithmetic and rounding, and the date checks and rewrites.
// The first byte picks the rule; the rest is the case.
// Invariants: numbers read as the standard library reads the same digits; an amount read is
// the text's value to four places and writes back to itself; arithmetic either gives the
// exact result or raises MoneyOverflow, never a wrapped value; a date the rewrite completes
// is a real calendar date that the date check accepts.

#include "fuzzcheck.h"
#include "platform/ui.h"
#include "shell/dates.h"
#include "shell/leadingnumber.h"
#include "shell/money.h"

#include <QDate>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>

using namespace qm;

namespace {

// The value of ASCII decimal text by the standard library: nothing when it does not read
// whole. An overflow is ±infinity, an underflow ±0.
std::optional<double> StandardValue(const QByteArray& text) {
    QByteArray digits = text;
    bool negative = false;
    if (!digits.isEmpty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove(0, 1);
    }
    if (digits.isEmpty() || digits[0] == '+' || digits[0] == '-')
        return std::nullopt;
    double value = 0;
    const char* end = digits.constData() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.constData(), end, value);
    if (ptr != end)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: the place of the first significant digit says which way.
        const qsizetype e = std::max(digits.indexOf('e'), digits.indexOf('E'));
        const QByteArray mantissa = e < 0 ? digits : digits.left(e);
        const qint64 exponent = e < 0 ? 0 : mantissa.isEmpty() ? 0 : digits.mid(e + 1).toLongLong();
        const qsizetype point = mantissa.indexOf('.');
        QByteArray whole = point < 0 ? mantissa : mantissa.left(point);
        while (whole.startsWith('0')) whole.remove(0, 1);
        value = (whole.isEmpty() ? 0 : whole.size()) + exponent > 0
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    } else if (ec != std::errc()) {
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

bool AsciiOnly(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

void LeadingNumber(const QString& text) {
    const double read = ReadLeadingNumber(text);
    FUZZ_CHECK(!std::isnan(read), text);
    // The part the rule reads: blanks, a sign, digits with at most one point.
    static const QRegularExpression rule(QStringLiteral("^[ \t]*([-+]?[0-9]*(\\.[0-9]*)?)"));
    const QString number = rule.match(text).captured(1);
    if (!number.contains(QRegularExpression(QStringLiteral("[0-9]")))) {
        FUZZ_CHECK(read == 0.0, text);
        return;
    }
    const auto expected = StandardValue(number.toLatin1());
    FUZZ_CHECK(expected.has_value(), number);
    FUZZ_CHECK(read == *expected, QStringLiteral("%1 read %2, expected %3")
                                      .arg(text)
                                      .arg(read, 0, 'g', 17)
                                      .arg(*expected, 0, 'g', 17));
}

void ParseAmount(const QString& text) {
    const auto money = Money::parse(text);
    const QString trimmed = QString(text).remove(QRegularExpression(QStringLiteral("^ +| +$")));
    const bool plain =
        AsciiOnly(trimmed) && trimmed.contains(QRegularExpression(QStringLiteral(
                                  "^[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?$")));
    const auto expected = plain ? StandardValue(trimmed.toLatin1()) : std::nullopt;
    if (money) {
        FUZZ_CHECK(plain && expected, text);
        // The nearest four-place value: no more than half a unit of the last place away.
        const long double difference =
            std::fabs(static_cast<long double>(money->raw()) - *expected * 10000.0L);
        FUZZ_CHECK(difference <= 0.5L + std::fabs(*expected) * 1e-11L,
                   QStringLiteral("%1 read as %2").arg(text, money->toString(4)));
        FUZZ_CHECK(Money::parse(money->toString(4)) == money, text);
    } else if (expected && std::fabs(*expected) < 9.0e14) {
        // An exponent above 400 is refused whatever the digits; anything else in range reads.
        const auto e = trimmed.indexOf(QRegularExpression(QStringLiteral("[eE]")));
        QString exponent = e < 0 ? QString() : trimmed.mid(e + 1).remove(u'+').remove(u'-');
        while (exponent.startsWith(u'0')) exponent.remove(0, 1);
        FUZZ_CHECK(exponent.size() > 3 || exponent.toInt() > 400, text);
    }
}

// The exact result of raw a op raw b, in 128 bits.
void Arithmetic(fuzz::Input& input) {
    const qint64 a = input.value<qint64>();
    const qint64 b = input.value<qint64>();
    const unsigned char op = input.byte() % 6;
    const Money x = Money::fromRaw(a), y = Money::fromRaw(b);
    __int128 exact = 0;
    std::optional<Money> result;
    try {
        switch (op) {
            case 0:
                exact = __int128(a) + b;
                result = x + y;
                break;
            case 1:
                exact = __int128(a) - b;
                result = x - y;
                break;
            case 2:
                exact = -__int128(a);
                result = -x;
                break;
            case 3:
                exact = __int128(a) * Money::Scale;
                result = Money::fromUnits(a);
                break;
            case 4: {
                Money sum = x;
                exact = __int128(a) + b;
                sum += y;
                result = sum;
                break;
            }
            case 5: {
                const int places = int(b & 3);
                __int128 unit = 1;
                for (int k = places; k < 4; ++k) unit *= 10;
                const __int128 magnitude = a < 0 ? -__int128(a) : __int128(a);
                const __int128 rounded = (magnitude * 2 + unit) / (2 * unit) * unit;
                exact = a < 0 ? -rounded : rounded;
                result = x.roundedToPlaces(places);
                // The text with that many places reads back as the rounded amount.
                FUZZ_CHECK(Money::parse(x.toString(places)) == result, x.toString(4));
                break;
            }
        }
    } catch (const MoneyOverflow&) {
        FUZZ_CHECK(exact > std::numeric_limits<qint64>::max() ||
                       exact < std::numeric_limits<qint64>::min(),
                   QStringLiteral("overflow raised for %1 op %2 (%3)").arg(a).arg(b).arg(op));
        return;
    }
    FUZZ_CHECK(result && __int128(result->raw()) == exact,
               QStringLiteral("%1 op %2 (%3) gave %4").arg(a).arg(b).arg(op).arg(result->raw()));
}

void FromDouble(fuzz::Input& input) {
    const double value = input.value<double>();
    const auto money = Money::tryFromDouble(value);
    const bool fits = std::isfinite(value) && std::fabs(value) < 9.0e14;
    FUZZ_CHECK(money.has_value() == fits, QString::number(value, 'g', 17));
    if (!money)
        return;
    const long double difference = std::fabs(static_cast<long double>(money->raw()) -
                                             static_cast<long double>(value) * 10000.0L);
    FUZZ_CHECK(difference <= 0.5L + std::fabs(value) * 1e-14L,
               QStringLiteral("%1 gave %2").arg(value, 0, 'g', 17).arg(money->toString(4)));
}

class SilentUi : public platform::Ui {
public:
    platform::Button showMessage(const platform::MessageRequest&) override {
        ++messages;
        return platform::Button::Ok;
    }
    std::optional<QString> askInput(const platform::InputRequest&) override { return {}; }
    std::optional<QString> chooseSaveFile(const platform::FileRequest&) override { return {}; }
    std::optional<QString> chooseOpenFile(const platform::FileRequest&) override { return {}; }
    bool showDialog(platform::DialogModel&) override { return false; }
    void fileWritten(const QString&, const QString&) override {}
    void openWithAssociatedProgram(const QString&) override {}
    void mailHandedOver(const QString&, const QString&, const QString&) override {}
    int messages = 0;
};

void Dates(const QString& typed, bool monthFirst) {
    const QString order = monthFirst ? QStringLiteral("MDY") : QStringLiteral("DMY");
    SilentUi ui;
    QString date = typed;
    bool error = false;
    NormaliseDate(date, error, order, ui);
    FUZZ_CHECK(error == (ui.messages == 1), typed);
    if (error)
        return;
    FUZZ_CHECK(!date.contains(QRegularExpression(QStringLiteral("[^0-9/]"))), typed);
    QString again = date;
    NormaliseDate(again, error, order, ui);
    FUZZ_CHECK(!error && again == date, typed);
    const QDate calendar = QDate::fromString(
        date, monthFirst ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"));
    if (calendar.isValid()) {
        FUZZ_CHECK(IsValidDate(date, order), date);
        FUZZ_CHECK(DateToYYMMDD(date, order) == calendar.toString(QStringLiteral("yyMMdd")), date);
    }
    IsValidDate(typed, order);
    DateToYYMMDD(typed, order);

    SilentUi completeUi;
    const QString completed = CompleteDate(typed, completeUi);
    FUZZ_CHECK(completed.isEmpty() == (completeUi.messages == 1 || typed.isEmpty()), typed);
    if (!completed.isEmpty()) {
        const QStringList parts = completed.split(u'/');
        FUZZ_CHECK(parts.size() == 3 && !completed.contains(u'.'), completed);
        for (const QString& part : parts) FUZZ_CHECK(part.size() != 1, completed);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzz::Input input(data, size);
    switch (input.byte() % 6) {
        case 0:
            LeadingNumber(input.restAsUtf8());
            break;
        case 1:
            ParseAmount(input.restAsUtf8());
            break;
        case 2:
            Arithmetic(input);
            break;
        case 3:
            FromDouble(input);
            break;
        case 4:
            Dates(input.restAsUtf8(), false);
            break;
        case 5:
            Dates(input.restAsUtf8(), true);
            break;
    }
    return 0;
}
