// quillmere sample-company PATH [--size small|large|N] [--today YYYY-MM-DD] [--force]
// Writes a sample company file (SQLite, read through the SQLite ODBC driver) with a New
// Zealand supplier's customers, items and six months of sales up to --today (default: the
// program's clock, --now, or the current date), then prints the rows written per table.
#include "app/commands.h"
#include "samplecompany/samplecompany.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace qm::app {

namespace {

// The status every command returns for a bad command line; a file that cannot be written returns 1
// instead.
constexpr int UsageError = 64;

int RunSampleCompany(const CommandLine& line) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Prints the problem and then the command's usage line on standard error and yields
    // UsageError, so each refused argument below ends with a single return.
    auto usage = [&](const QString& problem) {
        err << "quillmere: sample-company: " << problem << "\n"
            << "usage: quillmere sample-company PATH [--size small|large|N] "
               "[--today YYYY-MM-DD] [--force]\n";
        return UsageError;
    };

    QString path;
    SampleCompanyOptions options;
    // The global --now supplies the default date; a --today read later in the loop overwrites it,
    // and the current date is used only when neither gave a valid one.
    if (line.now)
        options.today = line.now->date();
    const QStringList& args = line.arguments;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--size")) {
            // The pre-increment consumes the option's value, so a --size given as the last
            // argument is refused instead of being read past the end.
            if (++i >= args.size())
                return usage(QStringLiteral("--size needs a value"));
            QString error;
            if (!ParseSampleSize(args[i], options.shopCount, &error))
                return usage(error);
        } else if (a == QLatin1String("--today")) {
            if (++i >= args.size())
                return usage(QStringLiteral("--today needs a date"));
            // fromString returns an invalid date for text that does not match or names no real
            // day, so for example "2024-02-30" is refused here.
            options.today = QDate::fromString(args[i], QStringLiteral("yyyy-MM-dd"));
            if (!options.today.isValid())
                return usage(
                    QStringLiteral("--today needs a date YYYY-MM-DD, not \"%1\"").arg(args[i]));
        } else if (a == QLatin1String("--force")) {
            options.force = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (path.isEmpty()) {
            // The first argument that is not an option is the file name; any second one is refused
            // below.
            path = a;
        } else {
            return usage(QStringLiteral("only one file name may be given"));
        }
    }
    if (path.isEmpty())
        return usage(QStringLiteral("no file name given"));
    if (!options.today.isValid())
        options.today = QDate::currentDate();

    QElapsedTimer timer;
    timer.start();
    QString error;
    SampleCompanyCounts counts;
    if (!WriteSampleCompany(path, options, &error, &counts)) {
        err << "quillmere: sample-company: " << error;
        // The hint is added only when the writer's error text ends in "already exists".
        if (error.endsWith(QLatin1String("already exists")))
            err << " (--force replaces it)";
        err << "\n";
        return 1;
    }
    // The elapsed milliseconds are shown as seconds to one decimal: 1260 ms prints as "1.3 s".
    out << "Wrote " << path << " as of " << options.today.toString(QStringLiteral("yyyy-MM-dd"))
        << " in " << QString::number(double(timer.elapsed()) / 1000.0, 'f', 1) << " s:\n";
    // Each table name is padded to 24 characters and its row count right-aligned in 9, so the two
    // columns line up when the names fit.
    for (const auto& [table, rows] : counts)
        out << "  " << table.leftJustified(24) << " " << QString::number(rows).rightJustified(9)
            << "\n";
    return 0;
}

// This static object adds the command to the registry in main.cpp before main runs; the second
// line of the usage text is indented to sit under the first.
static CommandRegistration registration(
    "sample-company",
    "sample-company PATH [--size small|large|N] [--today YYYY-MM-DD] [--force]\n"
    "              write a sample company file (SQLite) for the SQLite ODBC driver",
    RunSampleCompany);

}  // namespace

}  // namespace qm::app
