/*
 * Parses the command-line options of the batch statements and invoices commands, turns a period
 * into the answer for a date dialog, and runs the batch session. ParseOptions reads the shared
 * options and hands every other argument to the command's own lambda. That lambda returns nothing
 * when it took the argument, an empty text when its value is missing, or an error message.
 * BatchSession::start builds the password keeper, company file, commands and register in that
 * order. The destructor detaches the register from the recording state before releasing those
 * objects, and RunStatus turns what the batch UI recorded into a status.
 */
#include "app/batchcommand.h"

#include "app/commandlineapp.h"
#include "commands/maincommands.h"
#include "connection/companyfile.h"
#include "connection/password.h"
#include "loaders/cards.h"
#include "loaders/customlists.h"
#include "platform/batchui.h"
#include "platform/clock.h"
#include "platform/credentialstore.h"
#include "platform/progress.h"
#include "platform/sqlregister.h"
#include "shell/outputfiles.h"
#include "shell/runfailure.h"
#include "shell/startup.h"
#include "statements/periodtexts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace qm::app {

// These usage lines are printed by RefuseCommandLine after the shared prefix with the data folder
// and now options.
const char kStatementsUsage[] =
    "statements (--group NAME | --all-groups) --period YYYY-MM|FROM-TO [--format 1..5]\n"
    "             (--pdf FILE | --xlsx FILE | --out DIR | --printer NAME) [--email] [--replace]";
const char kInvoicesUsage[] =
    "invoices --group NAME --period YYYY-MM|FROM-TO [--customers all|\"NAME;NAME\"] --out DIR\n"
    "             [--listing summary|detail] [--listing-file FILE] [--send] [--replace]";

namespace {

// The options both commands share, and the loop that reads them; `own` takes the rest.
template <typename Own>
std::optional<QString> ParseOptions(const CommandLine& line, BatchOptions& o, Own&& own) {
    // Starts from the folder and time the command line already holds, so only an explicit
    // --data-folder or --now replaces them.
    o.dataFolder = line.dataFolder;
    o.now = line.now;
    const QStringList& args = line.arguments;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString missing;
        // value takes the next argument as the option's value and moves i past it. It refuses,
        // setting missing, when no argument is left or the next one starts with "--". So "--group
        // --period" reports that --group needs a value, and no value can begin with two dashes.
        auto value = [&](QString& target) -> bool {
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) {
                missing = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            target = args[++i];
            return true;
        };
        if (a == QLatin1String("--data-folder")) {
            if (!value(o.dataFolder))
                return missing;
            // The folder is made absolute against the current directory at parse time.
            o.dataFolder = QFileInfo(o.dataFolder).absoluteFilePath();
        } else if (a == QLatin1String("--now")) {
            QString text;
            if (!value(text))
                return missing;
            const QDateTime moment =
                QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!moment.isValid())
                return QStringLiteral("--now needs \"YYYY-MM-DD HH:MM:SS\", not \"%1\"").arg(text);
            o.now = moment;
        } else if (a == QLatin1String("--group")) {
            if (!value(o.group))
                return missing;
        } else if (a == QLatin1String("--period")) {
            if (!value(o.period))
                return missing;
        } else if (a == QLatin1String("--replace")) {
            o.replace = true;
        } else {
            // An option the shared loop does not know goes to own. An empty error means own's
            // value call failed, so the message left in missing is returned instead.
            const std::optional<QString> error = own(a, value, missing);
            if (error)
                return error->isEmpty() ? missing : *error;
        }
    }
    // These checks run after the loop, so the period may appear anywhere on the line. The month
    // form must also name a real month: a month part of 13 matches the pattern but fails the date
    // check. The two-date form is only checked for shape here and is read in the company's order
    // by ResolvePeriod.
    if (o.period.isEmpty())
        return QStringLiteral("--period is needed");
    static const QRegularExpression month(QStringLiteral("^\\d{4}-\\d{2}$"));
    static const QRegularExpression range(
        QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}-\\d{1,2}/\\d{1,2}/\\d{4}$"));
    const bool isMonth = month.match(o.period).hasMatch();
    if ((!isMonth && !range.match(o.period).hasMatch()) ||
        (isMonth &&
         !QDate::fromString(o.period + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"))
              .isValid()))
        return QStringLiteral("--period takes YYYY-MM or two dates FROM-TO, not \"%1\"")
            .arg(o.period);
    return std::nullopt;
}

