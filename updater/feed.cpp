// The web fetch and the release feed: the newest version, this system's package and its
// SHA-256 digest.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/https.h"
#include "updater/internal.h"

namespace {

// Downloads a web address into memory and reads a release feed with plain text searches instead of
// a JSON parser. parse_release takes the feed as zero-terminated text, puts the version, package
// address and digest into the shared updater_record, then compares versions and ends in a new
// state or in updater_fail. Transfers share the same record: they write their progress to it and
// watch its stop flag.
constexpr size_t max_address = 1199;

void store_progress(uint64_t held, uint64_t expected, void*) {
    // With no known total there is nothing to divide by, so progress stays as it was.
    if (expected == 0) return;
    uint64_t percent = held * 100 / expected;
    SDL_AtomicSet(&updater_record.progress, int(percent > 100 ? 100 : percent));
}

bool stop_requested(void*) { return SDL_AtomicGet(&updater_record.stop_requested) != 0; }

const char* skip_version_letter(const char* text) {
    return text[0] == 'V' || text[0] == 'v' ? text + 1 : text;
}

// One number of a version as "%d" reads it: blanks, a sign, digits. Null when none.
const char* read_version_number(const char* p, int& value) {
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    char* end = nullptr;
    errno = 0;
    long v = strtol(p, &end, 10);
    if (end == p) return nullptr;
    // Clamped, so a huge number still compares as huge: 99999999999 reads as 2147483647.
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    value = int(v);
    return end;
}

// "major.minor.patch"; false unless all three numbers are there.
bool read_version(const char* text, int numbers[3]) {
    // Text after the third number is not looked at: "v0.3.0-beta" reads as 0, 3, 0.
    const char* p = skip_version_letter(text);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (*p != '.') return false;
            ++p;
        }
        p = read_version_number(p, numbers[i]);
        if (!p) return false;
    }
    return true;
}

// The digest members that start between `from` and `to` (the package address's end).
void read_package_digest(const char* from, const char* to) {
    UpdaterRecord& u = updater_record;
    const char* at = strstr(from, "\"digest\"");
    // The window keeps another package's digest out: one that starts past this package's address
    // is not taken. Of several well-formed digests inside it, the last wins.
    while (at && at < to) {
        char value[80];
        if (json_find_string(at, "digest", value, sizeof value) &&
            strncmp(value, "sha256:", 7) == 0 && strlen(value) == 7 + 64) {
            // Lower case gives one spelling, whichever the feed uses.
            for (int i = 0; i < 64; ++i)
                u.package_digest[i] = char(tolower(static_cast<unsigned char>(value[7 + i])));
            u.package_digest[64] = 0;
        }
        at = strstr(at + 1, "\"digest\"");
    }
}

} // namespace

uint8_t* fetch_url(const char* address, size_t* size, bool report_progress) {
    *size = 0;
    if (strlen(address) > max_address) return nullptr;
    HttpsRequest request{};
    request.url = address;
    request.user_agent = "Trevik-updater";
    request.accept = "application/vnd.github+json, */*";
    request.max_bytes = updater_max_body;
    request.progress = report_progress ? store_progress : nullptr;
    request.cancelled = stop_requested;
    request.ca_file = updater_service_ca_file();
    return https_get(request, size);
}

// Looks only at the first `name` from `text` on and returns the place after the value's closing
// quote, so a caller can search on from there. Null when the name is missing, its value is not a
// string or it does not fit; in the last case `out` holds the cut text.
const char* json_find_string(const char* text, const char* name, char* out, size_t out_size) {
    if (out_size == 0) return nullptr;
    out[0] = 0;
    char quoted[64];
    snprintf(quoted, sizeof quoted, "\"%s\"", name);
    const char* p = strstr(text, quoted);
    if (!p) return nullptr;
    p += strlen(quoted);
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ':') ++p;
    if (*p != '"') return nullptr;
    ++p;
    size_t n = 0;
    while (*p && *p != '"' && n + 1 < out_size) {
        // The backslash is dropped and the next character kept, so "\/" gives "/" and an escaped
        // quote does not end the value.
        if (*p == '\\' && p[1]) ++p;
        out[n++] = *p++;
    }
    out[n] = 0;
    return *p == '"' ? p + 1 : nullptr;
}

void parse_release(const char* text) {
    UpdaterRecord& u = updater_record;
    char tag[32];
    if (!json_find_string(text, "tag_name", tag, sizeof tag)) {
        // A tag that was cut, or a tag_name without a string value, gets a different message from
        // a feed with no tag_name.
        if (tag[0] || strstr(text, "\"tag_name\""))
            updater_fail("the release tag is not a text of at most %d characters",
                         int(sizeof tag - 1));
        else updater_fail("the release feed names no release tag");
        return;
    }
    // Stored before the checks below, so the version is known even when they fail.
    snprintf(u.release_version, sizeof u.release_version, "%s", skip_version_letter(tag));
    u.package_url[0] = 0;
    u.package_digest[0] = 0;

    size_t suffix_length = strlen(u.package_suffix);
    const char* search = text;
    while (!u.package_url[0]) {
        char url[1024];
        const char* end = json_find_string(search, "browser_download_url", url, sizeof url);
        if (!end) break;
        size_t length = strlen(url);
        if (length >= suffix_length &&
            strcmp(url + length - suffix_length, u.package_suffix) == 0) {
            snprintf(u.package_url, sizeof u.package_url, "%s", url);
            // `search` still stands after the previous package's address, so the window covers
            // just what precedes this one.
            read_package_digest(search, end);
        }
        search = end;
    }

    // A version that does not read is a failure, never "up to date": no release would ever be
    // offered, and nothing would say why.
    int release[3], running[3];
    if (!read_version(u.release_version, release)) {
        updater_fail("the release tag \"%s\" is not a version (major.minor.patch)", tag);
        return;
    }
    if (!read_version(u.running_version, running)) {
        updater_fail("the running version \"%s\" is not a version (major.minor.patch)",
                     u.running_version);
        return;
    }
    // The first differing number decides: 0.3.0 against 0.2.9 is settled by 3 > 2. Equal versions
    // run through the loop to "up to date".
    for (int i = 0; i < 3; ++i) {
        if (release[i] == running[i]) continue;
        if (release[i] < running[i]) break;
        // A missing package matters only once the release is known to be newer.
        if (!u.package_url[0]) {
            updater_fail("release %s has no package ending in \"%s\"", u.release_version,
                         u.package_suffix);
            return;
        }
        SDL_AtomicSet(&u.state, updater_available);
        return;
    }
    SDL_AtomicSet(&u.state, updater_up_to_date);
}
