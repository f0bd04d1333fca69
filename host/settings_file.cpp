// The settings file: its lines and section headers read over the record, the judgement of what
// a file is (the program's own settings text, or another's that no save writes over), and the
// save through a temporary file. What a key and its value mean, and the record's text, are
// host/settings.cpp's, declared for this file in host/settings_keys.h.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "host/settings.h"
#include "host/settings_keys.h"
#include "platform/files.h"

namespace {

// One line without its line end (LF, CRLF or a CR alone, as editors of every system save);
// false at the end of the file. `ended` tells whether a line end closed it (else the file's
// end did). `left` counts down the bytes the file may still have; below zero the file is
// larger than the limit.
bool read_line(FILE* file, std::string& line, long& left, bool& ended) {
    line.clear();
    ended = false;
    bool any = false;
    int c;
    while (left >= 0 && (c = fgetc(file)) != EOF) {
        left -= 1;
        any = true;
        if (c == '\n') {
            ended = true;
            break;
        }
        if (c == '\r') {
            int next = fgetc(file);
            if (next == '\n') left -= 1;
            else if (next != EOF) ungetc(next, file);
            ended = true;
            break;
        }
        line.push_back(char(c));
    }
    return any && left >= 0;
}

// True when a line (without its line end) holds a control byte other than the tab. A byte
// above 0x7F is text in any encoding: a player's editor may save Latin-1 or UTF-8 alike.
bool holds_control_byte(const std::string& line) {
    for (char c : line)
        if ((uint8_t(c) < 0x20 && c != '\t') || c == 0x7F) return true;
    return false;
}

// The line's text past every byte-order mark and blank before it: an editor puts a mark before
// its text, and two saved files put together leave marks in mid-file, also after blanks.
size_t text_start(const std::string& line) {
    size_t at = 0;
    for (;;) {
        while (at < line.size() && isspace(uint8_t(line[at]))) ++at;
        if (line.compare(at, 3, "\xEF\xBB\xBF") != 0) return at;
        at += 3;
    }
}

// A line the reading does not take, named with why once the whole file is read: one that
// stands before the file's first section header, or one of a section.
struct UnreadLine {
    long number;
    std::string text, why;
    bool before_sections;
    bool part; // the line is read without a part of it
};

// The lines a read names one by one; the rest it counts.
constexpr size_t unread_lines_named = 20;

const char* read_failure() {
    static char unreadable[128];
    snprintf(unreadable, sizeof unreadable, "settings file cannot be read (%s)",
             strerror(errno ? errno : EIO));
    return unreadable;
}

} // namespace