QString Unknown(const QString& a) {
    return QStringLiteral("unknown option or argument \"%1\"").arg(a);
}

}  // namespace

std::optional<QString> ParseStatementOptions(const CommandLine& line, BatchOptions& o) {
    // Returns nothing when it took the argument. Any argument it does not know is refused as
    // unknown.
    auto own = [&o](const QString& a, auto& value, QString&) -> std::optional<QString> {
        QString text;
        if (a == QLatin1String("--all-groups")) {
            o.allGroups = true;
        } else if (a == QLatin1String("--format")) {
            if (!value(text))
                return QString();
            bool ok = false;
            o.format = text.toInt(&ok);
            if (!ok || o.format < 1 || o.format > 5)
                return QStringLiteral("--format takes 1 to 5, not \"%1\"").arg(text);
        } else if (a == QLatin1String("--pdf")) {
            if (!value(o.pdf))
                return QString();
        } else if (a == QLatin1String("--xlsx")) {
            if (!value(o.xlsx))
                return QString();
        } else if (a == QLatin1String("--out")) {
            if (!value(o.outDir))
                return QString();
        } else if (a == QLatin1String("--printer")) {
            if (!value(o.printer))
                return QString();
        } else if (a == QLatin1String("--email")) {
            o.email = true;
        } else {
            return Unknown(a);
        }
        return std::nullopt;
    };
    if (auto error = ParseOptions(line, o, own))
        return error;
    // Exactly one of --group and --all-groups is required; the two sides are equal when both are
    // given or neither is.
    if (o.group.isEmpty() == !o.allGroups)
        return QStringLiteral("give either --group NAME or --all-groups");
    // Counts the output targets given; only exactly one is accepted.
    const int outputs = int(!o.pdf.isEmpty()) + int(!o.xlsx.isEmpty()) + int(!o.outDir.isEmpty()) +
                        int(!o.printer.isEmpty());
    if (outputs != 1)
        return QStringLiteral("give one of --pdf FILE, --xlsx FILE, --out DIR or --printer NAME");
    if (o.allGroups && o.outDir.isEmpty())
        return QStringLiteral("--all-groups writes one file per group: it needs --out DIR");
    if (o.email && !o.printer.isEmpty())
        return QStringLiteral(
            "--email sends the statement's file: it needs --pdf, --xlsx or --out");
    return std::nullopt;
}

std::optional<QString> ParseInvoiceOptions(const CommandLine& line, BatchOptions& o) {
    // The invoice options; --listing accepts only the words summary or detail.
    auto own = [&o](const QString& a, auto& value, QString&) -> std::optional<QString> {
        if (a == QLatin1String("--customers")) {
            if (!value(o.customers))
                return QString();
        } else if (a == QLatin1String("--out")) {
            if (!value(o.outDir))
                return QString();
        } else if (a == QLatin1String("--listing")) {
            if (!value(o.listing))
                return QString();
            if (o.listing != QLatin1String("summary") && o.listing != QLatin1String("detail"))
                return QStringLiteral("--listing takes summary or detail, not \"%1\"")
                    .arg(o.listing);
        } else if (a == QLatin1String("--listing-file")) {
            if (!value(o.listingFile))
                return QString();
        } else if (a == QLatin1String("--send")) {
            o.send = true;
        } else {
            return Unknown(a);
        }
        return std::nullopt;
    };
    if (auto error = ParseOptions(line, o, own))
        return error;
    // Invoices always need one group and an output folder.
    if (o.group.isEmpty())
        return QStringLiteral("--group NAME is needed");
    if (o.outDir.isEmpty())
        return QStringLiteral("--out DIR is needed: the folder of the XML document");
    return std::nullopt;
}

// Writes the error and the usage line for the command to standard error, then returns
// kBadCommandLine.
int RefuseCommandLine(const QString& error, const char* usage) {
    QTextStream err(stderr);
    err << "quillmere: " << error << "\n"
        << "usage: quillmere [--data-folder DIR] [--now \"YYYY-MM-DD HH:MM:SS\"] " << usage << "\n";
    return kBadCommandLine;
}

