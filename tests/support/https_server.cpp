/*
 * Runs a local HTTPS server for tests as a Python child process, with a certificate authority and
 * server certificate made afresh by openssl. HttpsServer::start writes the script and
 * certificates, spawns the server and waits for its port. After that, put adds files to serve,
 * requests returns the log of what clients asked for, and stop ends the child. Two pipes link the
 * processes: one brings the port back, the other keeps the server alive for as long as the test
 * holds it open.
 */
#include "tests/support/https_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

// Path prefixes choose the behaviour and the rest names the file. /hops/2/a.bin redirects to
// /hops/1/a.bin, then to /hops/0/a.bin, which serves a.bin; that uses up three requests of the
// limit, as redirects count too. A connection whose TLS handshake fails never reaches do_GET and
// isn't counted.
const char* server_script = R"PY(
import http.server, os, select, ssl, sys
root, cert, key, log, limit = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])

class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def answer(self, code, body=b"", headers=(), length=True):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def redirect(self, where):
        self.answer(302, b"", [("Location", where)])
    def do_GET(self):
        self.server.served += 1
        with open(log, "a") as f:
            f.write("%s\t%s\t%s\n" % (self.path, self.headers.get("User-Agent", ""),
                                      self.headers.get("Accept", "")))
        here = "127.0.0.1:%d" % self.server.server_address[1]
        path = self.path
        if path.startswith("/to-https/"):
            return self.redirect("https://%s/%s" % (here, path[len("/to-https/"):]))
        if path.startswith("/to-http/"):
            return self.redirect("http://%s/%s" % (here, path[len("/to-http/"):]))
        if path.startswith("/hops/"):
            count, _, rest = path[len("/hops/"):].partition("/")
            if int(count) > 0:
                return self.redirect("/hops/%d/%s" % (int(count) - 1, rest))
            path = "/" + rest
        length = True
        if path.startswith("/no-length/"):
            path, length = path[len("/no-length"):], False
        file = os.path.join(root, path.lstrip("/"))
        if ".." in path.split("/") or not os.path.isfile(file):
            return self.answer(404, b"not found\n")
        with open(file, "rb") as f:
            self.answer(200, f.read(), [("Content-Type", "application/octet-stream")], length)

class Server(http.server.HTTPServer):
    served = 0

server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
# Standard input is a pipe the test holds open for as long as it wants the server: its end
# (the test has stopped the server, or has ended) ends the server.
while server.served < limit:
    ready = select.select([server.socket, sys.stdin], [], [])[0]
    if sys.stdin in ready:
        break
    server.handle_request()
)PY";

// The temporary stream closes at the end of the statement, so the file is complete before a child
// process reads it.
void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs openssl in the folder with its output in openssl.log.
bool openssl(const std::string& folder, std::vector<std::string> args) {
    // Must come before the pointers are collected, because inserting can move the strings they
    // point to.
    args.insert(args.begin(), "openssl");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child only, so the relative file names in the arguments resolve
    // there and the test's own working directory stays as it is.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::string log = folder + "/openssl.log";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Actions run in the order they were added: standard output is the log by now, and standard
    // error follows it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid;
    int rc = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

bool HttpsServer::start(int max_requests, std::string& error) {
    const std::string& dir = folder.path;
    if (dir.empty()) {
        error = "no temporary folder";
        return false;
    }
    ca_file = dir + "/ca.pem";
    www = dir + "/www";
    log = dir + "/requests.log";
    std::filesystem::create_directories(www);
    // Clients check the host they connect to against subjectAltName, so it must list the address
    // that base() puts in its URLs.
    write_text(dir + "/server.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                    "basicConstraints=CA:FALSE\n"
                                    "keyUsage=critical,digitalSignature\n"
                                    "extendedKeyUsage=serverAuth\n");
    write_text(dir + "/server.py", server_script);
    // Shared by both key-making commands. With -nodes the keys are stored without a passphrase, so
    // openssl doesn't stop to ask for one.
    const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt",
                                         "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> ca = {"req", "-x509", "-days", "2", "-subj",
                                   "/CN=vorlane test authority", "-keyout", "ca.key", "-out",
                                   "ca.pem", "-addext", "basicConstraints=critical,CA:TRUE",
                                   "-addext",
                                   "keyUsage=critical,keyCertSign,cRLSign"};
    // Goes in after "req" and "-x509", ahead of the remaining options.
    ca.insert(ca.begin() + 2, ec.begin(), ec.end());
    std::vector<std::string> request = {"req", "-subj", "/CN=127.0.0.1", "-keyout", "server.key",
                                        "-out", "server.csr"};
    request.insert(request.begin() + 1, ec.begin(), ec.end());
    // The order matters: signing the server certificate needs the authority's key and certificate
    // and the request made by the first two commands. The first failure skips the rest.
    if (!openssl(dir, ca) || !openssl(dir, request) ||
        !openssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                       "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out",
                       "server.pem"})) {
        error = "openssl could not make the certificates";
        return false;
    }

    // Close-on-exec matters here: if the child inherited the write end of its own standard input,
    // it would never see end of file when the test closes its end or dies.
    int out[2], in[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = "no pipe";
        return false;
    }
    if (pipe2(in, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        error = "no pipe";
        return false;
    }
    std::vector<std::string> args = {"python3", dir + "/server.py", www, dir + "/server.pem",
                                      dir + "/server.key", log, std::to_string(max_requests)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 don't carry close-on-exec, so the child keeps just these two pipe
    // ends.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    int rc = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, the read loop below gets end of file if the server dies
    // before it prints a port.
    close(out[1]);
    close(in[0]);
    keep_running = in[1];
    if (rc != 0) {
        pid = -1;
        close(out[0]);
        error = "python3 could not be started";
        return false;
    }
    // The server prints its port once it listens; end of file means it failed.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    // An empty or non-numeric line gives 0, which is treated as a failed start.
    port = atoi(line.c_str());
    if (port <= 0) {
        error = "the server did not start";
        // Reaps the child and closes the pipe held open for it.
        stop();
        return false;
    }
    return true;
}

// Can be called repeatedly: both members are reset to -1, so a second call does nothing. The
// signal also ends a server that is in the middle of a request, and waitpid leaves no zombie
// behind.
void HttpsServer::stop() {
    if (keep_running >= 0) close(keep_running);
    keep_running = -1;
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
    pid = -1;
}

std::string HttpsServer::base() const { return "https://127.0.0.1:" + std::to_string(port); }

// The path needs its leading slash, as it is appended straight to www, which start sets. The
// server opens files at each request, so content can be added or replaced while it runs.
void HttpsServer::put(const std::string& path, const std::string& content) const {
    std::string file = www + path;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    write_text(file, content);
}

// One line per GET, redirects included: path, User-Agent and Accept, separated by tabs. The server
// writes the line before it answers, so a client that has its response finds its request here.
// Without a log file the result is empty.
std::string HttpsServer::requests() const {
    std::ifstream in(log, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
