/*
 * Runs the curl client against a small real server on the loopback interface, and the canned
 * client with no network at all. In the curl tests the server's own thread accepts one connection
 * and answers it, while the test thread starts requests and drives them by polling. Callbacks are
 * expected to run only from Poll on the test thread, so the results and flags they write need no
 * lock. A client must let go of its connection before the server that is holding it can be
 * destroyed.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/TestHttpClient.h"

using namespace std::chrono_literals;

namespace engine {
namespace {

// A one-connection HTTP server on a free local port; reply(request) gives the bytes to send back, empty for
// a server that hangs until the client gives up.
class LocalServer {
public:
    // The socket is bound and listening before the thread starts, so a client may connect as soon
    // as the constructor returns and waits in the backlog until accept takes it. The thread keeps
    // its own copy of reply.
    explicit LocalServer(std::function<std::string()> reply)
    {
        _listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        // The zeroed address asked for port 0, which lets the kernel pick a free one; getsockname
        // reads back which it was, in network byte order.
        getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        listen(_listen, 1);
        _thread = std::thread([this, reply] {
            // Fails when the destructor shuts the listening socket down before anyone has
            // connected; the thread then just ends.
            int client = accept(_listen, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[4096];
            (void)!read(client, buffer, sizeof buffer);
            std::string out = reply();
            if (out.empty())
                (void)!read(client, buffer, sizeof buffer); // hang: returns when the client hangs up
            else
                (void)!write(client, out.data(), out.size());
            close(client);
        });
    }
    ~LocalServer()
    {
        // Wakes a thread still waiting in accept, so that the join below can finish. It does not
        // wake a thread in the hanging read: there the join waits until the client has closed its
        // connection.
        shutdown(_listen, SHUT_RDWR);
        close(_listen);
        _thread.join();
    }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

private:
    int _listen = -1;
    int _port = 0;
    std::thread _thread;
};

// Polls like the frame loop would until the request's callback ran.
HttpResponse Fetch(IHttpClient& http, const std::string& url, double timeout = 5)
{
    HttpResponse result;
    bool done = false;
    http.Get(
        url, [&](const HttpResponse& r) { result = r, done = true; }, timeout);
    EXPECT_FALSE(done) << "callbacks run from Poll, never inside Get";
    // At least 1000 x 5 ms = 5 s of polling, so a request that never finishes fails the check
    // below instead of hanging the test run.
    for (int i = 0; i < 1000 && !done; ++i) {
        http.Poll();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(done);
    return result;
}

TEST(CurlHttpClientTest, DeliversStatusAndBodyOnPoll)
{
    LocalServer server([] {
        // The announced length of 20 is exactly that of the JSON body; the two must change
        // together.
        return std::string(
            "HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n{\"countryCode\":\"FR\"}");
    });
    CurlHttpClient http;
    HttpResponse r = Fetch(http, server.Url("/json"));
    EXPECT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"countryCode\":\"FR\"}");
    EXPECT_EQ(http.Pending(), 0u);
}

TEST(CurlHttpClientTest, FailuresComeBackAsErrorsNotCrashes)
{
    CurlHttpClient http;
    {
        // An empty reply makes the server hang, so only the client's own 0.3 s limit can end this
        // request.
        LocalServer silent([] { return std::string(); });
        HttpResponse r = Fetch(http, silent.Url(), 0.3);
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    }
    {
        LocalServer notFound([] { return std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"); });
        HttpResponse r = Fetch(http, notFound.Url());
        // A 404 is a complete answer: the status comes through, but Ok() is still false.
        EXPECT_EQ(r.status, 404);
        EXPECT_FALSE(r.Ok());
    }
    HttpResponse r = Fetch(http, "file:///etc/hostname"); // only http and https are spoken
    EXPECT_FALSE(r.error.empty());
}

TEST(CurlHttpClientTest, CancelledAndDestroyedRequestsNeverCallBack)
{
    // Declared before the client so that it is destroyed after it: the client's end closes the
    // connection, which lets the server's thread return.
    LocalServer silent([] { return std::string(); });
    bool called = false;
    {
        CurlHttpClient http;
        HttpRequestId id = http.Get(
            silent.Url(), [&](const HttpResponse&) { called = true; }, 5);
        http.Get(
            silent.Url(), [&](const HttpResponse&) { called = true; }, 5);
        http.Cancel(id);
        // Cancel takes the request out of the count at once, with no Poll in between: two started,
        // one left.
        EXPECT_EQ(http.Pending(), 1u);
        std::this_thread::sleep_for(20ms);
    } // destroying aborts the hanging transfer instead of waiting 5 s
    EXPECT_FALSE(called);
}

TEST(TestHttpClientTest, AnswersCannedResponsesOnPollAndHolds)
{
    TestHttpClient http;
    http.SetResponse("https://example.test/geo", {200, "{\"countryCode\":\"DE\"}", ""});
    std::vector<HttpResponse> got;
    http.Get("https://example.test/geo", [&](const HttpResponse& r) { got.push_back(r); });
    http.Get("https://example.test/other", [&](const HttpResponse& r) { got.push_back(r); });
    // While held, Poll delivers nothing and keeps the requests; after the release a single Poll
    // answers both, in the order they were made.
    http.Hold(true);
    http.Poll();
    EXPECT_TRUE(got.empty());
    http.Hold(false);
    http.Poll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].body, "{\"countryCode\":\"DE\"}");
    // An address with no canned response is answered with an error rather than left waiting, and
    // it is still listed among the requested ones.
    EXPECT_EQ(got[1].error, "offline");
    EXPECT_EQ(http.RequestedUrls().size(), 2u);
}

} // namespace
} // namespace engine
