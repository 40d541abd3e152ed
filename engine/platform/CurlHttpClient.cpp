/*
 * Runs GET requests one after another on a worker thread and hands the results back through Poll.
 * Get files the callback under an id and queues a job; the worker takes the job, performs it and
 * stores a result with the same id; Poll matches the two and calls back. Only jobs, results and
 * the stop flag cross between threads, while callbacks stay with the thread that calls Get, Cancel
 * and Poll, which is why they need no lock.
 */
#include "engine/platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// What curl's callbacks see of one request. It lives on Perform's stack, which is enough because
// they run inside curl_easy_perform.
struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before appending, as the body arrives in pieces; exactly kMaxBodyBytes still passes.
    // Curl hands over decoded data, so the limit counts the unpacked size.
    if (t->body.size() + bytes > CurlHttpClient::kMaxBodyBytes) {
        t->tooLarge = true;
        return 0; // makes curl fail the transfer
    }
    t->body.append(data, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0; // non-zero aborts
}

} // namespace

CurlHttpClient::CurlHttpClient()
{
    static std::once_flag once; // curl_global_init is not thread-safe; the first client runs it on the main thread
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Started last, once the state that WorkerLoop uses is ready.
    _worker = std::thread([this] { WorkerLoop(); });
}

CurlHttpClient::~CurlHttpClient()
{
    {
        std::lock_guard lock(_mutex);
        // Set under the lock although it is atomic: otherwise the worker could test its condition,
        // miss the notification that follows and sleep on, and join would not return.
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    _worker.join();
}

HttpRequestId CurlHttpClient::Get(const std::string& url, Callback done, double timeoutSeconds)
{
    const HttpRequestId id = _nextId++;
    _callbacks.emplace(id, std::move(done));
    {
        std::lock_guard lock(_mutex);
        // A timeout of zero or less becomes 10 seconds.
        _jobs.push_back({id, url, timeoutSeconds > 0 ? timeoutSeconds : 10.0});
    }
    _wake.notify_one();
    return id;
}

void CurlHttpClient::Cancel(HttpRequestId id)
{
    _callbacks.erase(id); // the worker may still run it; its result finds no callback and is dropped
    std::lock_guard lock(_mutex);
    std::erase_if(_jobs, [id](const Job& j) { return j.id == id; });
}

void CurlHttpClient::Poll()
{
    std::vector<Result> finished;
    {
        std::lock_guard lock(_mutex);
        // Swapped out so that callbacks run without the lock; one that calls Get or Cancel would
        // otherwise deadlock on it.
        finished.swap(_results);
    }
    for (Result& r : finished) {
        // Looked up one result at a time, because a callback may cancel a request whose result is
        // later in this same batch.
        auto it = _callbacks.find(r.id);
        if (it == _callbacks.end())
            continue;
        Callback done = std::move(it->second);
        _callbacks.erase(it); // before the call: a callback may start a new request
        if (done)
            done(r.response);
    }
}

void CurlHttpClient::WorkerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // Tested before the queue, so stopping wins over waiting jobs.
            if (_stopping)
                return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // Performed without the lock, so Get, Cancel and Poll do not wait for the network.
        HttpResponse response = Perform(job);
        std::lock_guard lock(_mutex);
        _results.push_back({job.id, std::move(response)});
    }
}

HttpResponse CurlHttpClient::Perform(const Job& job)
{
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "could not start a transfer";
        return response;
    }
    Transfer transfer;
    transfer.stopping = &_stopping;
    char errorText[CURL_ERROR_SIZE] = {};
    const long timeoutMs = static_cast<long>(job.timeout * 1000.0);
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // signals and worker threads do not mix
    // At least 1 ms, since curl takes 0 as no limit: 0.0004 seconds would truncate to 0.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(timeoutMs, 1L));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Throng/1.0");
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Curl calls the progress function only with this switched off, and the destructor relies on
    // it to cut a transfer short.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    // Concerns the transfer, not the server's verdict: a 404 also arrives here, with its status
    // and body and no error text.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        response.body = std::move(transfer.body);
    } else if (transfer.tooLarge) {
        response.error = "response larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        response.error = "timed out after " + std::to_string(timeoutMs) + " ms";
    } else {
        // Curl may leave the buffer empty, in which case the code's standard text is used.
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    return response;
}

} // namespace engine
