// HTTPS requests against a loopback server with a certificate of a throwaway authority.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/https.h"
#include "tests/support/https_server.h"
#include "tests/support/required_tools.h"

namespace {

class HttpsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server = new HttpsServer;
        std::string error;
        // The error is kept for SetUp, which reports it in every case that runs.
        if (!server->start(40, error)) start_error = error;
        // BodyLimit and the progress case count on exactly 1000 bytes.
        server->put("/body.txt", std::string(1000, 'b'));
        server->put("/small.txt", "hello");
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        // Checked before the start error, so a machine without these programs skips the cases
        // instead of failing them.
        SKIP_WITHOUT_PROGRAMS("openssl", "python3");
        ASSERT_EQ(start_error, "");
        ASSERT_TRUE(https_global_init());
        // Set anew for each case, because UnknownAuthorityIsRefused clears it. It points into the
        // server's own string and is valid only while the server lives.
        trusted = server->ca_file.c_str();
    }
    void TearDown() override { https_global_cleanup(); }

    // The body of a request for `path` on the server, or "<none>" when it failed.
    static std::string get(const std::string& path, uint64_t max_bytes = 1 << 20,
                           bool (*cancelled)(void*) = nullptr) {
        // Anything with "://" is taken as a whole URL, which lets cases ask for another scheme or
        // host.
        std::string url = path.find("://") == std::string::npos ? server->base() + path : path;
        HttpsRequest r{};
        r.url = url.c_str();
        r.user_agent = "test-agent";
        r.accept = "text/test, */*";
        r.max_bytes = max_bytes;
        r.cancelled = cancelled;
        r.ca_file = trusted;
        // A value no failure should leave behind: the check below proves that https_get itself
        // sets the size to 0.
        size_t size = 12345;
        uint8_t* body = https_get(r, &size);
        if (!body) {
            EXPECT_EQ(size, 0u);
            return "<none>";
        }
        // The length comes from `size`, not from a terminator, and the body is the caller's to
        // free.
        std::string text(reinterpret_cast<char*>(body), size);
        free(body);
        return text;
    }

    static HttpsServer* server;
    static std::string start_error;
    // The certificates the requests trust: the server's authority, or null for the system's.
    static const char* trusted;
};

HttpsServer* HttpsTest::server = nullptr;
std::string HttpsTest::start_error;
const char* HttpsTest::trusted = nullptr;

// The last check reads the server's log, where a request is a line of path, user agent and Accept
// value separated by tabs.
TEST_F(HttpsTest, AnswersAndRedirects) {
    EXPECT_EQ(get("/small.txt"), "hello");
    EXPECT_EQ(get("/missing.txt"), "<none>");               // 404
    EXPECT_EQ(get("/to-https/small.txt"), "hello");         // redirect within https
    EXPECT_EQ(get("/to-http/small.txt"), "<none>");         // redirect to plain http refused
    EXPECT_EQ(get("/no-length/small.txt"), "hello");        // body ended by the close
    EXPECT_EQ(get("/hops/10/small.txt"), "hello");          // ten redirects are followed
    EXPECT_EQ(get("/hops/11/small.txt"), "<none>");         // the eleventh is not
    // The request carries its user agent and Accept header.
    EXPECT_NE(server->requests().find("/small.txt\ttest-agent\ttext/test, */*\n"),
              std::string::npos);
}

TEST_F(HttpsTest, PlainHttpIsNeverRequested) {
    std::string before = server->requests();
    std::string url = "http://127.0.0.1:" + std::to_string(server->port) + "/small.txt";
    EXPECT_EQ(get(url), "<none>");
    EXPECT_EQ(get("ftp://127.0.0.1/small.txt"), "<none>");
    EXPECT_EQ(server->requests(), before);
}

TEST_F(HttpsTest, UnknownAuthorityIsRefused) {
    trusted = nullptr; // the system's store does not know the test authority
    EXPECT_EQ(get("/small.txt"), "<none>");
}

TEST_F(HttpsTest, WrongHostNameIsRefused) {
    // The certificate names 127.0.0.1 and localhost, not this address.
    std::string url = "https://127.0.0.2:" + std::to_string(server->port) + "/small.txt";
    // The authority, port and path are those of a request that succeeds; only the address differs.
    EXPECT_EQ(get(url), "<none>");
}

// The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999. Without an
// announced length the limit has to hold for the bytes as they arrive.
TEST_F(HttpsTest, BodyLimit) {
    EXPECT_EQ(get("/body.txt", 1000).size(), 1000u);
    EXPECT_EQ(get("/body.txt", 999), "<none>");
    EXPECT_EQ(get("/no-length/body.txt", 999), "<none>");
}

TEST_F(HttpsTest, CancelledRequestEnds) {
    // The size limit is far above the 1000 bytes of the body, so it cannot be what ends this
    // request.
    EXPECT_EQ(get("/body.txt", 1 << 20, [](void*) { return true; }), "<none>");
}

TEST_F(HttpsTest, ProgressCountsTowardTheAnnouncedLength) {
    struct Seen {
        uint64_t held = 0, expected = 0;
        int calls = 0;
    } seen;
    for (const char* path : {"/body.txt", "/no-length/body.txt"}) {
        // Starts from zero for each path, or the check that `held` never falls would compare with
        // the previous body's 1000.
        seen = Seen{};
        std::string url = server->base() + path;
        HttpsRequest r{};
        r.url = url.c_str();
        r.max_bytes = 1 << 20;
        r.ca_file = trusted;
        r.user = &seen;
        // A lambda passed as a plain function pointer can capture nothing, so `seen` travels
        // through `user`.
        r.progress = [](uint64_t held, uint64_t expected, void* user) {
            auto* s = static_cast<Seen*>(user);
            EXPECT_GE(held, s->held);
            s->held = held;
            s->expected = expected;
            s->calls++;
        };
        size_t size = 0;
        uint8_t* body = https_get(r, &size);
        ASSERT_NE(body, nullptr);
        free(body);
        // How many pieces the body arrives in is not fixed, so only one call is required; the last
        // one must report all 1000 bytes.
        EXPECT_GE(seen.calls, 1);
        EXPECT_EQ(seen.held, 1000u);
        // A body that ends with the close has no announced length, which is reported as 0.
        EXPECT_EQ(seen.expected, std::string(path) == "/body.txt" ? 1000u : 0u) << path;
    }
}

// Stands outside the fixture so that no https_global_init comes before it. After HttpsTest cases
// in the same process it relies on their TearDown.
TEST(HttpsLibrary, NothingBeforeSetUp) {
    HttpsRequest r{};
    r.url = "https://127.0.0.1:1/x";
    r.max_bytes = 100;
    // Starts at 7 so that the 0 below must come from https_get.
    size_t size = 7;
    EXPECT_EQ(https_get(r, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

} // namespace
