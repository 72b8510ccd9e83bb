// JSON text read whole, with the limits that keep a document from outside small: the inventory's
// import and the phone page's requests both read theirs through here.
#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

#include "exchange/exchange_fields.h"

// Numbers held as float, the records' own type: each is written in the shortest form that reads
// back as the same float, and read straight into a float, never through a double.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

// The most members an object of an inventory's document has.
constexpr size_t kMostJsonMembers = 64;

// Parses text whole: valid UTF-8, no deeper than eight levels, no object of more than
// mostMembers members or given one twice, no more than 65536 values. False with the first
// problem and its place.
bool ParseJsonDocument(std::string_view text, Json& document, ExchangeError& error,
                       size_t mostMembers = kMostJsonMembers);
