// The command line of orvik-serve, which `orvik --serve` runs with its own arguments.
#pragma once
#include <string>

struct ServeOptions {
    enum class Action { Serve, Help, Version, Error };
    Action action = Action::Serve;
    // Where to listen: a numeric IPv4 or IPv6 address, and the port (0: the one kept beside the
    // inventory from the last start, else any free one).
    std::string address = "127.0.0.1";
    int port = 0;
    // -c FILE: the configuration file to read instead of searching; "" when not given.
    std::string configFile;
    // INVENTORY: the inventory file, used as given; "" when not given.
    std::string inventoryFile;
    // --new-token: replace the access token (the old address stops working).
    bool newToken = false;
    // --https [ADDRESS:]PORT: HTTPS there as well, with a certificate of Orvik's own authority
    // (ADDRESS that of --serve unless given); httpsPort -1 when not given.
    std::string httpsAddress;
    int httpsPort = -1;
    // --new-authority: replace the certificate authority (phones must install the new root).
    bool newAuthority = false;
    // For Error: the lines for standard error.
    std::string error;
};

// Reads the options; the listening address must be one this machine's sockets can take.
ServeOptions ParseServeOptions(int argc, const char* const* argv);

// [ADDRESS:]PORT with ADDRESS a dotted IPv4 address or an IPv6 one in brackets; "" when taken,
// else what is wrong.
std::string ParseListenAddress(const std::string& text, std::string& address, int& port);

extern const char kServeHelpText[];
