// The booked trips' file: a repeated send finds the first answer; a booking cut short is never
// taken for one that never began.
#include "serve/trip_ledger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/harness.h"

namespace {

// Two distinct 32-character hex trip identities; lines for one must never answer a Find for the
// other.
const std::string kTrip = "0123456789abcdef0123456789abcdef";
const std::string kOther = "fedcba9876543210fedcba9876543210";

TEST(TripLedger, WhatASendFinds) {
    TempDir dir;
    dir.Write("inv", "x");
    TripLedger ledger(dir.File("inv"));
    std::string answer, why;
    // Find answers None before Begin, Begun until Finish, then Booked with the stored answer
    // copied out.
    EXPECT_EQ(ledger.Find(kTrip, answer, why), TripLedger::Seen::None);
    ASSERT_TRUE(ledger.Begin(kTrip, why)) << why;
    EXPECT_EQ(ledger.Find(kTrip, answer, why), TripLedger::Seen::Begun);
    EXPECT_EQ(ledger.Find(kOther, answer, why), TripLedger::Seen::None);
    ASSERT_TRUE(ledger.Finish(kTrip, "{\"booked\":2}", why));
    EXPECT_EQ(ledger.Find(kTrip, answer, why), TripLedger::Seen::Booked);
    EXPECT_EQ(answer, "{\"booked\":2}");

    // A save that failed may be tried again.
    ASSERT_TRUE(ledger.Begin(kOther, why));
    ASSERT_TRUE(ledger.Fail(kOther, why));
    // Fail after Begin brings the trip back to None, so it may be sent and begun again.
    EXPECT_EQ(ledger.Find(kOther, answer, why), TripLedger::Seen::None);
    // The ledger is the inventory path plus ".trips" and only grows, one newline-ended line per
    // call.
    EXPECT_EQ(dir.Read("inv.trips"), "begun " + kTrip + "\nbooked " + kTrip +
                                         " {\"booked\":2}\nbegun " + kOther + "\nfailed " + kOther +
                                         "\n");
}

TEST(TripLedger, ALineCutShortIsNoLine) {
    TempDir dir;
    // The booked line is cut off before its newline, as a stopped write would leave it, so it is
    // ignored and Find answers Begun.
    dir.Write("inv.trips", "begun " + kTrip + "\nbooked " + kTrip + " {\"boo");
    TripLedger ledger(dir.File("inv"));
    std::string answer, why;
    EXPECT_EQ(ledger.Find(kTrip, answer, why), TripLedger::Seen::Begun);
}

// A symbolic link and then a hard link at the ledger's path are both refused, and the file they
// lead to keeps its content.
TEST(TripLedger, NeverThroughALinkOrIntoAnotherFile) {
    TempDir dir;
    dir.Write("inv", "x");
    dir.Write("elsewhere", "keep\n");
    ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), dir.File("inv.trips").c_str()), 0);
    TripLedger ledger(dir.File("inv"));
    std::string answer, why;
    EXPECT_EQ(ledger.Find(kTrip, answer, why), TripLedger::Seen::Refused);
    EXPECT_FALSE(ledger.Begin(kTrip, why));
    EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
    unlink(dir.File("inv.trips").c_str());
    ASSERT_EQ(link(dir.File("elsewhere").c_str(), dir.File("inv.trips").c_str()), 0);
    EXPECT_FALSE(ledger.Begin(kTrip, why));
    EXPECT_EQ(dir.Read("elsewhere"), "keep\n");
}

}  // namespace
