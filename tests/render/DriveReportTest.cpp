/*
 * Checks how a DriveReport adds up points won and points possible, and how it words its caption
 * and styles its rows.
 */
#include "render/DriveReport.h"

#include <gtest/gtest.h>

TEST(DriveReportTest, TheScoreStopsAtZeroAndTheCaptionCountsWholePoints)
{
    DriveReport report;
    report.Add("", -3.0f, 0.0f);
    report.Add("", 1.0f, 2.5f);
    // The loss of 3 is stopped at 0 when it is added, so the next point gives 1 and not -2.
    EXPECT_EQ(report.GetScore(), 1.0);
    EXPECT_EQ(report.GetCaption(), "Drive Report: 1 out of 2");
    report.Reset();
    EXPECT_EQ(report.GetCaption(), "Drive Report: 0 out of 0");
    EXPECT_EQ(report.GetRows(), "");
}

TEST(DriveReportTest, EveryCellIsInTenPointType)
{
    DriveReport report;
    int told = 0;
    report.SetListener([&told](const DriveReport&) { ++told; });
    report.Add("<tr><td>07:05</td><td></td><td>Start driving</td></tr>", 0.0f, 0.0f);
    EXPECT_EQ(report.GetRows(), "<tr><td style=\"font-size:10pt;\">07:05</td><td style=\"font-size:10pt;\"></td>"
                                "<td style=\"font-size:10pt;\">Start driving</td></tr>");
    EXPECT_EQ(report.GetPage().rfind("<html><body style=\"font-family:arial;font-size:10pt;\">", 0), 0u);
    // One Add tells the listener once, though three cells were restyled.
    EXPECT_EQ(told, 1);
}
