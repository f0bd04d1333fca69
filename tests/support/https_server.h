// A loopback HTTPS server for tests of the web code: python3's ssl with a throwaway
// certificate authority and server certificate made by openssl in a temporary folder.
//
// It serves the files below `www` ("/a/b" is www/a/b, 404 when missing) and these forms:
//   /to-https/REST   302 to https://127.0.0.1:PORT/REST
//   /to-http/REST    302 to http://127.0.0.1:PORT/REST
//   /hops/N/REST     N redirects in a row, then REST
//   /no-length/REST  REST without a Content-Length header
// Every request is logged as "path<TAB>user agent<TAB>accept" lines in `log`. The server ends
// after `max_requests` requests, when stopped, or when the test process ends: it waits for a
// request as long as the test wants it, however slowly the test runs.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/temp_folder.h"

struct HttpsServer {
    // Makes the certificates and starts the server; false (with a message) when openssl or
    // python3 fail.
    bool start(int max_requests, std::string& error);
    // Ends the server and waits for it; also done by the destructor.
    void stop();
    ~HttpsServer() { stop(); }

    // https://127.0.0.1:PORT
    std::string base() const;
    // Writes a file to be served at `path` ("/a/b"), creating its folders.
    void put(const std::string& path, const std::string& content) const;
    // The requests served so far, one log line each.
    std::string requests() const;

    TempFolder folder{"https_server"};
    std::string ca_file;
    std::string www;
    std::string log;
    int port = 0;
    pid_t pid = -1;
    int keep_running = -1; // the test's end of the pipe that keeps the server running
};
