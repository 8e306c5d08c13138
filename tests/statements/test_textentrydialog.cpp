/*
 * Checks that TextEntryDialog shows the BottomText and BottomTextJustify stored in Settings, and
 * writes edits back to those Settings only when it is accepted. Scripted answers through
 * applyAnswer either set the alignment and text or accept or reject the dialog without changing
 * anything.
 */
#include "statements/textentrydialog.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using platform::DialogOutcome;

TEST(TextEntryDialog, ShowsTheStoredTextAndAlignment) {
    struct Case {
        const char* justify;
        bool centre;
    };
    // Only the exact, case-sensitive value "Centre" turns centring on; both empty and lowercase
    // "centre" read as not centred.
    for (const Case c :
         {Case{"Centre", true}, Case{"Left", false}, Case{"", false}, Case{"centre", false}}) {
        Settings s;
        s.BottomText = QStringLiteral("Please pay by the 20th");
        s.BottomTextJustify = QString::fromLatin1(c.justify);
        TextEntryDialog dialog(s);
        EXPECT_EQ(dialog.text(), s.BottomText);
        EXPECT_EQ(dialog.centre(), c.centre) << c.justify;
    }
}

TEST(TextEntryDialog, OkStoresAndCancelLeaves) {
    Settings s;
    s.BottomText = QStringLiteral("old");
    s.BottomTextJustify = QStringLiteral("Centre");
    {
        TextEntryDialog dialog(s);
        dialog.setText(QStringLiteral("new text"));
        dialog.setCentre(false);
        // cancel drops the edits made through setText and setCentre, so the Settings keep their
        // old values.
        dialog.cancel();
        EXPECT_FALSE(dialog.accepted());
        EXPECT_EQ(s.BottomText, QStringLiteral("old"));
        EXPECT_EQ(s.BottomTextJustify, QStringLiteral("Centre"));
    }
    {
        TextEntryDialog dialog(s);
        dialog.setText(QStringLiteral("new text"));
        dialog.setCentre(false);
        // ok writes the edits back, and a centre of false is stored as "Left".
        dialog.ok();
        EXPECT_TRUE(dialog.accepted());
        EXPECT_EQ(s.BottomText, QStringLiteral("new text"));
        EXPECT_EQ(s.BottomTextJustify, QStringLiteral("Left"));
    }
}

TEST(TextEntryDialog, ScriptedAnswers) {
    struct Case {
        const char* answer;
        DialogOutcome outcome;
        const char* text;
        const char* justify;
    };
    // A leading "Left" or "Centre" before ';' sets the alignment, and the text after it becomes
    // the text, with leading spaces removed. Any other text before ';' is kept whole as the text,
    // and the alignment stays as it was. "OK" accepts without changes and "Cancel" rejects.
    const Case cases[] = {
        {"Thank you; pay within 7 days", DialogOutcome::Accepted, "Thank you; pay within 7 days",
         "Centre"},
        {"Left; Thank you", DialogOutcome::Accepted, "Thank you", "Left"},
        {"Centre;Thank you", DialogOutcome::Accepted, "Thank you", "Centre"},
        {"OK", DialogOutcome::Accepted, "old", "Centre"},
        {"Cancel", DialogOutcome::Rejected, "old", "Centre"},
    };
    for (const Case& c : cases) {
        // Each case gets fresh Settings so its result does not carry into the next case.
        Settings s;
        s.BottomText = QStringLiteral("old");
        s.BottomTextJustify = QStringLiteral("Centre");
        TextEntryDialog dialog(s);
        EXPECT_EQ(dialog.applyAnswer(QString::fromUtf8(c.answer), nullptr), c.outcome) << c.answer;
        EXPECT_EQ(s.BottomText, QString::fromUtf8(c.text)) << c.answer;
        EXPECT_EQ(s.BottomTextJustify, QString::fromUtf8(c.justify)) << c.answer;
    }
}

}  // namespace
}  // namespace qm
