// The README's tables against the program: the Playing table's keys and pad buttons are the
// defaults of the bindings, its Options table lists the options the command line takes, and
// every link of README.md and docs/*.md leads to a file of the tree (and a heading there).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/settings.h"
#include "tests/support/capture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path top = VORLANE_SOURCE_TOP;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The cells of a table row ("| a | b |" gives a and b).
std::vector<std::string> cells_of(const std::string& row) {
    std::vector<std::string> cells;
    std::string body = trimmed(row);
    if (body.size() < 2 || body.front() != '|' || body.back() != '|') return cells;
    std::stringstream s(body.substr(1, body.size() - 2));
    for (std::string cell; std::getline(s, cell, '|');) cells.push_back(trimmed(cell));
    return cells;
}

// The rows of the first table under the heading `heading` (the header and rule rows left out).
std::vector<std::vector<std::string>> table_under(const std::string& text,
                                                  const std::string& heading) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> lines = lines_of(text);
    size_t i = 0;
    while (i < lines.size() && lines[i] != heading) ++i;
    while (i < lines.size() && lines[i].rfind("|", 0) != 0) ++i;
    for (i += 2; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i)
        rows.push_back(cells_of(lines[i]));
    return rows;
}

std::string unquoted(const std::string& cell) {
    if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`')
        return cell.substr(1, cell.size() - 2);
    return "";
}

// The keys of a binding as the settings file names them, or "none".
std::string key_names(const KeyBinding& b) {
    std::string out;
    for (int32_t code : b.scancodes) {
        if (code <= 0 || code >= SDL_NUM_SCANCODES) continue;
        const char* name = SDL_GetScancodeName(SDL_Scancode(code));
        if (!name || !*name) continue;
        out += (out.empty() ? "" : ", ") + std::string(name);
    }
    return out.empty() ? "none" : out;
}

std::string pad_names(const PadBinding& b) {
    std::string out;
    for (const PadInput& in : b.inputs) {
        const char* name = nullptr;
        if (in.kind == 1) name = SDL_GameControllerGetStringForButton(
                              SDL_GameControllerButton(in.code));
        if (in.kind == 2)
            name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(in.code));
        if (name) out += (out.empty() ? "" : ", ") + std::string(name);
    }
    return out.empty() ? "none" : out;
}

// The Playing table's rows by setting name: {keys, pad buttons}.
std::map<std::string, std::pair<std::string, std::string>> playing_rows(const std::string& text) {
    std::map<std::string, std::pair<std::string, std::string>> rows;
    for (const auto& cells : table_under(text, "## Playing"))
        if (cells.size() == 4) rows[unquoted(cells[1])] = {cells[2], cells[3]};
    return rows;
}

// Where the README differs from the bindings' defaults, one line a difference.
std::vector<std::string> playing_faults(const std::string& text) {
    Settings s;
    settings_defaults(s);
    auto rows = playing_rows(text);
    std::vector<std::string> faults;
    std::set<std::string> known;
    for (int i = 0; i < key_binding_count; ++i) {
        std::string name = binding_names[i];
        known.insert(name);
        auto row = rows.find(name);
        if (row == rows.end()) {
            faults.push_back(name + ": no row");
            continue;
        }
        std::string pad = i < game_action_count ? pad_names(s.pads[i])
                          : i == key_menu       ? pad_names(s.menu_pad)
                                                : "\xE2\x80\x94"; // no pad binding: an em dash
        if (row->second.first != key_names(s.keys[i]))
            faults.push_back(name + ": keys " + row->second.first + ", not " +
                             key_names(s.keys[i]));
        if (row->second.second != pad)
            faults.push_back(name + ": pad " + row->second.second + ", not " + pad);
    }
    for (const auto& row : rows)
        if (!known.count(row.first)) faults.push_back(row.first + ": no such binding");
    return faults;
}

// The options that host/options.cpp compares arguments with.
std::set<std::string> parsed_options() {
    std::set<std::string> names;
    std::string source = read_text(top / "host" / "options.cpp");
    std::regex literal("\"(--[a-z][a-z-]*)\"");
    for (std::sregex_iterator m(source.begin(), source.end(), literal), end; m != end; ++m)
        names.insert((*m)[1]);
    return names;
}

// A Value cell's choices: the cell split at its commas and at "or" ("`off`, `scanlines`,
// `arcade` or `pvm`" is four), each the words of one way to give the option ("N FILE" is one).
std::vector<std::string> value_choices(const std::string& cell) {
    std::vector<std::string> choices = {""};
    std::stringstream words(cell);
    for (std::string w; words >> w;) {
        if (w == "or") {
            choices.emplace_back();
            continue;
        }
        bool comma = w.back() == ',';
        if (comma) w.pop_back();
        choices.back() += (choices.back().empty() ? "" : " ") + w;
        if (comma) choices.emplace_back();
    }
    return choices;
}

// Where the Options table differs from the command line: an option in one and not the other,
// or a row one of whose listed values the command line does not take, or takes as more than the
// option's (a word left over is read as the ROM path).
std::vector<std::string> option_faults(const std::string& text) {
    std::vector<std::string> faults;
    std::set<std::string> listed;
    bool bare_path = false;
    for (const auto& cells : table_under(text, "## Options")) {
        if (cells.size() != 3) continue;
        std::string option = unquoted(cells[0]);
        if (option.empty()) {
            bare_path = bare_path || cells[0] == "(a path)";
            continue;
        }
        listed.insert(option);
        // Each choice as a player would write it: a number for N and STAGE, a name for any
        // other word in capitals, a quoted word as it stands.
        for (const std::string& choice : value_choices(cells[1])) {
            std::vector<std::string> args = {"vorlane", option};
            std::stringstream words(choice);
            for (std::string w; words >> w;) {
                std::string word = unquoted(w);
                args.push_back(w == "N" || w == "STAGE" ? "3" : word.empty() ? "x" : word);
            }
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            HostOptions o;
            capture_stderr();
            const char* error = parse_command_line(int(argv.size()), argv.data(), o);
            std::string said = captured_stderr();
            std::string given = option + (choice.empty() ? "" : " " + choice);
            if (error || !said.empty())
                faults.push_back(given + ": " + (error ? error : said));
            else if (o.rom_path_argument)
                faults.push_back(given + ": " + o.rom_path_argument + " is read as the ROM path");
        }
    }
    if (!bare_path) faults.push_back("no row for the bare ROM path");
    for (const std::string& o : parsed_options())
        if (!listed.count(o)) faults.push_back(o + ": taken by the command line, not listed");
    for (const std::string& o : listed)
        if (!parsed_options().count(o)) faults.push_back(o + ": listed, not taken");
    return faults;
}

// A heading's anchor as the README's readers make it: lower case, blanks as hyphens, other
// punctuation left out.
std::string anchor_of(const std::string& heading) {
    std::string out;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_') out += char(std::tolower(c));
        else if (c == ' ') out += '-';
    }
    return out;
}

std::set<std::string> anchors_in(const fs::path& file) {
    std::set<std::string> anchors;
    for (const std::string& line : lines_of(read_text(file)))
        if (line.rfind("#", 0) == 0) anchors.insert(anchor_of(trimmed(line.substr(
                                                line.find_first_not_of('#')))));
    return anchors;
}

// Each link of a page that leads nowhere in the tree: its file missing, or its heading.
std::vector<std::string> link_faults(const fs::path& page) {
    std::vector<std::string> faults;
    std::string text = read_text(page);
    std::regex link("\\]\\(([^()\\s]+)\\)");
    for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
        std::string target = (*m)[1];
        if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) continue;
        std::string file = target.substr(0, target.find('#'));
        std::string anchor = target.find('#') == std::string::npos
                                 ? "" : target.substr(target.find('#') + 1);
        fs::path to = file.empty() ? page : page.parent_path() / file;
        if (!fs::exists(to)) {
            faults.push_back(page.filename().string() + ": " + target + " leads nowhere");
            continue;
        }
        if (!anchor.empty() && !anchors_in(to).count(anchor))
            faults.push_back(page.filename().string() + ": " + target + " names no heading");
    }
    return faults;
}

std::string joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += f + "\n";
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A README changed by one row of `rows` names the row's fault among `faults_of` its text.
struct ChangedRow {
    const char* from;
    const char* to;
    const char* fault;
};
template <size_t N>
void expect_each_named(const ChangedRow (&rows)[N],
                       std::vector<std::string> (*faults_of)(const std::string&)) {
    std::string readme = read_text(top / "README.md");
    for (const ChangedRow& r : rows) {
        std::string faults = joined(faults_of(replaced(readme, r.from, r.to)));
        EXPECT_NE(faults.find(r.fault), std::string::npos) << r.from << "\n" << faults;
    }
}

} // namespace

TEST(ReadmeTables, PlayingTableHoldsEveryDefaultBinding) {
    std::string readme = read_text(top / "README.md");
    ASSERT_FALSE(readme.empty());
    EXPECT_EQ(joined(playing_faults(readme)), "");
}

// Each change of a row, or a row left out, is named.
TEST(ReadmeTables, PlayingTableFaultsAreNamed) {
    const ChangedRow rows[] = {
        {"| `p1_shot` | Left Ctrl, Z |", "| `p1_shot` | Left Ctrl |", "p1_shot: keys"},
        {"| `coin3` | 7 | back, start |", "| `coin3` | 7 | back |", "coin3: pad"},
        {"| `pause` | P, Pause | \xE2\x80\x94 |", "| `pause` | P, Pause | start |", "pause: pad"},
        {"| Quit | `quit` | none | \xE2\x80\x94 |\n", "", "quit: no row"},
        {"| `service` |", "| `services` |", "services: no such binding"},
    };
    expect_each_named(rows, playing_faults);
}

TEST(ReadmeTables, OptionsTableHoldsEveryOption) {
    std::string readme = read_text(top / "README.md");
    EXPECT_GE(parsed_options().size(), 13u); // the thirteen options of the command line
    EXPECT_EQ(joined(option_faults(readme)), "");
}

TEST(ReadmeTables, OptionsTableFaultsAreNamed) {
    const ChangedRow rows[] = {
        {"| `--no-sound` |", "| `--mute` |", "--no-sound: taken by the command line, not listed"},
        {"| `--no-sound` |", "| `--mute` |", "--mute: listed, not taken"},
        {"| `--shot` | N FILE |", "| `--shot` | FILE |", "--shot FILE"},
        {"| `--no-sound` | |", "| `--no-sound` | N |", "--no-sound N: 3 is read as the ROM path"},
        // Every choice of a row is given to the command line, the first, the last and those
        // between them.
        {"`off`, `scanlines`", "`of`, `scanlines`", "--crt `of`: vorlane: --crt of is not"},
        {"`scanlines`, `arcade`", "`scanline`, `arcade`", "--crt `scanline`: vorlane:"},
        {"`arcade` or `pvm`", "`arcade` or `pvn`", "--crt `pvn`: vorlane: --crt pvn is not"},
        {"`board` or `mame`", "`bord` or `mame`", "--accuracy `bord`: vorlane:"},
        {"| (a path) |", "| a path |", "no row for the bare ROM path"},
    };
    expect_each_named(rows, option_faults);
}

TEST(ReadmeTables, EveryLinkLeadsToAFileOfTheTree) {
    std::vector<fs::path> pages = {top / "README.md"};
    for (const auto& entry : fs::directory_iterator(top / "docs"))
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    ASSERT_GE(pages.size(), 3u);
    for (const fs::path& page : pages) EXPECT_EQ(joined(link_faults(page)), "") << page;
}

// A link to a missing file or heading is named; its control, the same page as it is, passes.
TEST(ReadmeTables, ALinkThatLeadsNowhereIsNamed) {
    TempFolder temp("readme_links");
    ASSERT_FALSE(temp.path.empty());
    fs::path folder = temp.path;
    fs::create_directories(folder / "docs");
    std::ofstream(folder / "docs" / "a.md") << "# A page\n\n## Its part\n";
    struct Row {
        const char* link;
        bool leads;
    } rows[] = {{"[a](docs/a.md)", true}, {"[a](docs/a.md#its-part)", true},
                {"[b](docs/b.md)", false}, {"[a](docs/a.md#no-part)", false},
                {"[top](#a-heading)", true}, {"[top](#another)", false}};
    for (const Row& r : rows) {
        std::ofstream(folder / "README.md") << "# A heading\n\nSee " << r.link << ".\n";
        EXPECT_EQ(link_faults(folder / "README.md").empty(), r.leads) << r.link;
    }
}

// No paragraph of the README runs over 12 lines (a table or a list is no paragraph).
TEST(ReadmeTables, NoParagraphOfTheReadmeIsLong) {
    std::vector<std::string> lines = lines_of(read_text(top / "README.md"));
    int run = 0, longest = 0;
    for (const std::string& line : lines) {
        bool prose = !line.empty() && line[0] != '|' && line[0] != '#' &&
                     line.rfind("    ", 0) != 0 && line.rfind("- ", 0) != 0 &&
                     line.rfind("  ", 0) != 0;
        run = prose ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 12);
}