// A seven-character period is a whole month, from its first to its last day. Any other text is
// split at '-' into two dates read in the company's order, with one or two digit day and month. On
// success it fills out with the dialog window, its answer and the name text.
std::optional<QString> ResolvePeriod(const QString& period, AppState& state, PeriodAnswer& out) {
    Settings& s = state.settings;
    const bool monthFirst = state.DateOrder == QLatin1String("MDY");
    const QString dateFormat = monthFirst ? QStringLiteral("M/d/yyyy") : QStringLiteral("d/M/yyyy");
    const QString shownFormat =
        monthFirst ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy");
    QDate from, to;
    bool wholeMonth = false;
    if (period.size() == 7) {
        from = QDate::fromString(period + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (!from.isValid())
            return QStringLiteral("--period: \"%1\" is not a month").arg(period);
        // The first of the next month minus one day, so February's length follows leap years.
        to = from.addMonths(1).addDays(-1);
        wholeMonth = true;
        out.nameText = period;
    } else {
        const QStringList parts = period.split(QLatin1Char('-'));
        from = QDate::fromString(parts.value(0), dateFormat);
        to = QDate::fromString(parts.value(1), dateFormat);
        if (!from.isValid() || !to.isValid())
            return QStringLiteral("--period: \"%1\" is not two dates in the company's order (%2)")
                .arg(period, shownFormat.toLower());
        if (to < from)
            return QStringLiteral("--period: the period ends before it starts");
        out.nameText = from.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
                       to.toString(QStringLiteral("yyyy-MM-dd"));
    }
    // A FirstMonth outside 1 to 12 counts as 4. With 4, the year ends in month 3: month 5 ends in
    // the next year, while month 2 ends in its own year. A first month of 1 ends the year in
    // December of the same year.
    if (wholeMonth && !s.DateFromKeys) {
        // The month dialog: the financial year holding the month, and the month itself.
        const int first = s.FirstMonth >= 1 && s.FirstMonth <= 12 ? s.FirstMonth : 4;
        const int endMonth = first == 1 ? 12 : first - 1;
        const int endYear = first != 1 && from.month() >= first ? from.year() + 1 : from.year();
        // LongMonthName is indexed by month number, and the month's name fills both of the
        // answer's last two fields.
        const QString monthName = state.LongMonthName[size_t(from.month())];
        out.window = QStringLiteral("DateRangeMth");
        out.answer = QStringLiteral("Year ending %1 %2; %3; %3")
                         .arg(state.LongMonthName[size_t(endMonth)])
                         .arg(endYear)
                         .arg(monthName);
        return std::nullopt;
    }
    // Two dates go to the Date Range dialog for this run.
    s.DateFromKeys = true;
    // This path is also taken for a whole month when DateFromKeys was already set, so that month
    // is answered as two dates in the two-digit shown format.
    out.window = QStringLiteral("DateRange");
    out.answer = from.toString(shownFormat) + u' ' + to.toString(shownFormat);
    return std::nullopt;
}

// Trims the text and replaces every character that cannot stand in a file name, and every dot,
// with an underscore; " A.B " becomes "A_B". An empty result becomes a single underscore, so a
// name part is never empty.
QString FileNamePart(const QString& text) {
    QString part = text.trimmed();
    for (QChar& c : part)
        if (CannotStandInFileName(c) || c == u'.')
            c = u'_';
    return part.isEmpty() ? QStringLiteral("_") : part;
}

// The batch UI sends each of its lines through report, so they carry the current context. A --now
// time fixes the clock; otherwise the system clock is used.
BatchSession::BatchSession(const BatchOptions& options) : m_options(options), m_err(stderr) {
    CommandLineApplication();
    m_ui = std::make_unique<platform::BatchUi>([this](const QString& line) { report(line); });
    if (options.now)
        m_clock = std::make_unique<platform::FixedClock>(*options.now);
    else
        m_clock = std::make_unique<platform::SystemClock>();
}

// The recording state's register pointer is cleared before the register is released, so the state
// never points at a freed register. The commands are released before the company file they were
// built on.
BatchSession::~BatchSession() {
    m_state.Recording.Register = nullptr;
    m_commands.reset();
    m_file.reset();
    m_passwords.reset();
    m_register.reset();
}

// Every line is prefixed with the program name and, when set, the current context, and is flushed
// at once.
void BatchSession::report(const QString& line) {
    m_err << "quillmere: ";
    if (!m_context.isEmpty())
        m_err << m_context << ": ";
    m_err << line << "\n";
    m_err.flush();
}

// Runs startup first, which fills the state and its data folder. The password keeper, company
// file, commands and register follow, each built on what came before. Returns false after
// reporting when no connection was made or the register cannot be opened.
bool BatchSession::start() {
    RunStartup(m_state, *m_ui, SystemStartupEnvironment(m_options.dataFolder));

    // The company file password of a run nobody watches comes from the environment only and is
    // kept in memory.
    m_store = std::make_unique<platform::MemoryCredentialStore>();
    m_passwords = std::make_unique<PasswordKeeper>(m_state, *m_store, *m_ui);
    // The environment password is written under the keeper's key before LoadPassword, so the load
    // finds it. The write's error text is not used.
    const QString password = qEnvironmentVariable("QUILLMERE_ODBC_PASSWORD");
    if (!password.isEmpty()) {
        QString ignored;
        m_store->write(m_passwords->key(), password, &ignored);
    }
    m_passwords->LoadPassword();

    m_file = std::make_unique<CompanyFile>(m_state, *m_ui);
    m_commands = std::make_unique<MainCommands>(m_state, *m_file, *m_ui, m_passwords.get());
    m_commands->load();
    if (m_commands->endRequested() || !m_state.Connected) {
        report(QStringLiteral("not connected to the company file"));
        return false;
    }

    m_register = std::make_unique<platform::SqlRegister>(
        platform::SqlRegister::PathIn(m_state.DataFolder), *m_clock);
    QString error;
    if (!m_register->open(&error)) {
        report(QStringLiteral("the register cannot be opened: ") + error);
        return false;
    }
    // The register is attached to the recording state only after it has opened.
    m_state.Recording.Register = m_register.get();
    return true;
}

// Loads the custom lists, and the cards if they are not loaded yet, inside WithRunFailureShown; it
// returns nothing when that reports a failure. It then collects each distinct non-empty group of a
// card whose business type equals the head-office text, ignoring case, and sorts the list.
std::optional<QStringList> BatchSession::GroupsWithHeadOffice() {
    QStringList groups;
    platform::SilentProgress progress;
    const bool read = WithRunFailureShown(*m_ui, [&] {
        LoadCustomLists(*m_file, QString(), m_state.tables.CustomLists,
                        m_state.tables.CustomListsLoaded);
        if (!m_state.tables.CardsLoaded)
            LoadCards(m_state, *m_file, progress);
    });
    if (!read)
        return std::nullopt;
    const QString headOffice = m_state.settings.HeadOfficeText.toUpper();
    const CardTable& cards = m_state.tables.Cards;
    // Card positions run from 1 to the count.
    for (qint32 position = 1; position <= cards.count(); ++position) {
        const QString group = CardGroup(m_state, position);
        if (!group.isEmpty() && CardBusinessType(m_state, position).toUpper() == headOffice &&
            !groups.contains(group))
            groups << group;
    }
    SortTexts(groups, 0, int(groups.size()));
    return groups;
}

// Any stop message or unanswered question gives kStopped, unless nothing went unanswered and every
// stop has a nothing-to-do title, which gives kNothingToDo. Otherwise a printed run is done, and a
// file run is done only when a file of one of the given kinds was written.
int BatchSession::RunStatus(const QStringList& kinds, bool printed) {
    static const QStringList nothingToDo = {QStringLiteral("No entries found"),
                                            QStringLiteral("No Customers found"),
                                            QStringLiteral("No data to print")};
    const auto& stops = m_ui->stops();
    if (!stops.empty() || m_ui->unanswered()) {
        const bool nothing =
            !m_ui->unanswered() && std::all_of(stops.begin(), stops.end(), [](const auto& m) {
                return nothingToDo.contains(m.title);
            });
        return nothing ? kNothingToDo : kStopped;
    }
    if (printed)
        return kDone;
    for (const auto& [kind, path] : m_ui->files())
        if (kinds.contains(kind))
            return kDone;
    // Reached when no file of a wanted kind was written and nothing stopped the run.
    report(QStringLiteral("the run ended without writing its file"));
    return kStopped;
}

// Allows the write with --replace or when no file exists at the path. Otherwise it reports that
// the file is kept and refuses.
bool MayWrite(BatchSession& session, const QString& path, bool replace) {
    if (replace || !QFileInfo::exists(path))
        return true;
    session.report(QStringLiteral("%1 exists and is kept (--replace writes over it)").arg(path));
    return false;
}

}  // namespace qm::app
