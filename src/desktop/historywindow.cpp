/*
 * Builds the history window in code around a table of HistoryDialog's register rows and runs it
 * modally. Fill rebuilds the whole table from model.rows() at the start and whenever either filter
 * field changes, after setFilter has narrowed the model. Each row's first cell keeps the model's
 * row number, so Open File and a double click reach the right entry after re-sorting.
 * RunHistoryWindow returns true only when Close, the default button, accepts the window.
 */
#include "desktop/historywindow.h"

#include "commands/historydialog.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qm::desktop {

namespace {

// The column headings, in the order Fill writes its cells; the last column (totals) stretches.
const QStringList kHeadings = {QStringLiteral("When"),    QStringLiteral("Run"),
                               QStringLiteral("Group"),   QStringLiteral("Period"),
                               QStringLiteral("Kind"),    QStringLiteral("Outcome"),
                               QStringLiteral("File"),    QStringLiteral("Size"),
                               QStringLiteral("SHA-256"), QStringLiteral("Totals")};

// A cell that sorts by `key` and shows `text`.
QTableWidgetItem* Cell(const QString& text, const QVariant& key = QVariant()) {
    auto* item = new QTableWidgetItem(text);
    // Cells are read-only, so a double click opens the file instead of starting an edit.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setToolTip(text);  // the whole text of a cell shown shortened
    if (key.isValid())
        item->setData(Qt::EditRole, key);
    item->setData(Qt::DisplayRole, text);
    return item;
}

void Fill(QTableWidget& table, const HistoryDialog& model) {
    // Sorting stays off while filling; otherwise each setItem could move rows while the loop still
    // writes by index.
    table.setSortingEnabled(false);
    table.clearContents();
    table.setRowCount(int(model.rows().size()));
    int row = 0;
    for (const platform::RegisterRecord& e : model.rows()) {
        QString state = HistoryDialog::FileState(e);
        // The model's "changed" state is shown in plainer words; other states pass as they are.
        if (state == QLatin1String("changed"))
            state = QStringLiteral("no longer matches");
        QString totals;
        // A statement balance, when present, fills the totals column; otherwise a non-negative
        // invoice count shows count and total, and with neither the column stays empty.
        if (!e.Balance.isEmpty())
            totals = QStringLiteral("balance ") + e.Balance;
        else if (e.InvoiceCount >= 0)
            totals = QStringLiteral("%1 invoices, %2").arg(e.InvoiceCount).arg(e.InvoiceTotal);
        auto* when = Cell(e.When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        when->setData(Qt::UserRole, row);  // the model's row, kept through sorting
        table.setItem(row, 0, when);
        table.setItem(row, 1, Cell(e.Run));
        table.setItem(row, 2, Cell(e.Group));
        table.setItem(row, 3, Cell(e.PeriodFrom + QStringLiteral(" to ") + e.PeriodTo));
        table.setItem(row, 4, Cell(e.Kind));
        table.setItem(row, 5, Cell(HistoryDialog::OutcomeText(e)));
        table.setItem(row, 6, Cell(e.Path));
        // A negative size leaves the cell empty.
        table.setItem(row, 7, Cell(e.Size >= 0 ? QString::number(e.Size) : QString()));
        // The hash shows its first 16 characters, then the file's state; with no state the cell
        // stays empty.
        table.setItem(
            row, 8,
            Cell(state.isEmpty() ? QString() : e.Sha256.left(16) + QStringLiteral("… ") + state));
        table.setItem(row, 9, Cell(totals));
        ++row;
    }
    // Turning sorting back on re-sorts by the column the user chose last, if any.
    table.setSortingEnabled(true);
    table.resizeColumnsToContents();
    // Long outcomes and paths wrap (and are shortened in the middle past that) so that the
    // file's name and state stay in view.
    const int widest = table.fontMetrics().averageCharWidth() * 40;
    for (int column = 0; column < table.columnCount() - 1; ++column)
        table.setColumnWidth(column, qMin(table.columnWidth(column), widest));
    // Row heights are fitted after the widths are capped, so wrapped text stays visible.
    table.resizeRowsToContents();
}

}  // namespace

// Every widget is parented to the window on the stack, so all of them are destroyed when the
// function returns.
bool RunHistoryWindow(HistoryDialog& model, QWidget* parent) {
    QDialog window(parent);
    window.setObjectName(QStringLiteral("History"));
    window.setWindowTitle(model.title());
    auto* layout = new QVBoxLayout(&window);

    auto* filters = new QHBoxLayout;
    auto* group = new QLineEdit(&window);
    group->setObjectName(QStringLiteral("TxtGroup"));
    group->setPlaceholderText(QStringLiteral("part of a group's name"));
    group->setClearButtonEnabled(true);
    auto* period = new QLineEdit(&window);
    period->setObjectName(QStringLiteral("TxtPeriod"));
    period->setPlaceholderText(QStringLiteral("part of a date, e.g. /02/2026"));
    period->setClearButtonEnabled(true);
    auto* groupLabel = new QLabel(QStringLiteral("&Group:"), &window);
    groupLabel->setBuddy(group);
    auto* periodLabel = new QLabel(QStringLiteral("&Period:"), &window);
    periodLabel->setBuddy(period);
    filters->addWidget(groupLabel);
    filters->addWidget(group, 2);
    filters->addSpacing(12);
    filters->addWidget(periodLabel);
    filters->addWidget(period, 1);
    layout->addLayout(filters);

    auto* table = new QTableWidget(0, int(kHeadings.size()), &window);
    table->setObjectName(QStringLiteral("TblHistory"));
    table->setHorizontalHeaderLabels(kHeadings);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTextElideMode(Qt::ElideMiddle);
    table->verticalHeader()->hide();
    // Newest first, as the register gives them, until a heading is clicked.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);

    // Help on the left, the window's own buttons on the right.
    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("&Help"), &window);
    help->setObjectName(QStringLiteral("CmdHelp"));
    // Help and Open File never take Enter, even when focused; Enter goes to the default Close
    // button, which accepts the window.
    help->setAutoDefault(false);
    auto* open = new QPushButton(QStringLiteral("&Open File"), &window);
    open->setObjectName(QStringLiteral("CmdOpen"));
    open->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("&Close"), &window);
    close->setObjectName(QStringLiteral("CmdClose"));
    close->setDefault(true);
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(open);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    Fill(*table, model);
    // Capturing by reference holds because exec() keeps every captured local alive until the
    // window closes.
    auto refilter = [&] {
        model.setFilter(group->text(), period->text());
        Fill(*table, model);
    };
    QObject::connect(group, &QLineEdit::textChanged, &window, refilter);
    QObject::connect(period, &QLineEdit::textChanged, &window, refilter);
    auto openChosen = [&] {
        const int row = table->currentRow();
        // With no chosen row, or no first cell in it, nothing happens.
        if (row < 0 || !table->item(row, 0))
            return;
        // The model row comes from the first cell's UserRole, not from the table row; after
        // sorting by Size, model row 5 may sit at table row 0.
        model.openFile(table->item(row, 0)->data(Qt::UserRole).toInt());
    };
    QObject::connect(open, &QPushButton::clicked, &window, openChosen);
    QObject::connect(table, &QTableWidget::cellDoubleClicked, &window, openChosen);
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::accept);
    QObject::connect(help, &QPushButton::clicked, &window, [&model] { model.help(); });
    window.resize(1100, 480);
    return window.exec() == QDialog::Accepted;
}

}  // namespace qm::desktop
