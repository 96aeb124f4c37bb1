/*
 * Runs libmicrohttpd without a thread of its own, so its callbacks run on the caller's thread
 * inside runFor. The library calls `answer` several times for one request: first to create the
 * Exchange kept in `*state`, then once for each piece of the body, and last with no data, when
 * `reply` asks the handler and queues the result. `completed` ends the request by logging it,
 * counting it and deleting the Exchange.
 */
#include "host/command/serve_http.h"

#include <cstring>
#include <memory>

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

namespace {

constexpr size_t kPostBuffer = 16384;
// Unsigned because MHD_start_daemon takes its options as variadic arguments and reads this one and
// the timeout as unsigned int.
constexpr unsigned kConnectionsMost = 16;
constexpr unsigned kConnectionSeconds = 30;

// One request while it is read and answered.
struct Exchange {
    ServeRequest request;
    MHD_PostProcessor* post = nullptr;
    size_t bodyBytes = 0;
    bool tooLarge = false;
    // Set once `reply` has an answer; a request that breaks off before that is neither counted nor
    // logged.
    bool answered = false;
    ServeAnswer answer;
    ~Exchange()
    {
        if (post)
            MHD_destroy_post_processor(post);
    }
};

}  // namespace

// The library's callbacks, which reach the server's members.
struct ServeCallbacks {
    static MHD_Result answer(void* self, MHD_Connection* connection, const char* url,
        const char* method, const char* version, const char* upload, size_t* uploadSize,
        void** state);
    static void completed(
        void* self, MHD_Connection* connection, void** state, MHD_RequestTerminationCode reason);
    static MHD_Result field(void* exchange, MHD_ValueKind kind, const char* key,
        const char* filename, const char* contentType, const char* encoding, const char* data,
        uint64_t offset, size_t size);
    static MHD_Result reply(ServeHttp& server, MHD_Connection* connection, Exchange& exchange);
};

ServeHttp::ServeHttp(Handler handler, Log log) : handler_(std::move(handler)), log_(std::move(log))
{
}

ServeHttp::~ServeHttp()
{
    // Stopping can still report open requests to `completed`, which uses log_ and finished_; both
    // are alive while this body runs.
    if (daemon_)
        MHD_stop_daemon(daemon_);
}

std::string ServeHttp::start(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address option decides where the socket binds. NOTIFY_COMPLETED takes two values, the
    // callback and its argument, and MHD_OPTION_END must close the list.
    daemon_ = MHD_start_daemon(MHD_USE_ERROR_LOG, port, nullptr, nullptr, &ServeCallbacks::answer,
        this, MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_NOTIFY_COMPLETED,
        &ServeCallbacks::completed, this, MHD_OPTION_CONNECTION_LIMIT, kConnectionsMost,
        MHD_OPTION_CONNECTION_TIMEOUT, kConnectionSeconds, MHD_OPTION_END);
    if (!daemon_)
        return "cannot listen on 127.0.0.1 port " + std::to_string(port) + ": " +
            std::strerror(errno);
    // With port 0 the system picks the port, so the real one is asked back for port().
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : port;
    return {};
}

void ServeHttp::runFor(int milliseconds)
{
    if (daemon_)
        MHD_run_wait(daemon_, milliseconds);
}

MHD_Result ServeCallbacks::field(void* exchange, MHD_ValueKind, const char* key, const char*,
    const char*, const char*, const char* data, uint64_t, size_t size)
{
    auto* e = static_cast<Exchange*>(exchange);
    // A long value arrives in several pieces, hence append. A field name sent twice therefore
    // joins its values: "a=1&a=2" gives "12".
    if (key)
        e->request.fields[key].append(data ? data : "", data ? size : 0);
    return MHD_YES;
}

MHD_Result ServeCallbacks::answer(void* self, MHD_Connection* connection, const char* url,
    const char* method, const char*, const char* upload, size_t* uploadSize, void** state)
{
    auto* server = static_cast<ServeHttp*>(self);
    auto* e = static_cast<Exchange*>(*state);
    // The first call brings only the request line and headers; returning MHD_YES without a
    // response lets the body follow.
    if (!e) {
        e = new Exchange;
        *state = e;
        e->request.method = method ? method : "";
        e->request.path = url ? url : "";
        if (e->request.method == "POST") {
            // The library gives null when the content type is not a form it can parse, and
            // formRead then tells the handler so.
            e->post = MHD_create_post_processor(connection, kPostBuffer, &ServeCallbacks::field, e);
            e->request.formRead = e->post != nullptr;
        }
        return MHD_YES;
    }
    // Setting the size to 0 tells the library the piece was consumed. Past the limit pieces are
    // still counted and dropped, so the 413 is sent after the upload ends; a body of exactly
    // 4194304 bytes is accepted.
    if (*uploadSize != 0) {
        e->bodyBytes += *uploadSize;
        if (e->bodyBytes > kServeBodyMost)
            e->tooLarge = true;
        if (e->post && !e->tooLarge && MHD_post_process(e->post, upload, *uploadSize) != MHD_YES)
            e->request.formRead = false;
        *uploadSize = 0;
        return MHD_YES;
    }
    return reply(*server, connection, *e);
}

MHD_Result ServeCallbacks::reply(ServeHttp& server, MHD_Connection* connection, Exchange& e)
{
    if (e.tooLarge) {
        e.answer.status = MHD_HTTP_CONTENT_TOO_LARGE;
        e.answer.body = "<!DOCTYPE html><html><body><p>The request is too large.</p></body></html>";
        e.answer.note = "too large";
    } else {
        e.answer = server.handler_(e.request);
    }
    e.answered = true;
    MHD_Response* response = MHD_create_response_from_buffer(
        e.answer.body.size(), e.answer.body.data(), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, e.answer.contentType.c_str());
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(e.answer.status), response);
    // Gives up only this function's reference; the queued response keeps its own until it is sent.
    MHD_destroy_response(response);
    return queued;
}

void ServeCallbacks::completed(
    void* self, MHD_Connection*, void** state, MHD_RequestTerminationCode)
{
    auto* server = static_cast<ServeHttp*>(self);
    // `*state` is null if the request ended before `answer` was called, which is why `e` is
    // tested.
    std::unique_ptr<Exchange> e(static_cast<Exchange*>(*state));
    *state = nullptr;
    if (e && e->answered) {
        ++server->finished_;
        if (server->log_)
            server->log_(e->request, e->answer);
    }
}
