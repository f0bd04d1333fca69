// HTTPS requests into memory (libcurl). Certificates and host names are always verified, only
// https is spoken, also after a redirect, and a stalled transfer ends.
#pragma once

#include <cstddef>
#include <cstdint>

struct HttpsRequest {
    const char* url;
    const char* user_agent;
    const char* accept;   // the Accept header's value
    uint64_t max_bytes;   // a longer body fails the request
    // Called as the body arrives, with the bytes held and the announced length (0 when the
    // server gave none); may be null.
    void (*progress)(uint64_t held, uint64_t expected, void* user);
    // Asked regularly while the request runs; true aborts it. May be null.
    bool (*cancelled)(void* user);
    void* user;
    // The file of the certificates to trust in place of the system's store; null, the system's
    // store. Verification itself stays on.
    const char* ca_file;
};

// Sets the library up; call on the main thread before any request thread starts. Repeated
// calls after a success do nothing. False when the library cannot be set up.
bool https_global_init();
// Releases the library; call on the main thread once no request runs any more.
void https_global_cleanup();

// Fetches `request.url`. On success returns the body (malloc'd, the caller frees it) and
// stores its length: the final answer was 200 and at least one byte arrived. Otherwise
// returns null with the length 0.
uint8_t* https_get(const HttpsRequest& request, size_t* size);