std::string settings_quoted(const std::string& text) {
    if (text.size() <= 80) return text;
    size_t cut = 77;
    while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

const char* const settings_not_regular = "settings file is not a regular file";
const char* const settings_too_large = "settings file is larger than 1 MB";
const char* const settings_read_only = "settings file is read-only";
const char* const settings_changed = "it was changed since the program last read or wrote it";
const char* const settings_bar_line_not_read = "SETTINGS LINE NOT READ";
const char* const settings_bar_file_not_read = "SETTINGS FILE NOT READ";
const char* const settings_bar_not_saved = "SETTINGS NOT SAVED";

void settings_say(SettingsNotices* notices, const char* bar, std::string line) {
    if (!notices) {
        fputs(line.c_str(), stderr);
        return;
    }
    notices->push_back({std::move(line), bar});
}

void settings_kept_free(SettingsKept& kept) {
    free(kept.refused_rom);
    kept.refused_rom = nullptr;
    kept.mend = false;
    free(kept.seen.bytes);
    kept.seen = {};
}

const char* settings_save_refusal(const SettingsForm& form, bool beside_program) {
    static char refusal[128];
    if (form.utf16) return "it is UTF-16 text: save it as UTF-8";
    if (form.control_line) {
        snprintf(refusal, sizeof refusal, "it is not text (line %ld holds a control byte)",
                 form.control_line);
        return refusal;
    }
    if (form.damaged_header) {
        const char* how = form.damage == HeaderDamage::too_long
                              ? "begins a section header but is longer than %ld characters"
                          : form.damage == HeaderDamage::no_open
                              ? "has a ']' but no '[' to begin a section header"
                              : "begins a section header but has no ']'";
        char said[96];
        snprintf(said, sizeof said, how, long(settings_line_limit));
        snprintf(refusal, sizeof refusal, "its line %ld %s", form.damaged_header, said);
        return refusal;
    }
    if (beside_program || form.own_first_line || !form.strange_line) return nullptr;
    // Another program's file that shares a key or two with these settings is no settings file
    // of the program's: a save would drop its other lines.
    if (!form.setting_taken) return "it holds none of these settings";
    snprintf(refusal, sizeof refusal, "its line %ld is not read", form.strange_line);
    return refusal;
}

namespace {

// Notes `bytes` as those of the file last read or written.
void note_seen(SettingsSeen& seen, const char* bytes, size_t size) {
    free(seen.bytes);
    seen = {};
    seen.bytes = size ? static_cast<char*>(malloc(size)) : nullptr;
    if (size && !seen.bytes) return; // not known: no save can tell a change from it
    if (size) memcpy(seen.bytes, bytes, size);
    seen.known = true;
    seen.size = size;
}

// Whether two looks at a file saw the same bytes: a file that holds them again (touched,
// copied back, written again, saved by an editor without a change) is no edit, whatever its
// time or identity.
bool same_seen(const SettingsSeen& a, const SettingsSeen& b) {
    return a.known && b.known && a.size == b.size &&
           (!a.size || memcmp(a.bytes, b.bytes, a.size) == 0);
}

// Reads the file at `path` over the record as settings_read does, bounded: only a regular file
// (never waited on) within the size limit. `missing` tells that nothing stands there (nothing
// is read); `path` null reads without naming the file in messages (`name` names it then).
const char* settings_read_at(Settings& settings, const char* path, const char* name,
                             SettingsKept* kept, bool& missing) {
    missing = false;
    // Never waits on a pipe or a device: what the name holds is checked on the opened file.
    FILE* file = open_regular_file(name);
    if (!file && errno == EINVAL) return settings_not_regular;
    // It is there but cannot be read: nothing is written over it.
    if (!file && errno != ENOENT && errno != ENOTDIR) return read_failure();
    if (!file) {
        missing = true;
        return nullptr;
    }
    struct stat info;
    if (fstat(fileno(file), &info) != 0) {
        fclose(file);
        return settings_not_regular;
    }
    if (info.st_size > settings_file_limit) {
        fclose(file);
        return settings_too_large;
    }
    // The whole file is taken first (to one byte past the limit, so that a file grown since
    // its size was seen is refused as too large), and its lines read from those bytes: they
    // are the bytes a save compares with the file it finds there.
    std::string bytes;
    char chunk[16384];
    errno = 0;
    for (size_t n; bytes.size() <= size_t(settings_file_limit) &&
                   (n = fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, n);
    bool failed = ferror(file);
    int reason = errno;
    fclose(file);
    if (failed) {
        errno = reason;
        return read_failure();
    }
    FILE* held = fmemopen(bytes.data(), bytes.size(), "r");
    if (!held) return read_failure();
    const char* error = settings_read(settings, held, path, kept);
    fclose(held);
    if (!error && kept) note_seen(kept->seen, bytes.data(), bytes.size());
    return error;
}

} // namespace

const char* settings_load(Settings& settings, const char* path, bool* created,
                          SettingsKept* kept) {
    if (created) *created = false;
    bool missing;
    const char* error = settings_read_at(settings, path, path, kept, missing);
    if (!missing) return error;
    // The file is made with the program's own text.
    if (kept) {
        kept->form = {};
        kept->form.own_first_line = true;
        kept->stray_rom_line = 0;
    }
    error = settings_save(settings, path, kept);
    if (created) *created = error == nullptr;
    return error;
}

const char* settings_read(Settings& settings, FILE* file, const char* path, SettingsKept* kept) {
    long left = settings_file_limit;
    Settings loaded = settings; // taken only once the whole file is read
    std::string buffer, refused_rom;
    std::vector<UnreadLine> unread;
    long unread_count = 0, stray_rom_line = 0;
    char section[64] = "";
    bool before_headers = true; // no line so far began or ended a header
    bool known_section = false; // the section the lines stand in is one of these settings
    bool text_seen = false;
    long line_number = 0, long_rom_line = 0, damaged_at = 0;
    SettingsForm form = {};
    bool mend = false, ended = false;
    // Names a line that is not read (the first ones; the rest are counted).
    auto not_read = [&](const char* line, std::string why, bool part = false) {
        if (!form.strange_line && !part) form.strange_line = line_number;
        if (unread_count++ < long(unread_lines_named))
            unread.push_back({line_number, line, std::move(why), before_headers, part});
    };
    while (read_line(file, buffer, left, ended)) {
        line_number += 1;
        if (line_number == 1 && (buffer.compare(0, 2, "\xFF\xFE") == 0 ||
                                 buffer.compare(0, 2, "\xFE\xFF") == 0))
            form.utf16 = true;
        // A line's text ends at its first NUL byte. NUL bytes as a crash leaves them, one run
        // up to the file's end, are no part of any text; the next save leaves them out.
        size_t nul = buffer.find('\0');
        if (nul != std::string::npos) {
            mend = true;
            if ((ended || buffer.find_first_not_of('\0', nul) != std::string::npos) &&
                !form.control_line)
                form.control_line = line_number;
            buffer.resize(nul);
        }
        if (!form.control_line && holds_control_byte(buffer)) form.control_line = line_number;
        // A line beyond the limit is skipped whole, unless it is a rom line (a folder that
        // long is refused below and its text kept) or a header (a damaged one).
        bool too_long = buffer.size() > settings_line_limit;
        char* line = trim_spaces(buffer.data() + text_start(buffer));
        if (!*line) continue;
        if (!text_seen) form.own_first_line = !strcmp(line, settings_first_line);
        text_seen = true;
        if (*line == ';' || *line == '#') continue;
        char* close = strchr(line, ']');
        char* equals = strchr(line, '=');
        if (*line == '[' || (close && !equals)) {
            before_headers = false;
            HeaderDamage damage = *line != '[' ? HeaderDamage::no_open
                                  : too_long     ? HeaderDamage::too_long
                                  : !close       ? HeaderDamage::no_close
                                                 : HeaderDamage::none;
            if (damage != HeaderDamage::none) {
                // No whole header: the section it stands in ends, so that no line of the
                // next section is taken as one of this.
                section[0] = 0;
                damaged_at = line_number;
                if (!form.damaged_header) {
                    form.damaged_header = line_number;
                    form.damage = damage;
                }
                continue;
            }
            std::string whole = line;
            *close = 0;
            snprintf(section, sizeof section, "%s", trim_spaces(line + 1));
            known_section = settings_known_section(section);
            // The rest of a header's line is not read, and is named when it is no comment (a
            // key written there: "[sound] volume = 40"). A header is one of these settings for
            // the save only with nothing after it but blanks or a comment: a reference link
            // of notes ("[video]: https://...") makes no settings file.
            const char* rest = trim_spaces(close + 1);
            if (!known_section) {
                not_read(whole.c_str(), "no section of these settings is named `" +
                                            settings_quoted(section) + "`");
            } else if (*rest && *rest != ';' && *rest != '#') {
                not_read(whole.c_str(), "the text after `]` is not read", true);
                if (!form.strange_line) form.strange_line = line_number;
            }
            continue;
        }
        // Where the line stands, when that is why it is not read.
        std::string where;
        if (!section[0] && !before_headers)
            where = "it stands under the damaged header of line " + std::to_string(damaged_at);
        else if (section[0] && !known_section)
            where = "it stands under [" + settings_quoted(section) +
                    "], no section of these settings";
        if (!equals) {
            not_read(line, where.empty() ? "the line has no '='" : where);
            continue;
        }
        std::string whole = line;
        *equals = 0;
        char* key = trim_spaces(line);
        char* value = trim_spaces(equals + 1);
        if (!*key) {
            not_read(whole.c_str(), where.empty() ? "no key stands before its '='" : where);
            continue;
        }
        if (before_headers) {
            // Before any section no key is read: the line is named with the sections its key
            // belongs in.
            std::string sections = settings_sections_of(key);
            not_read(whole.c_str(), sections.empty() ? "no section of these settings has the "
                                                       "key `" + settings_quoted(key) + "`"
                                                     : "it belongs under " + sections);
            if (!stray_rom_line && equals_nocase(key, "rom")) stray_rom_line = line_number;
            continue;
        }
        if (!where.empty()) {
            not_read(whole.c_str(), where);
            continue;
        }
        bool rom_line = equals_nocase(section, "files") && equals_nocase(key, "rom");
        if (too_long && !rom_line) {
            not_read(whole.c_str(), "the line is longer than " +
                                        std::to_string(settings_line_limit) + " characters");
            continue;
        }
        std::string why;
        KeyLine result = settings_apply_line(loaded, section, key, value, &why);
        if (result == KeyLine::refused_rom) {
            long_rom_line = line_number;
            refused_rom = value;
        } else if (result == KeyLine::taken && rom_line) {
            refused_rom.clear(); // a later folder that was taken is the one the file names
        }
        if (result == KeyLine::unknown) {
            std::string sections = settings_sections_of(key);
            not_read(whole.c_str(), "the key is not one of [" + std::string(section) + "]'s" +
                                        (sections.empty() ? "" : ": it belongs under " +
                                                                     sections));
        } else if (result == KeyLine::refused_value) {
            not_read(whole.c_str(), why);
        } else {
            form.setting_taken = true;
            if (result == KeyLine::partly_taken) not_read(whole.c_str(), why, true);
        }
    }
    if (ferror(file)) {
        // The lines after the failed read are unknown: a part of the file is not taken, and
        // nothing is written over it.
        return read_failure();
    }
    if (left < 0) return settings_too_large; // it grew while it was read
    settings = loaded;
    SettingsNotices* notices = kept ? kept->notices : nullptr;
    auto at_line = [&](long number) {
        return "vorlane: " + std::string(path) + ":" + std::to_string(number) + ": ";
    };
    if (long_rom_line && path)
        settings_say(notices, settings_bar_line_not_read,
                     at_line(long_rom_line) + "the rom folder is longer than " +
                         std::to_string(sizeof settings.rom_folder - 1) +
                         " characters and is not used\n");
    // The lines not read are named in a file of text only: another file's bytes are no lines
    // to show.
    bool text = !form.utf16 && !form.control_line;
    if (!text || !path) stray_rom_line = 0;
    for (const UnreadLine& u : unread) {
        if (!text || !path) break;
        settings_say(notices, settings_bar_line_not_read,
                     at_line(u.number) + "`" + settings_quoted(u.text) + "` " +
                         (u.before_sections ? "stands before any section and " : "") +
                         "is not read" + (u.part ? " whole" : "") + " (" + u.why + ")\n");
    }
    if (text && path && unread_count > long(unread_lines_named))
        settings_say(notices, settings_bar_line_not_read,
                     "vorlane: " + std::string(path) + ": " +
                         std::to_string(unread_count - long(unread_lines_named)) +
                         " more lines are not read\n");
    // A save writes the whole file, of the record's values only: say so where one may.
    if (text && path && unread_count &&
        !settings_save_refusal(form, kept && kept->beside_program))
        settings_say(notices, settings_bar_line_not_read,
                     "vorlane: " + std::string(path) + ": a save writes this file whole, "
                     "without the line" + (unread_count > 1 ? "s" : "") + " named above\n");
    if (kept) {
        settings_kept_free(*kept);
        kept->loaded = loaded;
        kept->mend = mend;
        kept->form = form;
        kept->stray_rom_line = stray_rom_line;
        if (!refused_rom.empty()) kept->refused_rom = strdup(refused_rom.c_str());
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------

namespace {

bool same_folder(const Settings& a, const Settings& b) {
    return strncmp(a.rom_folder, b.rom_folder, sizeof a.rom_folder) == 0;
}

} // namespace

bool settings_file_read_only(const char* path) {
    std::string target;
    struct stat info;
    return link_target(path, target) && stat(target.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode) && file_read_only(target.c_str(), info);
}

const char* settings_folder_unwritable(const char* path, char* folder, size_t size) {
    std::string target;
    struct stat info;
    if (!link_target(path, target) || stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    std::string place = folder_of(target);
    if (faccessat(AT_FDCWD, place.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return nullptr;
    static char reason[128];
    snprintf(reason, sizeof reason, "settings folder cannot be written (%s)", strerror(errno));
    snprintf(folder, size, "%s", place.c_str());
    return reason;
}

namespace {

// What stands at `name` judged as the start-up judges a settings file: read into a scratch
// record, its form the program's own settings text or not. Null when it may be written over;
// `missing` tells that nothing stands there, `failed_read` a refusal that is a failed read (the
// reader refuses a file of another kind by its own texts). With `seen` known, a file that is
// not the one seen there, with its bytes, is refused as changed (`changed`).
const char* judge_settings_file(const char* name, bool beside_program, const SettingsSeen* seen,
                                bool& missing, bool& failed_read, bool& changed) {
    Settings scratch;
    settings_defaults(scratch);
    SettingsKept form = {};
    const char* refusal = settings_read_at(scratch, nullptr, name, &form, missing);
    failed_read = refusal && refusal != settings_not_regular && refusal != settings_too_large;
    if (!missing && !refusal) refusal = settings_save_refusal(form.form, beside_program);
    changed = !missing && !refusal && seen && seen->known && !same_seen(form.seen, *seen);
    if (changed) refusal = settings_changed;
    settings_kept_free(form);
    return refusal;
}

struct ExchangeJudge {
    bool beside_program;
    const SettingsSeen* seen;
    bool changed; // the file taken out was changed since it was seen
};

// Whether the file the save's exchange took out still is one it may write over.
bool still_settings_text(const char* taken_out, void* data) {
    ExchangeJudge& judge = *static_cast<ExchangeJudge*>(data);
    bool missing = false, failed_read = false;
    return !judge_settings_file(taken_out, judge.beside_program, judge.seen, missing,
                                failed_read, judge.changed) &&
           !missing;
}

} // namespace

bool settings_unsaved(const Settings& s, const SettingsKept& kept) {
    std::string now = settings_text(s, nullptr), loaded = settings_text(kept.loaded, nullptr);
    return now.empty() || now != loaded;
}

const char* settings_save(const Settings& s, const char* path, SettingsKept* kept,
                          SettingsSaveJudge* judge) {
    const char* const failed = "cannot write settings file";
    const char* rom = nullptr;
    if (kept && kept->refused_rom && same_folder(s, kept->loaded)) {
        // The file holds a folder the record could not take: while nothing changed, the file
        // stays as it is (unless it holds lines to mend); else its folder is written back. A
        // text that cannot be made is a failed save, not one with nothing changed.
        std::string now = settings_text(s, nullptr), loaded = settings_text(kept->loaded, nullptr);
        if (now.empty() || loaded.empty()) return failed;
        if (now == loaded && !kept->mend) return nullptr;
        rom = kept->refused_rom;
    }
    std::string text = settings_text(s, rom);
    if (text.empty()) return failed;
    std::string target;
    if (!link_target(path, target)) return failed;
    struct stat info;
    bool exists = stat(target.c_str(), &info) == 0;
    ExchangeJudge exchange = {judge && (judge->beside_program || (kept && kept->beside_program)),
                              kept ? &kept->seen : nullptr, false};
    if (judge) {
        // What stands there now is judged as the start-up judges a settings file, and as the
        // file last read or written: one changed since is the player's newer text.
        bool missing = false;
        judge->failed_read = judge->changed = false;
        judge->refusal = exists ? judge_settings_file(target.c_str(), exchange.beside_program,
                                                      exchange.seen, missing, judge->failed_read,
                                                      judge->changed)
                                : nullptr;
        if (judge->refusal) return judge->refusal;
        exists = exists && !missing;
    }
    if (exists && !S_ISREG(info.st_mode)) return failed;
    if (exists && file_read_only(target.c_str(), info)) {
        errno = EACCES;
        return settings_read_only;
    }
    // The file is replaced by a new one under its name, which takes the old one's mode: its
    // owner and group are those of the user who saves, and another name hard-linked to the old
    // file goes on naming the old text (the save writes the file its own name leads to).
    FileReplace replace;
    FILE* f = file_replace_open(replace, target.c_str());
    if (!f) return failed;
    bool ok = (!exists || fchmod(fileno(f), info.st_mode & 07777) == 0) &&
              fwrite(text.data(), 1, text.size(), f) == text.size();
    if (!ok) {
        file_replace_abort(replace);
        return failed;
    }
    // Where nothing stood, nothing that appeared meanwhile is replaced; over the file judged,
    // nothing put there since.
    bool put_there = false;
    bool put = judge && exists ? file_replace_commit_over(replace, info.st_dev, info.st_ino,
                                                          still_settings_text, &exchange,
                                                          put_there)
                               : file_replace_commit(replace, exists);
    if (put_there && exchange.changed) {
        judge->changed = true;
        return judge->refusal = settings_changed;
    }
    if (put_there) return judge->refusal = "a file was put there during the run";
    if (!put) return failed;
    if (kept) {
        kept->loaded = s;
        kept->mend = false;
        if (!rom) { // the folder changed: the new one is in the file
            free(kept->refused_rom);
            kept->refused_rom = nullptr;
        }
        note_seen(kept->seen, text.data(), text.size()); // the bytes the next save is to find
    }
    return nullptr;
}
