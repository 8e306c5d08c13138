#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace qm {

// What the sample company file generator writes.
struct SampleCompanyOptions {
    // Number of shop cards. 0 gives the small sample (the hand-written shops only);
    // SampleLargeShopCount gives the benchmark file.
    int shopCount = 0;
    // The day the sample is written "as of": sales run up to it and cover the six
    // months before it. An invalid date means the current date.
    QDate today;
    // Replace an existing file at the target path.
    bool force = false;
};

inline constexpr int SampleLargeShopCount = 20000;
inline constexpr int SampleMaxShopCount = 100000;

// Rows written per table, in the order the tables were written.
using SampleCompanyCounts = QList<QPair<QString, qint64>>;

// Reads a --size value: "small", "large" or a number of shop cards. Returns false with an
// error text when the value is none of these or the number is out of range.
bool ParseSampleSize(const QString& text, int& shopCount, QString* error);

// The number of hand-written shop cards, the smallest shop count a file can have.
int SampleSmallShopCount();

// Writes a complete SQLite company file at `path`. The file is built under a temporary
// name in the same folder and renamed into place only when complete, so a failure never
// leaves a partial file behind. An existing file is kept (and false returned) unless
// options.force is set. The content depends only on the options: the same options give
// the same data. On failure returns false and sets *error.
bool WriteSampleCompany(const QString& path, const SampleCompanyOptions& options, QString* error,
                        SampleCompanyCounts* counts = nullptr);

}  // namespace qm
