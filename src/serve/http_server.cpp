// One thread, our own loop: the listening socket, libmicrohttpd's epoll descriptor and the stop
// signal are polled here, and MHD_run does the HTTP work in this thread. No polling thread of the
// library's: the inventory and the answers need no lock, and the limits below see every
// connection as it is accepted.
#include "serve/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/owned_slot.h"
#include "serve/host_check.h"

namespace {

// Every answer: no sniffing, no referrer (the token is in the address), nothing to frame it.
constexpr const char* kDefaultPolicy = "default-src 'none'; frame-ancestors 'none'";

// Per-request state kept in the library's per-request slot: the body gathered from upload chunks,
// and whether it has outgrown largestBody.
struct RequestState {
    std::string body;
    bool tooLarge = false;
};

// cls is the HttpServer that Listen registered with the library as each callback's closure.
HttpServer& ServerOf(void* cls) {
    return *static_cast<HttpServer*>(cls);
}

// Connections are counted as they are accepted; the library says when it has closed one.
void NotifyConnection(void* cls, MHD_Connection* connection, void**,
                      MHD_ConnectionNotificationCode code) {
    // Only closing matters here; AcceptAll has already started tracking each connection that
    // reaches the library.
    if (code == MHD_CONNECTION_NOTIFY_CLOSED) ServerOf(cls).Closed(connection);
}

void NotifyCompleted(void* cls, MHD_Connection* connection, void** requestState,
                     MHD_RequestTerminationCode) {
    TakeFromSlot<RequestState>(requestState).reset();  // the request is over: its state goes
    // Marks the connection idle and restarts its clock, so Sweep and MakeRoom treat it as waiting
    // again.
    ServerOf(cls).RequestEnded(connection);
}

// The library calls this first once the headers have arrived, then once per upload chunk, then
// once with a zero upload size; MHD_NO makes the library drop the connection.
MHD_Result Access(void* cls, MHD_Connection* connection, const char* url, const char* method,
                  const char*, const char* upload, size_t* uploadSize, void** requestState) {
    // Nothing thrown may cross back into the library.
    try {
        return ServerOf(cls).Handle(connection, url, method, upload, uploadSize, requestState)
                   ? MHD_YES
                   : MHD_NO;
    } catch (...) {
        return MHD_NO;
    }
}

// tracked_ is keyed by socket descriptor; -1, when the library gives no information, is looked up
// like any other key.
int FdOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    return info ? info->connect_fd : -1;
}

// A fixed buffer is handed over as persistent and is not copied, so it must outlive the response.
// A body string is copied.
bool Queue(MHD_Connection* connection, const HttpAnswer& answer) {
    MHD_Response* response =
        answer.fixed
            ? MHD_create_response_from_buffer(answer.fixedSize, const_cast<void*>(answer.fixed),
                                              MHD_RESPMEM_PERSISTENT)
            : MHD_create_response_from_buffer(
                  answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return false;
    MHD_add_response_header(response, "Content-Type", answer.contentType.c_str());
    MHD_add_response_header(response, "Content-Security-Policy",
                            answer.policy ? answer.policy : kDefaultPolicy);
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(response, "Cache-Control", answer.cacheControl);
    if (!answer.location.empty()) {
        MHD_add_response_header(response, "Location", answer.location.c_str());
    }
    const MHD_Result queued = MHD_queue_response(connection, answer.status, response);
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

HttpAnswer Plain(unsigned status, const char* text) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = text;
    return answer;
}

}  // namespace

// The text is used as the key for per-address counting. Families other than IPv4 and IPv6 all
// share "?".
std::string AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    } else if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof text);
    }
    return text;
}

HttpServer::HttpServer(HttpRoutes& routes, const ServerLimits& limits)
    : routes_(routes), limits_(limits) {}

// The daemon is stopped before the listening socket is closed. With MHD_USE_NO_LISTEN_SOCKET that
// socket stays this object's.
HttpServer::~HttpServer() {
    if (daemon_) MHD_stop_daemon(daemon_);
    if (listenFd_ >= 0) close(listenFd_);
}

