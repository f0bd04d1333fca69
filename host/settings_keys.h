// What the settings file's reader and its save (host/settings_file.cpp) take from the values
// (host/settings.cpp): a key's line applied to the record, the sections a key belongs to, and
// the record's text as the file holds it.
#pragma once

#include <string>

#include "host/settings.h"

// What became of one "key = value" line of a section.
enum class KeyLine {
    taken,         // the key is one of the section's and its value one the key takes
    unknown,       // no key of that name in the section, or no such section
    refused_value, // the key is the section's, its value none it takes ("crt = strongest",
                   // "volume = 0x30"): the field keeps what it held
    refused_rom,   // a rom folder of more than 511 characters: the field keeps what it held
    partly_taken   // a binding list taken without a piece (a name of no key, one past the
                   // fourth place); one of which no piece reads keeps the binding as it was
};
// `why` (when given) takes why a refused value is not read ("the value is not one of off,
// scanlines, arcade, pvm", "the value is not a whole number from 0 to 100"), or what a list
// left out ("`Spcae` names no keys", "a binding holds at most four keys").
// The value is the line's as it stands (trimmed): its comment and the quotes around it are
// taken off here.
KeyLine settings_apply_line(Settings& settings, const char* section, const char* key,
                            const char* value, std::string* why = nullptr);

// The sections of these settings, by their names in the file.
bool settings_known_section(const char* name);
// The headers of the sections that have `key` ("[files]", "[window] or [keyboard]"); empty
// when none has it.
std::string settings_sections_of(const char* key);

// A line or a part of it as a message quotes it: a long one cut to 80 bytes, never inside a
// UTF-8 sequence.
std::string settings_quoted(const std::string& text);

// True when `text` holds a byte below 0x20 (the tab too) or 0x7F: no rom folder holds one.
bool has_control_characters(const char* text);

// The first line of the file's text, a comment.
extern const char* const settings_first_line;

// The file's text for the record; `rom` (when given) is the rom line's value in place of the
// record's folder. Empty when no memory was left to compose it.
std::string settings_text(const Settings& settings, const char* rom);
