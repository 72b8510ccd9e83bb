// The phone page's access token and port, kept beside the inventory in a file only its owner
// can read, so that the page's address stays the same from one start to the next.
#pragma once
#include <string>
#include <string_view>

struct ServeSettings {
    std::string token;  // 32 hexadecimal digits: 128 bits from the system's random source
    int port = 0;       // 0 when none was kept
};

// The token file of the inventory file at path: beside it, ".serve" appended.
std::string TokenPathFor(const std::string& inventoryPath);

enum class TokenRead { Read, Missing, Refused };
// Reads the file without following a link; Refused (why says why) for anything but a regular
// file of this user's that no one else may read, holding a well-formed token.
TokenRead ReadTokenFile(const std::string& path, ServeSettings& settings, std::string& why);
// Puts a new file in place whole (mode 600, never through a link); false with why.
bool WriteTokenFile(const std::string& path, const ServeSettings& settings, std::string& why);

// What stops this user replacing the file at path, and what to do, when it is another user's in
// a shared folder that only they or the folder's owner may remove it from; empty otherwise.
std::string AnotherUsersToken(const std::string& path);

// A new token from getrandom(2); false with why when the system has no randomness to give.
bool NewToken(std::string& token, std::string& why);
// Compares in time that depends on neither text's contents, only on the longer one's length.
bool SameToken(std::string_view given, std::string_view token);
