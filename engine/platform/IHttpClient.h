#pragma once
// HTTP GET for the few online features (the country lookup). Requests run in the background; their results
// are handed to the caller on the main thread, from Poll, so callbacks may touch scene objects.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct HttpResponse {
    int status = 0; // the server's status code; 0 when no answer came (see error)
    std::string body;
    std::string error; // why no answer came (timeout, refused, too large...); empty when one did
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

using HttpRequestId = uint64_t;

class IHttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    virtual ~IHttpClient() = default;

    /// Starts a GET. done runs exactly once, from a later Poll, unless the request is cancelled first or
    /// the client is destroyed. timeoutSeconds bounds the whole exchange.
    virtual HttpRequestId Get(const std::string& url, Callback done, double timeoutSeconds = 10) = 0;
    /// The request's callback will not run. Unknown or finished ids are ignored.
    virtual void Cancel(HttpRequestId id) = 0;
    /// Runs the callbacks of finished requests. Main thread, once per frame.
    virtual void Poll() = 0;
    /// Requests whose callback has not run yet.
    virtual size_t Pending() const = 0;
};

} // namespace engine
