// The settings record, its ini file, the DIP switch table and the controller binding test.
// The values, their names and the DIP table are defined in host/settings.cpp; the file (its
// lines, the judgement of what it is, the save) in host/settings_file.cpp, which takes what it
// needs of the values through host/settings_keys.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Up to four SDL scancodes; 0 marks an empty place.
struct KeyBinding {
    int32_t scancodes[4];
};

// One controller input: kind 0 none, 1 button (SDL game-controller button), 2 trigger axis.
struct PadInput {
    int32_t kind;
    int32_t code;
};

struct PadBinding {
    PadInput inputs[4];
};

constexpr int game_action_count = 24;
constexpr int window_key_count = 9;
constexpr int key_binding_count = game_action_count + window_key_count;

// Window keys, as indices into Settings::keys.
enum WindowKey : int {
    key_menu = 24,
    key_pause,
    key_save_state,
    key_load_state,
    key_state_slot,
    key_reset,
    key_fullscreen,
    key_record,
    key_quit,
};

struct Settings {
    uint16_t dip_word;
    int32_t accuracy; // 0 mame, 1 board
    bool keep_high_scores;
    bool keep_replays;
    bool check_updates;
    bool speedrun_timer;
    int32_t scale; // 1-8
    bool fullscreen;
    int32_t aspect;    // 0 3:4, 1 pixels
    int32_t scaling;   // 0 fit, 1 integer, 2 stretch
    bool smooth;
    int32_t crt;       // 0 off, 1 scanlines, 2 arcade, 3 pvm
    int32_t recording; // 0 1080p, 1 1440p, 2 board
    bool vsync;
    bool panels;
    int32_t sync; // 0 board, 1 display
    bool sound_enabled;
    int32_t volume;  // percent 0-100
    int32_t latency; // milliseconds 15-200
    char rom_folder[512];
    KeyBinding keys[key_binding_count];
    PadBinding pads[game_action_count];
    PadBinding menu_pad;
    bool left_stick;
    int32_t stick_deadzone; // percent 5-80
    int32_t state_slot;     // 1-8, not stored in the file
};

// Names of the 33 key bindings as the file uses them (game actions, then window keys).
extern const char* const binding_names[key_binding_count];
// Names of the enumerated settings as the file uses them, by value.
extern const char* const aspect_names[2];
extern const char* const scaling_names[3];
extern const char* const crt_names[4];
extern const char* const recording_names[3];
extern const char* const sync_names[2];
extern const char* const accuracy_names[2];

void settings_defaults(Settings& settings);
// The sizes a settings file is read to: a longer line is skipped whole, a larger file refused.
constexpr size_t settings_line_limit = 4096;
constexpr long settings_file_limit = 1 << 20;
// settings_load's refusals of a file it does not read (and settings_save does not replace):
// one that is not a regular file (a folder, a device, a pipe), and one beyond the size limit.
// A file that is there but cannot be opened (no permission, an I/O error) is refused with a
// text that names the system's reason.
extern const char* const settings_not_regular;
extern const char* const settings_too_large;
// settings_save's refusal of a file the player made read-only (or may not write): it is left
// as it is (errno EACCES).
extern const char* const settings_read_only;

// How a line is a damaged section header: it begins with "[" but has no "]", it has a "]"
// (and no "=") but does not begin with "[", or it begins with "[" but is beyond the line limit.
enum class HeaderDamage : int8_t { none, no_close, no_open, too_long };

// What a read saw of a settings file's form, by which a save may write over it or not. Text is
// judged by its control bytes, not by an encoding (a byte above 0x7F is text in any): a file
// is text when it holds no control byte but the tab, CR and LF, NUL bytes only as one run up
// to its end (as a crash leaves them), and does not begin with a UTF-16 byte-order mark.
struct SettingsForm {
    bool utf16;          // the file begins with FF FE or FE FF
    long control_line;   // the first line that holds a control byte (a NUL byte before the
                         // file's last run of them too); 0: none
    long damaged_header; // the first line that is a damaged section header; 0: none
    HeaderDamage damage; // how that line is damaged
    // The first line that holds text is the program's own first line ("; Vorlane Trevik
    // settings").
    bool own_first_line;
    bool setting_taken; // a line the read took as a setting of these settings
    // The first line that is neither blank, a comment, a setting taken nor a whole header of
    // a section of these settings (with nothing after its "]" but blanks or a ";" or "#"
    // comment): a line the read names as not read, or a header with other text after it;
    // 0: none.
    long strange_line;
};

