#include "platform/recordingcanvas.h"

#include <gtest/gtest.h>

using qm::platform::RecordingCanvas;

// The recorder's positions follow the same rules as paper: tab columns of Arial's average
// width, line ends that go down by the font's height and back to the left edge, pages that
// start at the top.
TEST(RecordingCanvas, ColumnsLinesAndPages) {
    RecordingCanvas canvas;
    canvas.setFontSize(9);
    EXPECT_NEAR(canvas.tabColumnWidth(), 9 * 20 * 904.0 / 2048.0, 1e-9);
    canvas.printAt(3, QStringLiteral("01/03/25"));
    canvas.printAt(43, QStringLiteral("1,234.50"));
    EXPECT_EQ(canvas.currentX(), canvas.columnX(43) + canvas.textWidth(QStringLiteral("1,234.50")));
    canvas.endLine();
    EXPECT_EQ(canvas.currentX(), 0);
    EXPECT_EQ(canvas.currentY(), 201);  // 9 points: Arial's 2288/2048 em
    canvas.setBold(true);
    canvas.setFontSize(10);
    canvas.printAt(110, QStringLiteral("BALANCE"));
    canvas.drawBox(500, 300, 10800, 500, 0);
    canvas.newPage();
    EXPECT_EQ(canvas.currentY(), 0);
    canvas.printAt(1, QStringLiteral("next"));

    ASSERT_EQ(canvas.texts.size(), 4u);
    const auto* amount = canvas.find(QStringLiteral("1,234.50"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(canvas.columnOf(*amount), 43);
    EXPECT_EQ(amount->x, qRound(42 * 9 * 20 * 904.0 / 2048.0));
    const auto* balance = canvas.find(QStringLiteral("BALANCE"));
    EXPECT_EQ(canvas.columnOf(*balance), 110);
    EXPECT_TRUE(balance->bold);
    EXPECT_EQ(balance->fontSize, 10);
    EXPECT_EQ(balance->y, 201);
    EXPECT_EQ(canvas.textsOfPage(2), QStringList{QStringLiteral("next")});
    // A box is four lines, at least one line width thick.
    ASSERT_EQ(canvas.lines.size(), 4u);
    EXPECT_EQ(canvas.lines[0].x1, 500);
    EXPECT_EQ(canvas.lines[0].x2, 11300);
    EXPECT_EQ(canvas.lines[2].y1, 800);
    EXPECT_EQ(canvas.lines[0].thickness, 1);
    EXPECT_EQ(canvas.pageNumber(), 2);
    EXPECT_TRUE(canvas.endDocument());
    EXPECT_TRUE(canvas.endDocument());
    EXPECT_EQ(canvas.documentsEnded, 1);
}

TEST(RecordingCanvas, LandscapeSwapsThePage) {
    RecordingCanvas canvas;
    const int width = canvas.printableWidth();
    const int height = canvas.printableHeight();
    canvas.setOrientation(2);
    EXPECT_EQ(canvas.printableWidth(), height);
    EXPECT_EQ(canvas.printableHeight(), width);
    EXPECT_GT(canvas.pageWidth(), canvas.pageHeight());
}
