// The page's HTTP server: libmicrohttpd behind limits that keep slow or many clients from
// stopping it answering, on a listening socket of our own.
#pragma once
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "serve/tls_credentials.h"

struct MHD_Daemon;
struct MHD_Connection;

struct HttpRequest {
    std::string method;
    std::string path;
    std::string body;
};

struct HttpAnswer {
    unsigned status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    // Data that outlives the server (the page), sent without a copy in place of body.
    const void* fixed = nullptr;
    size_t fixedSize = 0;
    // The Content-Security-Policy beside the one every answer carries; null for that one.
    const char* policy = nullptr;
    const char* cacheControl = "no-store";
    std::string location;  // for a redirection
};

class HttpRoutes {
  public:
    virtual ~HttpRoutes() = default;
    // Whether a request for path may go on at all: false is answered 403 before any body is
    // read.
    virtual bool Admit(std::string_view path) = 0;
    virtual HttpAnswer Answer(const HttpRequest& request) = 0;
};

struct ServerLimits {
    int connections = 256;  // open at once
    int perAddress = 64;    // open at once from one client address
    // A connection that has not sent a whole request header this long after it opened, or after
    // its last answer, is closed (a slow sender's bytes do not extend it).
    int waitSeconds = 10;
    // A request whose body is still coming this long after its header is closed.
    int bodySeconds = 30;
    size_t connectionMemory = 32 * 1024;  // for the header and the body's pieces
    size_t largestBody = size_t(1) << 20;
};

// What an HTTPS server shows a client: its certificate chain and its key, PEM.
struct TlsIdentity {
    std::string chainPem;
    std::string keyPem;
};

class HttpServer {
  public:
    HttpServer(HttpRoutes& routes, const ServerLimits& limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds address:port (port 0: any free one) and starts the HTTP engine; false with why. With
    // tls, it speaks HTTPS with that certificate chain and key (PEM).
    bool Listen(const std::string& address, int port, std::string& why,
                const TlsIdentity* tls = nullptr);
    // The port bound.
    int port() const { return port_; }
    // An HTTPS server's new certificate chain and key, shown from the next handshake on (a
    // renewal); false with why, and the old ones stay.
    bool ReplaceIdentity(const TlsIdentity& tls, std::string& why) {
        return credentials_.Set(tls.chainPem, tls.keyPem, why);
    }
    // The names besides IP literals that a request's Host may carry; others are answered 421.
    void AllowHostNames(std::vector<std::string> names) { hostNames_ = std::move(names); }
    // Serves until stopFd becomes readable (a signalfd). One thread: every answer is worked out
    // in this loop, one at a time.
    void Run(int stopFd);
    // The same for several servers in one loop (HTTP and HTTPS side by side); tick, when given,
    // is called at every turn of the loop, at least once a second.
    static void RunAll(const std::vector<HttpServer*>& servers, int stopFd,
                       const std::function<void()>& tick = {});

    // libmicrohttpd's callbacks, which reach the server through their closure.
    void Closed(MHD_Connection* connection);
    void RequestBegun(MHD_Connection* connection);
    void RequestEnded(MHD_Connection* connection);
    int Handle(MHD_Connection* connection, const char* url, const char* method, const char* upload,
               size_t* uploadSize, void** requestState);

    // Open connections as the limits count them.
    int open() const { return int(tracked_.size()) - evicted_; }

  private:
    using Clock = std::chrono::steady_clock;
    struct Tracked {
        std::string address;
        Clock::time_point since;  // opened, or its last answer sent, or its request begun
        bool busy = false;        // a request's header has arrived; its answer is not sent yet
        bool evicted = false;
    };

    // A turn of the loop in three steps: how long the engine may wait (at most limitMs), the
    // descriptors to wait on (appended), and the work once they were waited on (fds: this
    // server's, as appended).
    int TimeoutMs(int limitMs) const;
    void AddWaits(std::vector<pollfd>& fds) const;
    void Work(const pollfd* fds);
    void AcceptAll();
    bool MakeRoom(const std::string& address);
    void Evict(int fd, Tracked& tracked);
    void Sweep();

    HttpRoutes& routes_;
    ServerLimits limits_;
    std::vector<std::string> hostNames_{"localhost"};
    int listenFd_ = -1;
    TlsCredentials credentials_;
    int port_ = 0;
    MHD_Daemon* daemon_ = nullptr;
    std::unordered_map<int, Tracked> tracked_;
    std::unordered_map<std::string, int> perAddress_;
    int evicted_ = 0;
};

// The address of a socket's peer as text.
std::string AddressText(const sockaddr* address);