// What is said of the settings file at start-up, gathered while the file is read and judged,
// and said at one place once its path is judged (a path the run is refused for is named by
// that refusal alone): each notice's line for standard error ("vorlane: ...", its line end
// included) and its short text for the window's message bar, where the weightiest is shown.
struct SettingsNotice {
    std::string line;
    const char* bar;
};
using SettingsNotices = std::vector<SettingsNotice>;
// Adds a notice to `notices`; with none given, says its line on standard error at once.
void settings_say(SettingsNotices* notices, const char* bar, std::string line);
// The message bar's texts: "SETTINGS LINE NOT READ" (a line of the file is not used),
// "SETTINGS FILE NOT READ" (the file is refused, the defaults used) and "SETTINGS NOT SAVED"
// (the run's changes are not saved there).
extern const char* const settings_bar_line_not_read;
extern const char* const settings_bar_file_not_read;
extern const char* const settings_bar_not_saved;

// The settings file's bytes as the program last read or wrote them. A save that finds the file
// holding other bytes takes it for the player's newer text and leaves it as it is; one that
// finds the same bytes writes over it, whatever its time or identity (a file touched, copied
// back or saved by an editor without a change is no edit).
struct SettingsSeen {
    bool known;
    size_t size;
    char* bytes; // from malloc, `size` of them; null when the file was empty
};
// The refusal of a save that found the file changed since it was last read or written.
extern const char* const settings_changed;

// What a settings file held that the record cannot: the value of its rom line when that
// folder was too long for the field, and the record as the file gave it. A save given it
// leaves such a file alone until a setting changes (or the file is to be mended), and then
// writes that value back. `form` is what the last read saw of the file (a file made because
// none was there is of the program's own text).
struct SettingsKept {
    char* refused_rom; // from malloc; null when the file held no refused rom line
    Settings loaded;   // the record as last read or written
    bool mend;         // the file holds NUL bytes, which the next save leaves out
    SettingsForm form;
    long stray_rom_line; // a rom line before any section, named at the read; 0: none
    // The file is the one beside the program, however its path names it (the start-up knows
    // it by its device and inode): a save judges it as settings_save_refusal's
    // `beside_program`, and a read as it names the lines it does not take. Set by the caller
    // before the read; no read changes it.
    bool beside_program;
    // The file as a read or a save last saw it: a save with a judgement (SettingsSaveJudge)
    // writes over only that file with those bytes.
    SettingsSeen seen;
    // Where a read's notices go (the caller's); null: they are said on standard error at once.
    SettingsNotices* notices;
};
// Releases what `kept` holds on the heap (its refused rom line and the bytes seen).
void settings_kept_free(SettingsKept& kept);
// Why no save may write over a file of `form`, null when it is the program's own settings
// text: text with no damaged header (a save would write that section's defaults over the
// player's lines), and either the file beside the program (`beside_program`: it is the
// settings file, whatever lines it holds) or one that begins with the program's own first
// line, or holds nothing but blanks, comments, whole headers of these settings' sections and
// settings the read took (a binding list read in part, and a rom folder too long to use, are
// such settings; an empty file too). The texts: "it is UTF-16 text: save it as UTF-8", "it is
// not text (line N holds a control byte)", "its line N begins a section header but has no
// ']'", "its line N has a ']' but no '[' to begin a section header", "its line N begins a
// section header but is longer than 4096 characters", "it holds none of these settings" (no
// setting was taken) and "its line N is not read" (the first line that is none of those).
const char* settings_save_refusal(const SettingsForm& form, bool beside_program);

// Reads the file over the record (the caller fills the defaults first); a refused file leaves
// the record as it was. Only a missing file is written, with the record as it is; `created`
// (when given) tells whether that worked. `kept` (when given) takes what the file held that
// the record cannot.
const char* settings_load(Settings& settings, const char* path, bool* created,
                          SettingsKept* kept = nullptr);
// The reading part of settings_load, over a file already open (not closed here); `path` names
// it in messages. Lines end in LF, CRLF or a CR alone; a line's text ends at its first NUL
// byte, and every UTF-8 byte-order mark and blank before it is passed over. A damaged header
// (HeaderDamage) ends the section it stands in: no setting is taken up to the next header.
// No key is read before the first header. In a file of text each line that is not read is
// named with its line and why (the first 20; the rest are counted), in `kept->notices` when
// given, else on standard error: a line before the first header (with the sections its key
// belongs in), a key no section or not its section has, a line without "=", a header of no
// section of these settings and the lines under it, the lines under a damaged header, a value
// outside its key's set, a binding list read without a piece (a name of nothing it binds, a
// fifth one: "is not read whole"), a header with text after its "]" that is no comment ("the
// text after `]` is not read"). A number that is not wholly one ("loud", nothing, "0x30",
// "5x") is no value: the field keeps what it held, as a binding keeps its inputs when no piece
// of its list reads. A value's comment (a ";" that begins it or follows a blank) is no part of
// it, and a value in double quotes is the text between them.
// Where a save may write over the file (by its form, `kept->beside_program` as the caller set
// it), one more line says that a save writes the file whole, without the lines named.
// A read that fails part-way refuses the whole file with the system's reason ("settings file
// cannot be read (...)"); the record stays as it was. `kept` (when given) takes the file's form.
// With `path` null nothing is said.
const char* settings_read(Settings& settings, FILE* file, const char* path,
                          SettingsKept* kept = nullptr);
