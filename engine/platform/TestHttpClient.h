#pragma once
// An IHttpClient with canned answers, for tests and offline runs: Get records the URL, the next Poll answers
// with the response set for it, or with an error when none is. NullHttpClient is this with no answers at all.

#include <map>
#include <string>
#include <vector>

#include "engine/platform/IHttpClient.h"

namespace engine {

class TestHttpClient : public IHttpClient {
public:
    void SetResponse(const std::string& url, HttpResponse response) { _responses[url] = std::move(response); }
    /// While held, requests stay pending (a slow network); releasing lets the next Poll answer them.
    void Hold(bool hold) { _hold = hold; }
    const std::vector<std::string>& RequestedUrls() const { return _requested; }

    HttpRequestId Get(const std::string& url, Callback done, double timeoutSeconds = 10) override;
    void Cancel(HttpRequestId id) override;
    void Poll() override;
    size_t Pending() const override { return _pending.size(); }

private:
    struct Request {
        HttpRequestId id;
        std::string url;
        Callback done;
    };
    std::map<std::string, HttpResponse> _responses;
    std::vector<Request> _pending;
    std::vector<std::string> _requested;
    HttpRequestId _nextId = 1;
    bool _hold = false;
};

/// No network: every request fails with "offline" on the next Poll.
class NullHttpClient final : public TestHttpClient {};

} // namespace engine
