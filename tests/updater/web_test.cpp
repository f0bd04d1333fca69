// The whole update against a loopback HTTPS server: the release check, the download with its
// digest check, staging, installation, the relaunch and the clean-up at the next start.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/https_server.h"
#include "tests/support/required_tools.h"
#include "tests/updater/updater_support.h"

namespace {

const char* repository = "owner/game";
const char* suffix = "-linux.tar.gz";
const char* feed_path = "/repos/owner/game/releases/latest";

// Runs a program found on PATH with its standard output into a file; its exit status.
int run_to_file(const std::vector<std::string>& args, const std::string& out) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class WebUpdateTest : public ProgramFolderTest {
  protected:
    static void SetUpTestSuite() {
        server = new HttpsServer;
        std::string error;
        if (!server->start(40, error)) start_error = error;
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SKIP_WITHOUT_PROGRAMS("openssl", "python3", "tar");
        ASSERT_EQ(start_error, "");
        updater_set_service_address(server->base().c_str());
        updater_set_service_ca_file(server->ca_file.c_str());
    }
    void TearDown() override {
        ProgramFolderTest::TearDown();
        updater_set_service_address(nullptr);
        updater_set_service_ca_file(nullptr);
    }

    // A package made by the system's tar: a top folder with the program (the argument
    // recorder, executable) and a data file. Served at /dl/<name>; returns its sha256sum.
    std::string serve_package(const std::string& name) {
        TempFolder src("updater_package");
        std::string top = src / "game-0.3.0";
        std::filesystem::create_directories(top + "/data");
        std::filesystem::copy_file(RECORD_ARGUMENTS_PROGRAM, top + "/vorlane");
        chmod((top + "/vorlane").c_str(), 0755);
        write_text(top + "/data/notes.txt", "what is new");
        std::string package = src / name;
        EXPECT_EQ(run_program({"tar", "-czf", package, "-C", src.path, "game-0.3.0"}), 0);
        std::string bytes = read_text(package);
        server->put("/dl/" + name, bytes);
        EXPECT_EQ(run_to_file({"sha256sum", package}, src / "sum"), 0);
        return read_text(src / "sum").substr(0, 64);
    }

    // The feed of release `tag`: a package for another system first, then ours at `url`.
    void serve_feed(const std::string& tag, const std::string& url, const std::string& digest) {
        std::string ours = "{\"name\": \"ours\", ";
        if (!digest.empty()) ours += "\"digest\": \"sha256:" + digest + "\", ";
        ours += "\"browser_download_url\": \"" + url + "\"}";
        server->put(feed_path, "{\"tag_name\": \"" + tag + "\", \"assets\": [{\"digest\": "
                               "\"sha256:" + std::string(64, '0') + "\", "
                               "\"browser_download_url\": \"" + server->base() +
                               "/dl/game-win64.zip\"}, " + ours + "]}");
    }

    int check(const char* running = "0.2.0") {
        updater_start_check(folder.c_str(), repository, suffix, running);
        updater_join_workers();
        return updater_state();
    }
    int download() {
        updater_start_download();
        updater_join_workers();
        return updater_state();
    }

    static HttpsServer* server;
    static std::string start_error;
};

HttpsServer* WebUpdateTest::server = nullptr;
std::string WebUpdateTest::start_error;

TEST_F(WebUpdateTest, CheckDownloadInstallRelaunchAndCleanUp) {
    write_text(folder + "vorlane", "old program");
    std::string digest = serve_package("game-0.3.0-linux.tar.gz");
    std::string upper = digest;
    for (char& c : upper) c = char(toupper(c));
    // The package is reached through a redirect within https.
    serve_feed("v0.3.0", server->base() + "/to-https/dl/game-0.3.0-linux.tar.gz", upper);

    ASSERT_EQ(check(), updater_available);
    EXPECT_STREQ(updater_release_version(), "0.3.0");
    EXPECT_EQ(std::string(updater_record.package_digest), digest);

    ASSERT_EQ(download(), updater_ready);
    EXPECT_EQ(updater_progress(), 100);
    EXPECT_EQ(read_text(folder + "update_new/game-0.3.0/data/notes.txt"), "what is new");
    EXPECT_EQ(updater_record.strip_length, 11u);

    ASSERT_TRUE(updater_install());
    EXPECT_EQ(read_text(folder + "vorlane.old"), "old program");
    EXPECT_EQ(read_text(folder + "data/notes.txt"), "what is new");
    EXPECT_EQ(read_text(folder + "update_old.txt"), "vorlane\n");
    EXPECT_FALSE(exists(folder + "update_new"));

    // The host shuts the updater down, then starts the installed program.
    updater_shutdown();
    snprintf(updater_record.module_path, sizeof updater_record.module_path, "%svorlane",
             folder.c_str());
    std::vector<std::string> args = {"vorlane", folder + "args.bin", "--settings",
                                     "my settings.ini"};
    EXPECT_EQ(relaunch_and_record(args), recorded(args));

    // The next start removes what the installation replaced.
    updater_reset();
    updater_cleanup_old(folder.c_str());
    EXPECT_FALSE(exists(folder + "vorlane.old"));
    EXPECT_FALSE(exists(folder + "update_old.txt"));

    // Every request named the updater and asked for the service's JSON.
    std::string log = server->requests();
    EXPECT_NE(log.find(std::string(feed_path) +
                       "\tTrevik-updater\tapplication/vnd.github+json, */*\n"),
              std::string::npos);
    EXPECT_NE(log.find("/dl/game-0.3.0-linux.tar.gz\tTrevik-updater\t"), std::string::npos);
}

TEST_F(WebUpdateTest, DigestThatDiffersIsRefusedBeforeStaging) {
    std::string digest = serve_package("p-linux.tar.gz");
    digest[10] = digest[10] == '0' ? '1' : '0';
    serve_feed("0.3.0", server->base() + "/dl/p-linux.tar.gz", digest);
    ASSERT_EQ(check(), updater_available);
    EXPECT_EQ(download(), updater_error);
    EXPECT_EQ(std::string(updater_failure()),
              "the package's digest differs from the release feed's (" + server->base() +
                  "/dl/p-linux.tar.gz)");
    EXPECT_FALSE(exists(folder + "update_new"));
    EXPECT_FALSE(updater_install());
}

TEST_F(WebUpdateTest, PackageWithoutDigestIsRefused) {
    serve_package("p-linux.tar.gz");
    serve_feed("0.3.0", server->base() + "/dl/p-linux.tar.gz", "");
    ASSERT_EQ(check(), updater_available);
    EXPECT_EQ(download(), updater_error);
    EXPECT_EQ(std::string(updater_failure()),
              "the release feed gives no digest for the package (" + server->base() +
                  "/dl/p-linux.tar.gz)");
    EXPECT_FALSE(exists(folder + "update_new"));
}

TEST_F(WebUpdateTest, FailedDownloadCanBeRetried) {
    serve_feed("0.3.0", server->base() + "/dl/late-linux.tar.gz", std::string(64, 'a'));
    ASSERT_EQ(check(), updater_available);
    EXPECT_EQ(download(), updater_error); // 404
    std::string digest = serve_package("late-linux.tar.gz");
    snprintf(updater_record.package_digest, sizeof updater_record.package_digest, "%s",
             digest.c_str());
    EXPECT_EQ(download(), updater_ready);
}

// RETRY after a failure: with no package address known (the release had none for this
// system) the release is checked again; with one known the download runs again. In any other
// state it does nothing.
TEST_F(WebUpdateTest, RetryChecksAgainOrDownloadsAgain) {
    server->put(feed_path, "{\"tag_name\": \"0.3.0\", \"assets\": []}");
    ASSERT_EQ(check(), updater_error);
    EXPECT_STREQ(updater_release_version(), "0.3.0");
    EXPECT_STREQ(updater_record.package_url, "");
    serve_feed("0.3.0", server->base() + "/dl/again-linux.tar.gz", std::string(64, 'b'));
    updater_retry();
    updater_join_workers();
    EXPECT_EQ(updater_state(), updater_available); // the feed was read again
    updater_retry();
    updater_join_workers();
    EXPECT_EQ(updater_state(), updater_available);
    EXPECT_EQ(updater_record.download_thread, nullptr);
    EXPECT_EQ(download(), updater_error); // 404
    std::string digest = serve_package("again-linux.tar.gz");
    snprintf(updater_record.package_digest, sizeof updater_record.package_digest, "%s",
             digest.c_str());
    updater_retry();
    updater_join_workers();
    EXPECT_EQ(updater_state(), updater_ready);
}

TEST_F(WebUpdateTest, PlainHttpPackageIsRefused) {
    std::string digest = serve_package("p-linux.tar.gz");
    std::string plain = "http://127.0.0.1:" + std::to_string(server->port) + "/dl/p-linux.tar.gz";
    serve_feed("0.3.0", plain, digest);
    ASSERT_EQ(check(), updater_available);
    EXPECT_EQ(download(), updater_error);
    serve_feed("0.3.0", server->base() + "/to-http/dl/p-linux.tar.gz", digest);
    ASSERT_EQ(check(), updater_available);
    EXPECT_EQ(download(), updater_error);
    EXPECT_FALSE(exists(folder + "update_new"));
}

TEST_F(WebUpdateTest, BodyWithoutLengthLeavesProgressAtZero) {
    std::string digest = serve_package("p-linux.tar.gz");
    serve_feed("0.3.0", server->base() + "/no-length/dl/p-linux.tar.gz", digest);
    ASSERT_EQ(check(), updater_available);
    EXPECT_EQ(download(), updater_ready);
    EXPECT_EQ(updater_progress(), 0);
}

TEST_F(WebUpdateTest, CheckResults) {
    serve_feed("0.2.0", server->base() + "/dl/p-linux.tar.gz", "");
    EXPECT_EQ(check(), updater_up_to_date);
    EXPECT_EQ(download(), updater_up_to_date); // nothing to download
    // A test run gives its version as 0.0.0: any release is newer.
    EXPECT_EQ(check("0.0.0"), updater_available);

    // No feed: an error, and with no package address known the download does nothing.
    updater_reset();
    updater_set_service_address((server->base() + "/nothing-here").c_str());
    EXPECT_EQ(check(), updater_error);
    EXPECT_EQ(std::string(updater_failure()), "cannot fetch the release feed " + server->base() +
                                                  "/nothing-here/repos/" +
                                                  updater_record.repository_path +
                                                  "/releases/latest");
    EXPECT_EQ(download(), updater_error);
    EXPECT_EQ(updater_record.download_thread, nullptr);
}

TEST_F(WebUpdateTest, StoppedTransferEndsTheDownload) {
    std::string digest = serve_package("p-linux.tar.gz");
    serve_feed("0.3.0", server->base() + "/dl/p-linux.tar.gz", digest);
    ASSERT_EQ(check(), updater_available);
    // As at shutdown: the stop request aborts the transfer through its progress check.
    SDL_AtomicSet(&updater_record.stop_requested, 1);
    SDL_AtomicSet(&updater_record.state, updater_downloading);
    updater_download_thread(nullptr);
    EXPECT_EQ(updater_state(), updater_error);
    EXPECT_FALSE(exists(folder + "update_new"));
}

} // namespace