// Writes the whole file through a temporary file; the old file stays whole on failure. A
// symbolic link is written through: the file it leads to is replaced in its own folder and
// keeps its mode. A path that leads to something other than a regular file, or to a
// read-only file, is never replaced. With `kept` holding a refused rom line, nothing is
// written while the record reads as loaded and the file holds no lines to mend; else the rom
// line keeps that value unless the folder changed. A successful write updates `kept`. Where
// nothing stands at the path, the new file takes only a free name: one that appears meanwhile
// is not replaced.
// With `judge` given, the file that stands there is judged again just before it is replaced:
// read as settings_load reads it (a regular file within the size limit, never waited on) into
// a scratch record, and written over only when settings_save_refusal passes its form (the
// file beside the program when `judge` or `kept` says so); else nothing is written and the
// reason is returned, also in `judge->refusal`. With `kept` holding the file's bytes as they
// were last read or written (`kept->seen`), a file whose bytes differ from those is the
// player's newer text: it is not written over (`settings_changed`, `judge->changed`). A save
// that writes updates `kept->seen`. The new file then takes its place by an exchange
// (file_replace_commit_over): a file put there since the judgement, or the old one no longer
// holding such a text, is put back ("a file was put there during the run").
struct SettingsSaveJudge {
    bool beside_program; // the file beside the program, as settings_save_refusal takes it
    const char* refusal; // why the file there was not written over; null when it may be
    bool failed_read;    // the refusal is a read that failed, not a judgement of the file
    bool changed;        // the refusal is a file changed since it was last read or written
};
const char* settings_save(const Settings& settings, const char* path,
                          SettingsKept* kept = nullptr, SettingsSaveJudge* judge = nullptr);
// Whether `settings` holds a change the file did not hold as it was last read or written
// (`kept.loaded`): what a save that is refused leaves unsaved. True when that cannot be told
// (no memory left to compose the texts).
[[nodiscard]] bool settings_unsaved(const Settings& settings, const SettingsKept& kept);
// True when a save would leave the file as it is because it is read-only.
bool settings_file_read_only(const char* path);
// Why no save can replace the file although it is there: the folder it lies in (that of the
// file its links lead to) cannot be written, so no temporary file can be made beside it. The
// text names the system's reason and `folder` takes the folder; null when saves can work.
const char* settings_folder_unwritable(const char* path, char* folder, size_t size);

bool equals_nocase(const char* a, const char* b);
char* trim_spaces(char* text);
bool parse_bool(const char* text, bool& out);
// A binding's list read into it: an empty list empties it, one of which no piece reads leaves
// it as it was. Keys by SDL's names or the file's own ("Comma", "Keypad Comma", "Semicolon",
// "Return2", "Scancode100" for a key SDL gives no name), as write_key_list writes them.
void parse_key_list(const char* text, KeyBinding& binding);
void parse_pad_list(const char* text, PadBinding& binding);
void write_key_list(FILE* file, const char* name, const KeyBinding& binding);
void write_pad_list(FILE* file, const char* name, const PadBinding& binding);

// The DIP switches of the board.
struct DipOption {
    const char* text;
    uint16_t value;
};

struct DipSwitchDef {
    const char* name;
    uint16_t mask;
    const DipOption* options;
    int32_t option_count;
    const char* help;
};

extern const DipSwitchDef dip_switch_table[10];

int dip_switch_count();
const char* dip_switch_help(int row);
const char* dip_switch_value_text(const Settings& settings, int row);
void dip_switch_step(Settings& settings, int row, int delta);

// A controller's buttons and axes as read once per frame (SDL game-controller numbering).
struct PadSnapshot {
    uint8_t buttons[21];
    int16_t axes[6];
};

// One alternative of a pad binding on one controller (none when absent): kind 1 while the
// button is held, kind 2 while the axis is above 10000.
bool pad_binding_pressed(const PadSnapshot* pad, const PadInput& input);
