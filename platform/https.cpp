/*
 * Runs one blocking GET per call and gathers the body in a growing heap buffer. https_get puts a
 * Transfer on its own stack and set_options hands its address to libcurl, which passes it back to
 * receive for arriving bytes and to check_cancel while the transfer runs. Both callbacks stop a
 * transfer through their return value, which makes curl_easy_perform fail. https_global_init must
 * have succeeded first, since https_get refuses to run while library_ready is false.
 */
#include "platform/https.h"

#include <curl/curl.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long max_redirects = 10;
constexpr long connect_timeout_seconds = 20;
// A transfer slower than this many bytes a second for this long is given up.
constexpr long low_speed_bytes = 64;
constexpr long low_speed_seconds = 30;

// A plain flag without a lock, so it must be settled before request threads read it. It also pairs
// one curl_global_init with one curl_global_cleanup.
bool library_ready = false;

struct Transfer {
    const HttpsRequest* request;
    CURL* curl;
    uint8_t* data;
    uint64_t held;
    uint64_t capacity;
    bool too_long;
    bool no_memory;
};

// Returning fewer bytes than were handed over makes libcurl abort, so 0 signals failure here,
// except for an empty chunk, where it is the full count.
size_t receive(char* bytes, size_t one, size_t count, void* user) {
    Transfer& t = *static_cast<Transfer*>(user);
    uint64_t n = uint64_t(one) * count;
    if (n == 0) return 0;
    uint64_t sum = t.held + n;
    if (sum > t.request->max_bytes) {
        t.too_long = true;
        return 0;
    }
    if (sum > t.capacity) {
        // Doubling keeps reallocations few, and the cap holds the buffer within the limit. With
        // max_bytes 1000 and chunks of 300, the capacity becomes 600, then 1000 at the third chunk
        // (900 doubled is 1800).
        uint64_t grown = sum * 2;
        if (grown > t.request->max_bytes) grown = t.request->max_bytes;
        auto* bigger = static_cast<uint8_t*>(realloc(t.data, size_t(grown)));
        // A failed realloc leaves the old block valid and still in t.data, so https_get can free
        // it.
        if (!bigger) {
            t.no_memory = true;
            return 0;
        }
        t.data = bigger;
        t.capacity = grown;
    }
    memcpy(t.data + t.held, bytes, size_t(n));
    t.held = sum;
    if (t.request->progress) {
        curl_off_t length = -1;
        if (curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            length = -1;
        t.request->progress(t.held, length > 0 ? uint64_t(length) : 0, t.request->user);
    }
    return size_t(n);
}

int check_cancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const HttpsRequest& r = *static_cast<Transfer*>(user)->request;
    return r.cancelled && r.cancelled(r.user) ? 1 : 0;
}

bool set_options(CURL* curl, Transfer& t, curl_slist* headers) {
    const HttpsRequest& r = *t.request;
    bool ok = true;
    // One failure sticks: later options are still set, but the result stays false and https_get
    // does not start the transfer.
    auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(curl, CURLOPT_URL, r.url));
    set(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https"));
    set(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
    set(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, max_redirects));
    set(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
    if (r.ca_file) set(curl_easy_setopt(curl, CURLOPT_CAINFO, r.ca_file));
    set(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connect_timeout_seconds));
    set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, low_speed_bytes));
    set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, low_speed_seconds));
    set(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.max_bytes)));
    if (r.user_agent) set(curl_easy_setopt(curl, CURLOPT_USERAGENT, r.user_agent));
    if (headers) set(curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers));
    set(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive));
    set(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t));
    set(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));
    set(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, check_cancel));
    set(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t));
    return ok;
}

} // namespace

bool https_global_init() {
    if (library_ready) return true;
    library_ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return library_ready;
}

void https_global_cleanup() {
    if (!library_ready) return;
    curl_global_cleanup();
    library_ready = false;
}

uint8_t* https_get(const HttpsRequest& request, size_t* size) {
    *size = 0;
    if (!library_ready || !request.url || strncasecmp(request.url, "https://", 8) != 0)
        return nullptr;
    CURL* curl = curl_easy_init();
    if (!curl) return nullptr;
    Transfer t{&request, curl, nullptr, 0, 0, false, false};
    curl_slist* headers = nullptr;
    bool ok = true;
    if (request.accept) {
        char line[256];
        snprintf(line, sizeof line, "Accept: %s", request.accept);
        headers = curl_slist_append(nullptr, line);
        ok = headers != nullptr;
    }
    ok = ok && set_options(curl, t, headers) && curl_easy_perform(curl) == CURLE_OK;
    long status = 0;
    // An error answer such as a 404 also delivers its body through receive, so the status is
    // checked afterwards and that body dropped.
    ok = ok && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
         status == 200 && t.held > 0;
    // The handle refers to the header list without copying it, so the handle goes first.
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (!ok) {
        free(t.data);
        return nullptr;
    }
    *size = size_t(t.held);
    return t.data;
}
