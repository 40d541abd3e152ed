/*
 * Queues requests and answers them in order from inside Poll, so a callback never runs within Get.
 */
#include "engine/platform/TestHttpClient.h"

#include <algorithm>
#include <utility>

namespace engine {

HttpRequestId TestHttpClient::Get(const std::string& url, Callback done, double)
{
    _requested.push_back(url);
    _pending.push_back({_nextId, url, std::move(done)});
    return _nextId++;
}

void TestHttpClient::Cancel(HttpRequestId id)
{
    std::erase_if(_pending, [id](const Request& r) { return r.id == id; });
}

void TestHttpClient::Poll()
{
    if (_hold)
        return;
    // The queue is moved out first because a callback may call Get, which would grow _pending
    // during the loop; such requests wait for the next Poll.
    std::vector<Request> due = std::move(_pending);
    _pending.clear();
    for (Request& r : due) {
        HttpResponse response;
        if (auto it = _responses.find(r.url); it != _responses.end())
            response = it->second;
        else
            response.error = "offline";
        if (r.done)
            r.done(response);
    }
}

} // namespace engine
