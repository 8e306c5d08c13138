/*
 * Drives the Company Information window end to end. The model starts with the first month at
 * April, so the window shows March as the last month. The test then picks June in the list and
 * presses OK, and the settings' first month becomes July, the month after the chosen one.
 */
#include "commands/appstate.h"
#include "commands/maincommands.h"
#include "desktop/companyinformationwindow.h"
#include "screenshots.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

using namespace qm;

TEST(CompanyInformationWindow, ChosenMonthReachesTheSettingsOnOk) {
    AppState state;
    state.company.CompanyName = QStringLiteral("Kowhai Valley Foods Ltd");
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    for (int m = 1; m <= 12; ++m)
        state.LongMonthName[size_t(m)] = QString::fromLatin1(months[m - 1]);
    state.settings.FirstMonth = 4;
    CompanyInformationDialog model(state);
    // Once the window is up: choose June and press OK.
    QTimer::singleShot(0, [] {
        // The zero-delay timer fires inside the modal loop that RunCompanyInformationWindow
        // starts, so the active modal widget is the dialog. A failed ASSERT here leaves only this
        // lambda.
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        qm::testing::SaveScreenshot(*window, QStringLiteral("company-information"));
        auto* list = window->findChild<QComboBox*>(QStringLiteral("LstLastMonth"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentText(), QStringLiteral("March"));
        list->setCurrentIndex(5);
        window->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    });
    EXPECT_TRUE(desktop::RunCompanyInformationWindow(model, nullptr));
    // Last month June, which is month 6, gives a first month of 6 + 1 = 7.
    EXPECT_EQ(state.settings.FirstMonth, 7);
}
