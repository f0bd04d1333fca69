// Reading the release feed: string members, the version, this system's package and its
// digest, and the decision whether an update is available.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/replacements/updater.h"
#include "updater/internal.h"

namespace {

const std::string digest_a(64, 'a');
const std::string digest_b = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// An asset object as the service writes it: the digest comes before the address.
std::string asset(const std::string& name, const std::string& digest = "") {
    std::string s = "{\"name\": \"" + name + "\", ";
    if (!digest.empty()) s += "\"digest\": \"" + digest + "\", ";
    return s + "\"browser_download_url\": \"https://example.test/dl/" + name + "\"}";
}

std::string feed(const std::string& tag, const std::vector<std::string>& assets) {
    std::string s = "{\"tag_name\": \"" + tag + "\", \"assets\": [";
    for (size_t i = 0; i < assets.size(); ++i) s += (i ? ", " : "") + assets[i];
    return s + "]}";
}

class FeedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        updater_reset();
        snprintf(updater_record.package_suffix, sizeof updater_record.package_suffix,
                 "-linux.tar.gz");
        running("0.2.0");
    }
    void TearDown() override { updater_reset(); }
    void running(const char* version) {
        snprintf(updater_record.running_version, sizeof updater_record.running_version, "%s",
                 version);
    }
    int parse(const std::string& text) {
        SDL_AtomicSet(&updater_record.state, updater_checking);
        parse_release(text.c_str());
        return updater_state();
    }
};

TEST(JsonString, FindsValues) {
    struct Case {
        const char* text;
        const char* name;
        size_t size;
        const char* value;   // what is in the buffer afterwards
        int end;             // offset returned, -1 for none
    };
    const Case cases[] = {
        {"{\"a\": \"xy\"}", "a", 16, "xy", 10},
        {"{\"a\"\t\r\n: :\"xy\"}", "a", 16, "xy", 14},
        {"{\"a\": 5, \"a\": \"late\"}", "a", 16, "", -1},      // first member is no string
        {"{\"ab\": \"1\", \"a\": \"2\"}", "a", 16, "2", 20},  // the quotes delimit the name
        {"{\"a\": \"q\\\"r\"}", "a", 16, "q\"r", 12},          // escaped quote taken literally
        {"{\"a\": \"x\\/y\\n\"}", "a", 16, "x/yn", 14},        // escape letters not translated
        {"{\"a\": \"abcdef\"}", "a", 4, "abc", -1},            // too long: cut copy, no end
        {"{\"a\": \"abc", "a", 16, "abc", -1},                 // text ends inside the value
        {"{\"b\": \"abc\"}", "a", 16, "", -1},
    };
    for (const Case& c : cases) {
        char out[16] = "junk";
        const char* end = json_find_string(c.text, c.name, out, c.size);
        EXPECT_STREQ(out, c.value) << c.text;
        EXPECT_EQ(end ? int(end - c.text) : -1, c.end) << c.text;
    }
}

// A version that does not read is an error with its reason, never "up to date".
TEST_F(FeedTest, VersionComparison) {
    struct Case {
        const char* tag;
        const char* running;
        int state;
        const char* failure; // the reason in state 6
    };
    const Case cases[] = {
        {"0.3.0", "0.2.0", updater_available, ""},
        {"V2.1.0", "0.2.0", updater_available, ""},
        {"v0.2.0", "0.2.0", updater_up_to_date, ""},
        {"0.2.0", "V0.2.0", updater_up_to_date, ""},
        {"0.1.9", "0.2.0", updater_up_to_date, ""},
        {"0.10.0", "0.9.5", updater_available, ""},  // numbers, not text
        {"1.0.0", "0.99.99", updater_available, ""}, // the first difference decides
        {"1.2", "0.2.0", updater_error,
         "the release tag \"1.2\" is not a version (major.minor.patch)"},
        {"banana", "0.2.0", updater_error,
         "the release tag \"banana\" is not a version (major.minor.patch)"},
        {"v1.x.0", "0.2.0", updater_error,
         "the release tag \"v1.x.0\" is not a version (major.minor.patch)"},
        {"0.3.0", "dev", updater_error,
         "the running version \"dev\" is not a version (major.minor.patch)"},
        {"0.2.1-beta", "0.2.0", updater_available, ""}, // text after the three numbers is ignored
        {"0.0.1", "0.0.0", updater_available, ""},      // a test run counts any release as newer
    };
    for (const Case& c : cases) {
        running(c.running);
        EXPECT_EQ(parse(feed(c.tag, {asset("vorlane-linux.tar.gz", "sha256:" + digest_a)})),
                  c.state)
            << c.tag << " against " << c.running;
        EXPECT_STREQ(updater_failure(), c.failure) << c.tag << " against " << c.running;
    }
    parse(feed("V2.1.0", {}));
    EXPECT_STREQ(updater_release_version(), "2.1.0");
}

