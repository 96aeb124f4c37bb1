#pragma once
// ServeHttp: the HTTP server of `reportflow serve`, over libmicrohttpd,
// bound to 127.0.0.1 only and run on the calling thread (the engine's):
// each call of runFor lets the library read, answer and write what is
// ready, so requests are answered one at a time by the handler.  The
// library parses HTTP and the posted form fields (its post processor); a
// body of more than kServeBodyMost bytes is not read and answers 413.
// Every answer closes its connection.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct MHD_Daemon;

inline constexpr size_t kServeBodyMost = size_t{4} << 20;

struct ServeRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> fields;  // the posted form fields
    bool formRead = true;                       // false when a POST's body was no form
};

struct ServeAnswer {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::string note;  // what the request log line adds ("pagenext 0")
};

class ServeHttp {
public:
    using Handler = std::function<ServeAnswer(const ServeRequest&)>;
    // The line logged for each finished request.
    using Log = std::function<void(const ServeRequest&, const ServeAnswer&)>;

    ServeHttp(Handler handler, Log log);
    ~ServeHttp();
    ServeHttp(const ServeHttp&) = delete;
    ServeHttp& operator=(const ServeHttp&) = delete;

    // Listens on 127.0.0.1 at `port` (0: a free port): empty, else why not.
    std::string start(uint16_t port);
    uint16_t port() const { return port_; }
    // Serves what is ready within `milliseconds`.
    void runFor(int milliseconds);
    // Requests answered and written so far.
    int64_t finished() const { return finished_; }

private:
    friend struct ServeCallbacks;

    Handler handler_;
    Log log_;
    MHD_Daemon* daemon_ = nullptr;
    uint16_t port_ = 0;
    int64_t finished_ = 0;
};
