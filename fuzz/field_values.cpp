// Fuzzes the conversions of a fetched value (text, integer, double, money, date or NULL, as a
// driver hands them over) and the loaders' field reads built on them.
// Invariants: a conversion never fails except money that cannot hold the value (which raises
// MoneyOverflow); each kind converts to the value it holds; text that reads as an amount
// converts to that amount; a field read gives a value inside its documented range or raises
// DataProblem naming the column, never anything else.

#include "connection/recordset.h"
#include "fuzzcheck.h"
#include "loaders/fieldreads.h"
#include "shell/errors.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace qm;

namespace {

// Picks the kind from one byte modulo six: 0 NULL, 1 integer, 2 double, 3 money from a raw count,
// 4 date from a Julian day, 5 text from every remaining byte. Numbers take their bytes in memory
// order, and a short input fills the missing bytes with zeros.
FieldValue MakeValue(fuzz::Input& input) {
    switch (input.byte() % 6) {
        case 0:
            return FieldValue();
        case 1:
            return FieldValue::integer(input.value<qint64>());
        case 2:
            return FieldValue::real(input.value<double>());
        case 3:
            return FieldValue::money(Money::fromRaw(input.value<qint64>()));
        case 4:
            return FieldValue::date(QDate::fromJulianDay(input.value<qint32>()));
        default:
            return FieldValue::text(input.restAsUtf8());
    }
}

// Units of ten-thousandths rounded to whole units, halves away from zero.
qint64 WholeUnits(qint64 raw) {
    // Widening to 128 bits lets the magnitude of the most negative qint64 be taken without
    // overflow. At ten thousand to the unit, as the comment above gives, raw -25000 gives (25000 +
    // 5000) / 10000 = 3, so the result is -3.
    const __int128 magnitude = raw < 0 ? -__int128(raw) : __int128(raw);
    const __int128 units = (magnitude + Money::Scale / 2) / Money::Scale;
    return qint64(raw < 0 ? -units : units);
}

// Turns the MoneyOverflow that toMoney raises into an empty optional, so the checks can compare
// "did not fit" with their own fit test. Any other exception still escapes and ends the run as a
// crash.
std::optional<Money> MoneyOf(const FieldValue& value) {
    try {
        return value.toMoney();
    } catch (const MoneyOverflow&) {
        return std::nullopt;
    }
}

// Every conversion runs before any check, so each one is exercised on every kind, even where its
// result is left unchecked. The date result is checked only in the Date case.
void Conversions(const FieldValue& value, const QString& order) {
    const QString text = value.toText(order);
    const qint64 integer = value.toInteger();
    const double real = value.toDouble();
    const std::optional<Money> money = MoneyOf(value);
    value.toDate();

    switch (value.kind()) {
        case FieldValue::Kind::Null:
            FUZZ_CHECK(text.isEmpty() && integer == 0 && real == 0.0 && money == Money(), text);
            break;
        case FieldValue::Kind::Integer: {
            FUZZ_CHECK(text == QString::number(integer), text);
            FUZZ_CHECK(real == double(integer), text);
            // Integer money holds integer times Scale, so it fits exactly when the integer lies
            // between the qint64 limits divided by Scale. Outside that range the conversion must
            // raise and not wrap.
            const bool fits = integer <= std::numeric_limits<qint64>::max() / Money::Scale &&
                              integer >= std::numeric_limits<qint64>::min() / Money::Scale;
            FUZZ_CHECK(money.has_value() == fits, text);
            FUZZ_CHECK(!money || money->raw() == integer * Money::Scale, text);
            break;
        }
        case FieldValue::Kind::Double: {
            // Beyond 9e14 the money conversion must refuse. Within it, the amount may differ from
            // the double by half a ten-thousandth plus a relative slack of 1e-15.
            const bool fits = std::isfinite(real) && std::fabs(real) < 9.0e14;
            FUZZ_CHECK(money.has_value() == fits, text);
            FUZZ_CHECK(
                !money || std::fabs(money->toDouble() - real) <= 0.00005 + std::fabs(real) * 1e-15,
                text);
            // llround is only meaningful within the qint64 range, so the integer form is compared
            // with it up to 9.2e18. Beyond that, and for NaN or infinity, the integer form must be
            // 0.
            if (std::isfinite(real) && std::fabs(real) <= 9.2e18)
                FUZZ_CHECK(integer == std::llround(real), text);
            else
                FUZZ_CHECK(integer == 0, text);
            // Fifteen digits of a value at the very top of the range round beyond it.
            if (std::fabs(real) < 1.0e308)
                FUZZ_CHECK(std::fabs(text.toDouble() - real) <= std::fabs(real) * 1e-14 + 1e-300,
                           text);
            break;
        }
        case FieldValue::Kind::Money:
            FUZZ_CHECK(money.has_value(), text);
            // A money value's text must parse back to the same amount. Its integer form is the
            // whole units rounded halves away from zero, as WholeUnits computes them.
            FUZZ_CHECK(Money::parse(text) == money, text);
            FUZZ_CHECK(integer == WholeUnits(money->raw()), text);
            FUZZ_CHECK(real == money->toDouble(), text);
            break;
        case FieldValue::Kind::Date:
            // Only dates in years 1 to 9999 must round-trip through the four-digit-year pattern of
            // the chosen order. A valid date outside those years must still give some text.
            if (value.toDate().isValid() && value.toDate().year() >= 1 &&
                value.toDate().year() <= 9999)
                FUZZ_CHECK(
                    QDate::fromString(text, order == u"MDY" ? u"MM/dd/yyyy" : u"dd/MM/yyyy") ==
                        value.toDate(),
                    text);
            else
                FUZZ_CHECK(!value.toDate().isValid() || !text.isEmpty(), text);
            break;
        // Text converts as Money::parse reads it. When the parse fails, the money must be zero and
        // the integer 0, so non-amount text never raises overflow here.
        case FieldValue::Kind::Text: {
            const auto parsed = Money::parse(text);
            FUZZ_CHECK(money == parsed.value_or(Money()), text);
            FUZZ_CHECK(integer == (parsed ? WholeUnits(parsed->raw()) : 0), text);
            break;
        }
    }
}

// Wraps the value in a one-row, one-column record set and runs each field read on it. refused
// returns true when the read throws DataProblem, after checking that the message names the column;
// any other exception escapes.
void FieldReads(const FieldValue& value, const QString& order) {
    const QString column = QStringLiteral("Amount");
    RecordSet rs({column}, {{value}}, order);
    const QString owner = QStringLiteral("sale 1 of 01/01/2026");
    auto refused = [&](auto read) {
        try {
            read();
            return false;
        } catch (const DataProblem& problem) {
            FUZZ_CHECK(problem.description().contains(column), problem.description());
            return true;
        }
    };
    // A money read that succeeds must agree with Money::parse for text, and with the value's own
    // conversion for every other kind.
    refused([&] {
        const Money money = MoneyField(rs, column, owner);
        if (value.kind() != FieldValue::Kind::Text)
            FUZZ_CHECK(money == MoneyOf(value), value.toText());
        else
            FUZZ_CHECK(Money::parse(value.toText()) == money, value.toText());
    });
    refused([&] {
        const double number = NumberField(rs, column, owner);
        FUZZ_CHECK(std::isfinite(number) && std::fabs(number) <= 1.0e15, value.toText());
    });
    refused([&] {
        const double quantity = QuantityField(rs, column, owner);
        FUZZ_CHECK(std::isfinite(quantity) && std::fabs(quantity) <= MaxLineQuantity,
                   value.toText());
    });
    // An invalid sale date is accepted only for NULL or blank text. A refused read must also leave
    // DateFieldValue invalid, and an accepted valid date must equal DateFieldValue.
    const bool dateRefused = refused([&] {
        const QDate date = SaleDateField(rs, column, order, owner);
        FUZZ_CHECK(date.isValid() || value.isNull() || value.toText().trimmed().isEmpty(),
                   value.toText());
        FUZZ_CHECK(!date.isValid() || DateFieldValue(rs, column, order) == date, value.toText());
    });
    FUZZ_CHECK(!dateRefused || !DateFieldValue(rs, column, order).isValid(), value.toText());
    // These two reads have no checked result; they run so that a crash or an exception in them
    // surfaces.
    DateFieldText(rs, column, order);
    LeadingNumberField(rs, column);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzz::Input input(data, size);
    // The first byte's low bit picks month-first or day-first order, and both the conversions and
    // the field reads use that same order.
    const QString order = input.byte() & 1 ? QStringLiteral("MDY") : QStringLiteral("DMY");
    const FieldValue value = MakeValue(input);
    Conversions(value, order);
    FieldReads(value, order);
    return 0;
}
