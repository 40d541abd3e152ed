#pragma once
// IHttpClient on libcurl: one worker thread performs the requests in order; Poll hands back what it finished.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/platform/IHttpClient.h"

namespace engine {

class CurlHttpClient final : public IHttpClient {
public:
    static constexpr size_t kMaxBodyBytes = 1u << 20; // a larger answer is refused, not truncated

    CurlHttpClient();
    /// Aborts the request in flight, drops queued ones and joins the worker; no callback runs afterwards.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpRequestId Get(const std::string& url, Callback done, double timeoutSeconds = 10) override;
    void Cancel(HttpRequestId id) override;
    void Poll() override;
    size_t Pending() const override { return _callbacks.size(); }

private:
    struct Job {
        HttpRequestId id;
        std::string url;
        double timeout;
    };
    struct Result {
        HttpRequestId id;
        HttpResponse response;
    };
    void WorkerLoop();
    HttpResponse Perform(const Job& job);

    // Main thread only.
    std::unordered_map<HttpRequestId, Callback> _callbacks;
    HttpRequestId _nextId = 1;

    // Shared with the worker, under _mutex.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    std::vector<Result> _results;
    std::atomic<bool> _stopping{false}; // also read by curl's progress callback to abort a transfer

    std::thread _worker;
};

} // namespace engine