// The address must be numeric. Port 0 lets the system pick one, which getsockname then reads back
// into port_.
bool HttpServer::Listen(const std::string& address, int port, std::string& why,
                        const TlsIdentity* tls) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(uint16_t(port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(uint16_t(port));
        length = sizeof *v6;
    } else {
        why = "not a numeric address: " + address;
        return false;
    }
    // Non-blocking, so AcceptAll can keep accepting until the backlog is empty.
    listenFd_ = socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (listenFd_ < 0 || setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(listenFd_, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
        listen(listenFd_, 128) != 0) {
        why = std::strerror(errno);
        return false;
    }
    socklen_t bound = sizeof storage;
    if (getsockname(listenFd_, reinterpret_cast<sockaddr*>(&storage), &bound) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // The port comes from the bound address, so a request for port 0 yields the real one.
    port_ = ntohs(storage.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
    // The library's own limits stand behind ours, which evict before they are reached.
    unsigned flags = MHD_USE_NO_LISTEN_SOCKET | MHD_USE_EPOLL;
    // Failure here returns with daemon_ still null.
    if (tls) {
        if (!credentials_.Set(tls->chainPem, tls->keyPem, why)) return false;
        credentials_.MakeCurrent();
        flags |= MHD_USE_TLS;
    }
    // The TLS options come last: without TLS they are left out by ending the list before them.
    daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Access, this, MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned>(2 * limits_.connections), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(limits_.bodySeconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        limits_.connectionMemory, MHD_OPTION_NOTIFY_CONNECTION, &NotifyConnection, this,
        MHD_OPTION_NOTIFY_COMPLETED, &NotifyCompleted, this, MHD_OPTION_STRICT_FOR_CLIENT, 1,
        tls ? MHD_OPTION_HTTPS_CERT_CALLBACK : MHD_OPTION_END, &TlsCredentials::Retrieve,
        MHD_OPTION_END);
    if (!daemon_) {
        why = "the HTTP engine did not start";
        return false;
    }
    return true;
}

// One server, with no tick between turns.
void HttpServer::Run(int stopFd) {
    RunAll({this}, stopFd);
}

// Each server adds two pollfds in a fixed order (listening socket, then epoll), so server k's pair
// starts at 2k. The stop descriptor goes last. The timeout is the smallest of the library's due
// times, capped at 1000 ms.
void HttpServer::RunAll(const std::vector<HttpServer*>& servers, int stopFd,
                        const std::function<void()>& tick) {
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        int timeout = 1000;
        for (const HttpServer* server : servers) {
            timeout = server->TimeoutMs(timeout);
            server->AddWaits(fds);
        }
        fds.push_back({stopFd, POLLIN, 0});
        // An interrupted poll just starts another turn; any other poll failure ends the loop.
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        // Any event on the stop descriptor, including hang-up or error, ends the loop.
        if (fds.back().revents != 0) return;
        // Every server works on every turn, even without events, so the library's timeouts and
        // Sweep run at least about once a second.
        for (size_t k = 0; k < servers.size(); ++k) servers[k]->Work(&fds[2 * k]);
        if (tick) tick();
    }
}

// When the library has nothing due, the limit stands. Otherwise the earlier time wins: 250 ms due
// against a 1000 ms limit gives 250.
int HttpServer::TimeoutMs(int limitMs) const {
    MHD_UNSIGNED_LONG_LONG due = 0;
    if (MHD_get_timeout(daemon_, &due) == MHD_YES &&
        due < static_cast<MHD_UNSIGNED_LONG_LONG>(limitMs)) {
        return int(due);
    }
    return limitMs;
}

// poll ignores a negative descriptor, so a missing epoll descriptor only removes that wait.
void HttpServer::AddWaits(std::vector<pollfd>& fds) const {
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_EPOLL_FD);
    fds.push_back({listenFd_, POLLIN, 0});
    fds.push_back({info ? info->epoll_fd : -1, POLLIN, 0});
}

// Only the listening socket's readiness is checked here; MHD_run then handles whatever its epoll
// set reports.
void HttpServer::Work(const pollfd* fds) {
    if (fds[0].revents & POLLIN) AcceptAll();
    MHD_run(daemon_);
    Sweep();
}

void HttpServer::AcceptAll() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        // Only a failed accept4 ends the loop; a refused connection continues it.
        if (fd < 0) return;  // none waiting, or the system has no room: tried again next turn
        const std::string address = AddressText(reinterpret_cast<sockaddr*>(&peer));
        // A connection that cannot get room is closed before the library ever sees it.
        if (!MakeRoom(address)) {
            close(fd);
            continue;
        }
        // The entry exists before the connection is handed to the library, so notifications for
        // that descriptor can find it.
        tracked_[fd] = Tracked{address, Clock::now(), false, false};
        ++perAddress_[address];
        // The library closes the socket itself when it cannot take it.
        if (MHD_add_connection(daemon_, fd, reinterpret_cast<sockaddr*>(&peer), length) !=
            MHD_YES) {
            // The entry is looked up again because it may already have been removed by the time
            // add fails.
            if (auto it = tracked_.find(fd); it != tracked_.end()) {
                // An evicted entry was already taken out of perAddress_ by Evict, so only evicted_
                // is undone for it.
                if (!it->second.evicted && --perAddress_[address] == 0) perAddress_.erase(address);
                if (it->second.evicted) --evicted_;
                tracked_.erase(it);
            }
        }
    }
}

