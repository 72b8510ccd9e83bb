// The trips booked into an inventory, in an append-only file beside it, so that no trip is booked
// twice: each line "begun ID", then "booked ID ANSWER" or "failed ID".
#pragma once
#include <string>

class TripLedger {
  public:
    // inventoryPath's ledger is inventoryPath + ".trips".
    explicit TripLedger(const std::string& inventoryPath);

    enum class Seen {
        None,     // never begun, or its booking failed and may be tried again
        Begun,    // begun and never finished: whether the inventory holds it is not known
        Booked,   // answer holds what was answered then
        Refused,  // the file cannot be read (why)
    };
    Seen Find(const std::string& id, std::string& answer, std::string& why) const;
    // Appends one line and flushes it to disk; false with why.
    bool Begin(const std::string& id, std::string& why);
    bool Finish(const std::string& id, const std::string& answer, std::string& why);
    bool Fail(const std::string& id, std::string& why);

    const std::string& path() const { return path_; }

  private:
    bool Append(const std::string& line, std::string& why);

    std::string inventoryPath_;
    std::string path_;
};

// The largest ledger read: some thousands of trips.
constexpr long kLargestLedger = 16L << 20;