TEST_F(FeedTest, MissingOrLongTagIsAnError) {
    EXPECT_EQ(parse("{\"assets\": []}"), updater_error);
    EXPECT_STREQ(updater_failure(), "the release feed names no release tag");
    EXPECT_EQ(parse(feed(std::string(32, '1'), {asset("x-linux.tar.gz")})), updater_error);
    EXPECT_STREQ(updater_failure(), "the release tag is not a text of at most 31 characters");
    EXPECT_EQ(parse(feed("0.1." + std::string(27, '0'), {asset("x-linux.tar.gz")})),
              updater_up_to_date);
    EXPECT_STREQ(updater_failure(), "");
}

// The version is read only once a check has finished, and as a copy: the text the check
// thread writes is never handed out.
TEST_F(FeedTest, TheReleaseVersionIsACopyOnceTheCheckHasFinished) {
    const int states[] = {updater_idle, updater_checking, updater_up_to_date, updater_available,
                          updater_downloading, updater_ready, updater_error};
    for (int state : states) {
        snprintf(updater_record.release_version, sizeof updater_record.release_version, "1.2.3");
        SDL_AtomicSet(&updater_record.state, state);
        const char* version = updater_release_version();
        bool finished = state != updater_idle && state != updater_checking;
        EXPECT_STREQ(version, finished ? "1.2.3" : "") << state;
        EXPECT_NE(version, updater_record.release_version) << state;
        updater_record.release_version[0] = '9'; // the record changes, the copy does not
        EXPECT_STREQ(version, finished ? "1.2.3" : "") << state;
    }
}

TEST_F(FeedTest, NewerReleaseWithoutOurPackageIsAnError) {
    EXPECT_EQ(parse(feed("0.3.0", {asset("vorlane-win64.zip", "sha256:" + digest_a)})),
              updater_error);
    EXPECT_STREQ(updater_record.package_url, "");
    EXPECT_STREQ(updater_failure(), "release 0.3.0 has no package ending in \"-linux.tar.gz\"");
    // The ending must match in letter case too.
    EXPECT_EQ(parse(feed("0.3.0", {asset("vorlane-LINUX.tar.gz")})), updater_error);
}

TEST_F(FeedTest, PackageAndDigest) {
    UpdaterRecord& u = updater_record;
    // The first matching asset wins; its digest is the one after the previous address.
    std::string text = feed("0.3.0", {asset("vorlane-win64.zip", "sha256:" + digest_b),
                                      asset("vorlane-linux.tar.gz", "sha256:" + digest_a),
                                      asset("other-linux.tar.gz", "sha256:" + digest_b)});
    EXPECT_EQ(parse(text), updater_available);
    EXPECT_STREQ(u.package_url, "https://example.test/dl/vorlane-linux.tar.gz");
    EXPECT_EQ(std::string(u.package_digest), digest_a);

    // Upper-case digests are stored in lower case.
    std::string upper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
    parse(feed("0.3.0", {asset("vorlane-linux.tar.gz", "sha256:" + upper)}));
    EXPECT_EQ(std::string(u.package_digest), digest_b);

    // Another algorithm or another length is ignored, and no digest leaves it empty.
    for (const std::string& d : {"sha512:" + digest_a, "sha256:" + digest_a.substr(1),
                                 "sha256:" + digest_a + "0", std::string()}) {
        EXPECT_EQ(parse(feed("0.3.0", {asset("vorlane-linux.tar.gz", d)})), updater_available);
        EXPECT_STREQ(u.package_digest, "") << d;
    }

    // Several digests between the previous address and ours: the last one wins.
    std::string two = "{\"tag_name\": \"1.0.0\", \"assets\": [{\"digest\": \"sha256:" + digest_b +
                      "\", \"digest\": \"sha256:" + digest_a +
                      "\", \"browser_download_url\": \"https://h/p-linux.tar.gz\"}]}";
    EXPECT_EQ(parse(two), updater_available);
    EXPECT_EQ(std::string(u.package_digest), digest_a);
}

TEST_F(FeedTest, ResultsOfAnEarlierReadAreCleared) {
    UpdaterRecord& u = updater_record;
    parse(feed("0.3.0", {asset("vorlane-linux.tar.gz", "sha256:" + digest_a)}));
    ASSERT_STRNE(u.package_url, "");
    parse(feed("0.3.0", {asset("vorlane-win64.zip")}));
    EXPECT_STREQ(u.package_url, "");
    EXPECT_STREQ(u.package_digest, "");
}

} // namespace