// A new connection gets room by closing the one that has waited longest without a request in
// progress, first among its own address's, then among all; a request being answered is never cut.
bool HttpServer::MakeRoom(const std::string& address) {
    // With from null every address is a candidate. Busy and already-evicted connections are
    // skipped, and -1 means every candidate is busy, so the new connection is refused.
    auto oldestWaiting = [this](const std::string* from) {
        int oldest = -1;
        Clock::time_point when{};
        for (auto& [fd, tracked] : tracked_) {
            if (tracked.busy || tracked.evicted) continue;
            if (from && tracked.address != *from) continue;
            if (oldest < 0 || tracked.since < when) {
                oldest = fd;
                when = tracked.since;
            }
        }
        return oldest;
    };
    auto count = perAddress_.find(address);
    // Example: with perAddress at 4 and 4 open from this address, that address's oldest idle
    // connection is evicted first. The total is checked after that.
    if (count != perAddress_.end() && count->second >= limits_.perAddress) {
        const int fd = oldestWaiting(&address);
        if (fd < 0) return false;
        Evict(fd, tracked_[fd]);
    }
    if (open() >= limits_.connections) {
        const int fd = oldestWaiting(nullptr);
        if (fd < 0) return false;
        Evict(fd, tracked_[fd]);
    }
    return true;
}

// The library finds the socket shut at its next turn and closes the connection itself.
void HttpServer::Evict(int fd, Tracked& tracked) {
    // Evicting twice would count twice, so a second call does nothing.
    if (tracked.evicted) return;
    // Only a shutdown, not a close: the descriptor still belongs to the library, and closing it
    // here would free its number while the library holds it.
    shutdown(fd, SHUT_RDWR);
    tracked.evicted = true;
    ++evicted_;
    if (--perAddress_[tracked.address] == 0) perAddress_.erase(tracked.address);
}

// Busy connections get bodySeconds from the start of their request, and idle ones waitSeconds from
// accept or from the end of their last request. With waitSeconds at 10, a connection idle for 11 s
// is evicted.
void HttpServer::Sweep() {
    const Clock::time_point now = Clock::now();
    for (auto& [fd, tracked] : tracked_) {
        if (tracked.evicted) continue;
        const int allowed = tracked.busy ? limits_.bodySeconds : limits_.waitSeconds;
        if (now - tracked.since > std::chrono::seconds(allowed)) Evict(fd, tracked);
    }
}

// Each connection's counting is undone exactly once: through evicted_ if it was evicted, otherwise
// through perAddress_.
void HttpServer::Closed(MHD_Connection* connection) {
    auto it = tracked_.find(FdOf(connection));
    if (it == tracked_.end()) return;
    if (it->second.evicted) {
        --evicted_;
    } else if (--perAddress_[it->second.address] == 0) {
        perAddress_.erase(it->second.address);
    }
    tracked_.erase(it);
}

// The clock restarts, so bodySeconds is measured from the first call for the request.
void HttpServer::RequestBegun(MHD_Connection* connection) {
    auto it = tracked_.find(FdOf(connection));
    if (it == tracked_.end()) return;
    it->second.busy = true;
    it->second.since = Clock::now();
}

void HttpServer::RequestEnded(MHD_Connection* connection) {
    auto it = tracked_.find(FdOf(connection));
    if (it == tracked_.end()) return;
    it->second.busy = false;
    it->second.since = Clock::now();
}

// On the first call, with no state yet, the checks run in order: Host, then the route's admission,
// then the declared length. Each refusal is queued at once. Later calls gather the body, and the
// last one answers through routes_.
int HttpServer::Handle(MHD_Connection* connection, const char* url, const char* method,
                       const char* upload, size_t* uploadSize, void** requestState) {
    auto* state = static_cast<RequestState*>(*requestState);
    if (!state) {
        RequestBegun(connection);
        // A browser always names the host; a request without one comes from no page.
        const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Host");
        // A request without a Host header passes this check.
        if (host && !HostAllowed(host, hostNames_)) {
            return Queue(connection, Plain(421, "Misdirected Request\n"));
        }
        const std::string_view path = url ? url : "";
        if (!routes_.Admit(path)) return Queue(connection, Plain(403, "Forbidden\n"));
        const char* length =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Length");
        // Text that is not a number reads as 0 and passes; the real size is still checked as
        // chunks arrive.
        if (length && std::strtoull(length, nullptr, 10) > limits_.largestBody) {
            return Queue(connection, Plain(413, "Request too large\n"));
        }
        // Out of memory is thrown, and answered MHD_NO by Access.
        PutInSlot(requestState, std::make_unique<RequestState>());
        // True with nothing queued asks the library for the body.
        return true;
    }
    if (*uploadSize > 0) {
        // Once the body outgrows the limit it is cleared and further chunks are dropped, so memory
        // stays within largestBody while the upload finishes.
        if (!state->tooLarge && state->body.size() + *uploadSize <= limits_.largestBody) {
            state->body.append(upload, *uploadSize);
        } else {
            state->tooLarge = true;
            state->body.clear();
        }
        *uploadSize = 0;
        return true;
    }
    if (state->tooLarge) return Queue(connection, Plain(413, "Request too large\n"));
    // The body is moved into the request; the emptied state is freed in NotifyCompleted.
    HttpRequest request{method ? method : "", url ? url : "", std::move(state->body)};
    return Queue(connection, routes_.Answer(request));
}
