// The progress throttle: every value reaches the window, pending events at most once per
// interval, and at once after a new caption.
#include "loadertestsupport.h"

#include "loaders/progressthrottle.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::testing;

TEST(ProgressThrottle, ValuesPassEveryTimeEventsOncePerInterval) {
    RecordingProgress window;
    qint64 now = 1000;
    ProgressThrottle throttle(window, [&now] { return now; });

    throttle.setCaption(QStringLiteral("Reading Cards ..."));
    throttle.setMaximum(500);
    throttle.show();
    EXPECT_TRUE(throttle.isShown());

    // Time as seen at each row: the first row always lets events through, then only once
    // 50 ms have passed since the last time they were let through.
    const struct {
        qint64 at;
        int eventsSoFar;
    } steps[] = {{1000, 1}, {1001, 1}, {1049, 1}, {1050, 2}, {1050, 2},
                 {1099, 2}, {1100, 3}, {5000, 4}, {5001, 4}};
    int row = 0;
    for (const auto& step : steps) {
        now = step.at;
        throttle.setValue(++row);
        throttle.processEvents();
        EXPECT_EQ(window.value, row);
        EXPECT_EQ(window.events, step.eventsSoFar) << "at " << step.at;
    }
    EXPECT_EQ(window.values, row);
    EXPECT_EQ(window.captions, QStringList{QStringLiteral("Reading Cards ...")});
    EXPECT_EQ(window.maximum, 500);
    throttle.close();
    EXPECT_FALSE(window.shown);
}

TEST(ProgressThrottle, DefaultClockIsMonotonicAndLetsTheFirstCallThrough) {
    RecordingProgress window;
    ProgressThrottle throttle(window);
    for (int i = 0; i < 1000; ++i) throttle.processEvents();
    EXPECT_GE(window.events, 1);
    EXPECT_LT(window.events, 1000);
}

TEST(ProgressThrottle, ANewCaptionIsShownAtTheNextCallWithoutWaiting) {
    RecordingProgress window;
    qint64 now = 0;
    ProgressThrottle throttle(
        window, [&now] { return now; }, 100);
    throttle.setCaption(QStringLiteral("Reading Cards ..."));
    throttle.processEvents();  // 0 ms: through
    now = 10;
    throttle.processEvents();  // within the interval: held back
    EXPECT_EQ(window.events, 1);
    throttle.setCaption(QStringLiteral("Reading Addresses ..."));
    throttle.processEvents();  // 10 ms, but a new step: through
    EXPECT_EQ(window.events, 2);
    now = 109;
    throttle.processEvents();  // 99 ms after the caption: held back
    EXPECT_EQ(window.events, 2);
    now = 110;
    throttle.processEvents();
    EXPECT_EQ(window.events, 3);
}
