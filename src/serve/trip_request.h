// A trip the page sends to be booked: its identity and the steps the user took in the stores,
// each checked as the shop screen checks what is typed.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"

enum class StepKind { Store, Buy, Unbuy, Price, Total, Quantity, Aisle, Add, Remove, Done };

struct TripStep {
    StepKind kind = StepKind::Store;
    std::string item;     // the item's name (code page 437); "" for Store and Done
    int store = 0;        // Store, Done
    float number = 0;     // Price, Total, Quantity, Add; Buy: the phone's quantity (see below)
    std::string aisle;    // Aisle (code page 437)
    int32_t day = 0;      // Done: the day the phone recorded (a day number) ...
    CalendarDate date{};  // ... and as the calendar has it, for the history
    // Buy: the item's quantity and its price at the store as the phone had them, so that an
    // item no longer on the list at home (another phone's trip booked it) is still booked.
    bool carried = false;
    float price = 0;
};

struct TripRequest {
    std::string id;  // 32 hexadecimal digits, made by the page
    std::vector<TripStep> steps;
    // How the user settled items no longer found: a name of the trip and the inventory's item it
    // is now, or none to leave the item's steps out.
    std::vector<std::pair<std::string, std::optional<std::string>>> settle;
};

// The most steps one trip may bring: far more than 250 items walked through five stores take.
constexpr size_t kMostTripSteps = 10000;
// The most items one trip can settle: one for each item an inventory holds.
constexpr size_t kMostSettled = 250;
// The largest request body the server reads.
constexpr size_t kLargestTripRequest = size_t(1) << 20;

// Reads the body; "" when it is a trip, else what is wrong with it and where.
std::string ReadTripRequest(std::string_view body, TripRequest& request);
