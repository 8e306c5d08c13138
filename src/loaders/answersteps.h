#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// The steps of a selection dialog's scripted answer: the pieces between ";", trimmed, empty
// pieces dropped.
inline QStringList AnswerSteps(const QString& answer) {
    QStringList steps;
    for (const QString& piece : answer.split(QLatin1Char(';'))) {
        const QString step = piece.trimmed();
        if (!step.isEmpty())
            steps << step;
    }
    return steps;
}

// Whether a step is the given word or caption, letter case ignored.
inline bool IsStep(const QString& step, const QString& word) {
    return step.compare(word, Qt::CaseInsensitive) == 0;
}

}  // namespace qm
