// What the page may send to be booked: each step held to what the shop screen takes.
#include "serve/trip_request.h"

#include <gtest/gtest.h>

#include "core/day_number.h"

namespace {

// A 32-character hex identity; a shorter one such as "abc" is refused as no trip identity.
const std::string kId = "0123456789abcdef0123456789abcdef";

// Builds {"trip":kId,"steps":[steps]} with more spliced in before the closing brace, which is
// where tests add settle.
std::string Trip(const std::string& steps, const std::string& more = "") {
    return "{\"trip\":\"" + kId + "\",\"steps\":[" + steps + "]" + more + "}";
}

TEST(TripRequest, AWholeTripIsRead) {
    TripRequest request;
    const std::string body = Trip(
        R"({"op":"store","store":1},{"op":"buy","item":"Pâté"},{"op":"price","item":"Pâté","price":2.25},)"
        R"({"op":"total","item":"Pâté","total":999.99},{"op":"quantity","item":"Pâté","quantity":0.02},)"
        R"({"op":"aisle","item":"Pâté","aisle":"12"},{"op":"add","item":"Milk","quantity":99.9},)"
        R"({"op":"remove","item":"Milk"},{"op":"unbuy","item":"Pâté"},{"op":"done","store":4,"date":"2026-12-14"})",
        R"(,"settle":{"Old":"Pâté","Gone":null})");
    // ReadTripRequest returns an empty string on success and a reason otherwise, filling request
    // as it goes.
    ASSERT_EQ(ReadTripRequest(body, request), "");
    EXPECT_EQ(request.id, kId);
    ASSERT_EQ(request.steps.size(), 10u);
    EXPECT_EQ(request.steps[0].kind, StepKind::Store);
    EXPECT_EQ(request.steps[0].store, 1);
    EXPECT_EQ(request.steps[1].item, "P\x83t\x82");  // code page 437, as the file holds names
    // Numbers are compared as floats: 999.99 and 0.02 are taken here, while WhatIsRefused shows
    // 1000 and 0.01 refused.
    EXPECT_EQ(request.steps[2].number, 2.25f);
    EXPECT_EQ(request.steps[3].number, 999.99f);
    EXPECT_EQ(request.steps[4].number, 0.02f);
    EXPECT_EQ(request.steps[5].aisle, "12");
    EXPECT_EQ(request.steps[9].kind, StepKind::Done);
    // The date string becomes a day number, the same as DayNumberOf gives for that calendar date.
    EXPECT_EQ(request.steps[9].day, DayNumberOf({2026, 12, 14}));
    ASSERT_EQ(request.settle.size(), 2u);
    // Settle entries keep the object's order; a name converts like a step's item, and null gives
    // an empty optional.
    EXPECT_EQ(request.settle[0].second, std::optional<std::string>("P\x83t\x82"));
    EXPECT_FALSE(request.settle[1].second.has_value());
}

TEST(TripRequest, WhatIsRefused) {
    // Each why need only appear somewhere in the returned reason; reasons name the field's path,
    // such as steps[0].item.
    struct Case {
        std::string body;
        std::string why;
    } cases[] = {
        {"not json", "syntax error"},
        {"[]", "not a JSON object"},
        {R"({"trip":"abc","steps":[]})", "trip: no trip identity"},
        {R"({"trip":")" + kId + R"("})", "steps: missing"},
        {Trip(R"({"op":"steal","item":"x"})"), "is no step of a trip"},
        {Trip(R"({"op":"buy"})"), "steps[0].item: missing"},
        {Trip(R"({"op":"buy","item":""})"), "steps[0].item: empty"},
        {Trip(R"({"op":"buy","item":"A name far longer than twenty"})"), "longer than 20"},
        {Trip(R"({"op":"buy","item":"€uro"})"), "code page 437 lacks"},
        {Trip(R"({"op":"store","store":5})"), "no store number"},
        {Trip(R"({"op":"store","store":1.5})"), "no store number"},
        // The prompts' limits, as the widened float meets them.
        {Trip(R"({"op":"price","item":"A","price":100})"), "out of range"},
        {Trip(R"({"op":"price","item":"A","price":-0.5})"), "out of range"},
        {Trip(R"({"op":"total","item":"A","total":1000})"), "out of range"},
        {Trip(R"({"op":"quantity","item":"A","quantity":0.01})"), "out of range"},
        {Trip(R"({"op":"quantity","item":"A","quantity":99.91})"), "out of range"},
        {Trip(R"({"op":"add","item":"A","quantity":"2"})"), "is not a number"},
        {Trip(R"({"op":"aisle","item":"A","aisle":"1 2"})"), "has a blank"},
        {Trip(R"({"op":"aisle","item":"A","aisle":"123456"})"), "longer than 5"},
        {Trip(R"({"op":"done","store":0,"date":"yesterday"})"), "steps[0].date"},
        {Trip(R"({"op":"done","store":0})"), "steps[0].date: missing"},
        {Trip("", R"(,"settle":{"A":3})"), "not a name"},
        {Trip(R"({"op":"buy","item":"A","item":"B"})"), "given twice"},
    };
    for (const Case& c : cases) {
        TripRequest request;
        const std::string why = ReadTripRequest(c.body, request);
        EXPECT_NE(why.find(c.why), std::string::npos) << c.body << " -> " << why;
    }
}

// An aisle an import kept at five characters comes back unchanged with the item's other changes.
TEST(TripRequest, AnAisleAsWideAsTheFileHoldsIsTaken) {
    // Five characters is the most an aisle may have: "123456" is refused as longer than 5.
    TripRequest request;
    ASSERT_EQ(ReadTripRequest(Trip(R"({"op":"aisle","item":"A","aisle":"Dairy"})"), request), "");
    EXPECT_EQ(request.steps.at(0).aisle, "Dairy");
}

TEST(TripRequest, TooManyStepsOrBytes) {
    std::string steps;
    // k runs from 0 to kMostTripSteps, giving one empty object more than the limit.
    for (size_t k = 0; k <= kMostTripSteps; ++k) steps += std::string(k ? "," : "") + "{}";
    TripRequest request;
    // The reason is exactly the count's, not steps[0]'s missing op, so the count is checked before
    // any step is read.
    EXPECT_EQ(ReadTripRequest(Trip(steps), request), "steps: more than 10000");
    // A body one byte over kLargestTripRequest, all blanks, fails on size rather than as a syntax
    // error, so size is checked before parsing.
    EXPECT_EQ(ReadTripRequest(std::string(kLargestTripRequest + 1, ' '), request),
              "the request is too large");
}

}  // namespace
