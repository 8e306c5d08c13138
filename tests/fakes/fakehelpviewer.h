#pragma once

#include "platform/helpviewer.h"

#include <QString>
#include <vector>

namespace qm::testing {

// Records the help contexts the code under test opens; fails with `failure` when it is set.
class FakeHelpViewer : public platform::HelpViewer {
public:
    std::vector<int> shown;
    QString failure;

    bool showTopic(int context, QString* error) override {
        shown.push_back(context);
        if (failure.isEmpty())
            return true;
        if (error)
            *error = failure;
        return false;
    }
};

}  // namespace qm::testing
