// routine_digest: runs every registered routine of the main program on seeded boards and
// prints one line per routine: its address, how its runs ended (counts of r returned, y
// yielded: its cycle budget ran out or it waited for the frame's end, s made a fatal stop), a
// state digest and a cycles digest of the runs, and the routine's name. The boards are filled
// from seeds of their own (the work RAM with the object slots: bytes of every kind, small
// bytes, pointers, or mostly free slots; tests/tools/routine_runs.h), each routine's registers
// from a seed of the routine and the board, on a ROM of seeded bytes. A routine with planted
// boards (tests/tools/routine_plants.h: values set to lead its runs down the paths the seeded
// boards miss) runs on those after them, and their runs go into its line after the seeded
// ones; a routine the program calls directly, registered at no address, runs on its planted
// boards only, its line keyed by its name. The state digest takes
// in what each run changed of the work RAM and the video memory, the registers it left and how
// it ended (the stop's text too); the cycles digest the cycles of each run. Nothing of the
// machine or the build goes in, so two builds that run the routines alike print the same
// lines, and a change shows the routines it changed on their boards and no others: one whose
// state digest is equal and cycles digest not wrote and ended as before on its boards and took
// other times. Equal digests show a routine behaves alike on its boards, not on every board.
// A run that yields stops where its budget runs out or the frame ends, so a routine with such
// runs (y) may change its state with its cycles alone.
//
//   routine_digest [--routine KEY]      prints the lines (of one routine, by its address or the
//                                       name of one called directly, after how the runs of
//                                       its planted boards ended)
//   routine_digest --check FILE         compares them with the list kept in FILE and names
//                                       each routine that changed on its boards ("state" or
//                                       "cycles only"), is renamed, new or gone
//   routine_digest --compare KEPT NOW   compares the list NOW with the list KEPT so
//   routine_digest --write FILE         writes them to FILE
//   routine_digest --plants [--with-miss]
//                                       runs the planted boards alone and names each whose
//                                       run missed its path (with a board that misses its
//                                       own, to show that it is named)
//
// Each planted board names what its run leaves on its path (a field's value, a cycle bound);
// --check, --write and --plants name each board whose run left otherwise, and fail.
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "game/core/core.h"
#include "tests/tools/board_digest.h"
#include "tests/tools/routine_plants.h"
#include "tests/tools/routine_runs.h"

namespace {

// The boards every routine runs on, their fills in turn: on 48, about three quarters of the
// branches that the runs reach go both ways, where 3 boards took under half both ways; and the
// check of every routine stays within seconds in the sanitizer build. Each run may take a
// little more than a board frame's cycles.
constexpr int boards_per_routine = 48;
constexpr BoardFill board_fills[] = {BoardFill::mixed, BoardFill::small_values,
                                     BoardFill::mixed, BoardFill::pointers,
                                     BoardFill::mixed, BoardFill::slots_sparse};
constexpr uint64_t cycle_budget = 250000;

constexpr const char* rewrite_command = "cmake --build BUILD --target rewrite_digests";

int usage() {
    fprintf(stderr,
            "usage: routine_digest [--routine ADDRESS|NAME] | --check FILE | --compare KEPT NOW | "
            "--write FILE | --plants [--with-miss]\n"
            "A routine whose digests are as kept wrote, ended and took the time it did on its "
            "boards;\n"
            "\"cycles only\" names one that wrote and ended so on its boards and took other "
            "times,\n"
            "\"state\" one that wrote or ended otherwise on its boards (or whose runs that "
            "yielded stopped elsewhere).\n");
    return 2;
}

struct Line {
    std::string ends;
    std::string state;
    std::string cycles;
    std::string name;
};

// By the routine's key: its address (six hex digits), or the name of a routine called directly.
using Lines = std::map<std::string, Line>;

// What the runs did, over all routines.
struct Counts {
    uint64_t returned = 0, yielded = 0, stopped = 0;
    std::map<std::string, uint64_t> stops; // runs by the text of their stop
    // Routines whose boards' runs did not all end one way, did not all take one time.
    uint64_t ends_vary = 0, cycles_vary = 0;
    uint64_t distinct_cycles = 0; // distinct run times of a routine, summed over the routines
};

// The board a run started from: as filled, before the routine's registers.
BoardState board_start;

uint64_t word_at(const uint8_t* p) {
    uint64_t w;
    memcpy(&w, p, 8);
    return w;
}

// Adds to `d` each 8-byte word of `now` that differs from the one of `start`, with its
// offset, and puts it back as in `start`.
void add_changes_and_undo(Digest& d, uint8_t* now, const uint8_t* start, size_t size) {
    constexpr size_t block = 512; // most blocks are as they started: compared whole
    for (size_t i = 0; i < size; i += block) {
        size_t end = std::min(i + block, size);
        if (memcmp(now + i, start + i, end - i) == 0) continue;
        for (size_t k = i; k < end; k += 8) {
            uint64_t a = word_at(now + k), b = word_at(start + k);
            if (a == b) continue;
            d.add_word(k);
            d.add_word(a);
            memcpy(now + k, &b, 8);
        }
    }
}

// The digest of one run's state: what it changed of the work RAM and the video memory, the
// registers it left, how it ended. Leaves the board as the run found it.
uint64_t take_state(const RoutineRunResult& r) {
    Digest d;
    add_changes_and_undo(d, board_state.work_ram_image, board_start.work_ram_image,
                         sizeof board_state.work_ram_image);
    uint8_t* board = reinterpret_cast<uint8_t*>(&board_state);
    for (size_t i = 0; i < std::size(video_memory_arrays); ++i) {
        d.add_word(i);
        const BoardArray& array = video_memory_arrays[i];
        add_changes_and_undo(d, board + array.offset, board_array(board_start, array),
                             array.size);
    }
    d.add_word(board_state.priority_ctrl);
    d.add(r.regs.d, sizeof r.regs.d);
    d.add(r.regs.a, sizeof r.regs.a);
    d.add_word(uint64_t(r.end));
    if (r.end == RoutineEnd::stopped) {
        d.add_text(r.stop_text);
        d.add_word(r.stop_address);
    }
    // The rest of the record (the palette's committed colours among it) as it started.
    static_assert(offsetof(BoardState, work_ram_image) == 0);
    size_t rest = sizeof board_state.work_ram_image;
    memcpy(board + rest, reinterpret_cast<const uint8_t*>(&board_start) + rest,
           sizeof board_state - rest);
    return d.value;
}

std::string hex(uint64_t value) {
    char text[17];
    snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// What the runs of one routine did: their digests in the order of the runs, how they ended.
struct Tally {
    Digest state, time;
    uint64_t returned = 0, yielded = 0, stopped = 0;
    std::set<uint64_t> distinct_cycles;
};

void tally_run(Tally& t, const RoutineRunResult& r, uint64_t state, Counts& counts) {
    if (r.end == RoutineEnd::returned) t.returned += 1;
    if (r.end == RoutineEnd::yielded) t.yielded += 1;
    if (r.end == RoutineEnd::stopped) {
        t.stopped += 1;
        counts.stops[r.stop_text] += 1;
    }
    t.state.add_word(state);
    t.time.add_word(r.cycles);
    t.distinct_cycles.insert(r.cycles);
}

Line line_of(const Tally& t, const char* name, Counts& counts) {
    counts.returned += t.returned;
    counts.yielded += t.yielded;
    counts.stopped += t.stopped;
    int kinds = (t.returned > 0) + (t.yielded > 0) + (t.stopped > 0);
    counts.ends_vary += kinds > 1;
    counts.cycles_vary += t.distinct_cycles.size() > 1;
    counts.distinct_cycles += t.distinct_cycles.size();
    char ends[64];
    snprintf(ends, sizeof ends, "r%" PRIu64 "y%" PRIu64 "s%" PRIu64, t.returned, t.yielded,
             t.stopped);
    return {ends, hex(t.state.value), hex(t.time.value), name};
}

// The name field of a routine called directly.
constexpr const char* direct_name = "(called directly)";

std::string address_key(uint32_t address) {
    char head[8];
    snprintf(head, sizeof head, "%06" PRIX32, address);
    return head;
}

// With the board that misses its path among the planted ones (--plants --with-miss).
bool with_missing_board = false;

// The planted boards of both tables.
const std::vector<PlantedBoard>& every_planted_board() {
    static const std::vector<PlantedBoard> boards = [] {
        std::vector<PlantedBoard> all(planted_boards().begin(), planted_boards().end());
        all.insert(all.end(), enemy_planted_boards().begin(), enemy_planted_boards().end());
        if (with_missing_board) all.push_back(missing_planted_board());
        return all;
    }();
    return boards;
}

// The planted boards whose runs did not leave what their paths leave, one text each.
std::vector<std::string> missed_plants;

// Empty when the run `r` of the board `p`, begun with a0 at `slot`, left what its path leaves;
// else what it left instead. Reads the work RAM as the run left it.
std::string missed_mark(const PlantedBoard& p, uint32_t slot, const RoutineRunResult& r) {
    const PlantLeaves& l = p.leaves;
    char text[160];
    if (l.width != 0) {
        uint32_t at = l.in_slot ? slot + l.at : l.at;
        uint32_t found = l.width == 1 ? ram_read8(at) : l.width == 2 ? ram_read16(at)
                                                                      : ram_read32(at);
        if ((found == l.value) == l.differs) {
            char where[48];
            if (l.in_slot) snprintf(where, sizeof where, "the slot's +0x%02" PRIX32, l.at);
            else snprintf(where, sizeof where, "0x%06" PRIX32, l.at);
            snprintf(text, sizeof text,
                     "%s (%d bytes) is 0x%" PRIX32 ", the path leaves %s0x%" PRIX32, where,
                     l.width, found, l.differs ? "other than " : "", l.value);
            return text;
        }
    }
    if (r.cycles < l.min_cycles || r.cycles > l.max_cycles) {
        snprintf(text, sizeof text, "the run took %" PRIu64 " cycles, the path %" PRIu32
                 " to %" PRIu32, r.cycles, l.min_cycles, l.max_cycles);
        return text;
    }
    return {};
}

// Null when every planted board names a registered routine or one called directly.
const char* planted_boards_check() {
    std::set<std::string> keys;
    for (size_t i = 0; i < routine_count(); ++i) keys.insert(address_key(routine_at(i).address));
    for (const DirectRoutine& d : direct_routines()) keys.insert(d.name);
    for (const PlantedBoard& p : every_planted_board())
        if (!keys.count(p.routine))
            return "a planted board names a routine that is neither registered nor called "
                   "directly";
    return nullptr;
}

// Print how each planted board's run ended (routine_digest --routine).
bool show_planted = false;

// The runs of the planted boards of the routine whose key is `key` (its address, or its name
// for a routine called directly), added to `t` after its seeded runs.
void run_planted(const std::string& key, size_t index, const DirectRoutine* direct, Tally& t,
                 Counts& counts) {
    for (size_t k = 0; k < every_planted_board().size(); ++k) {
        const PlantedBoard& p = every_planted_board()[k];
        if (key != p.routine) continue;
        // The board's seed from its routine and path, so that a board added to the table
        // leaves the others' lines as they were.
        uint64_t seed = 0x504C414E54454421ull;
        for (const char* text : {p.routine, " ", p.path})
            for (const char* c = text; *c; ++c) seed = (seed ^ uint8_t(*c)) * 0x100000001B3ull;
        fill_seeded_work_ram(seed, BoardFill::small_values);
        board_state.program_rom = planted_rom(routine_run_rom());
        M68kRegs regs;
        fill_seeded_registers(seed, regs);
        p.plant(regs);
        board_start = board_state;
        uint32_t slot = regs.a[0];
        RoutineRunResult r = direct ? run_thunk(direct->entry, regs, cycle_budget,
                                                direct->frames, core::vblank_count)
                                    : run_routine(index, regs, cycle_budget);
        std::string missed = missed_mark(p, slot, r);
        if (!missed.empty())
            missed_plants.push_back(key + " \"" + p.path + "\": " + missed);
        if (show_planted) {
            printf("%s on its planted board \"%s\": ", key.c_str(), p.path);
            if (r.end == RoutineEnd::stopped)
                printf("stopped at %" PRIu64 " cycles: %s %06" PRIX32 "\n", r.cycles, r.stop_text,
                       r.stop_address);
            else
                printf("%s after %" PRIu64 " cycles\n",
                       r.end == RoutineEnd::returned ? "returned" : "yielded", r.cycles);
        }
        tally_run(t, r, take_state(r), counts);
    }
}

// The lines of the routines at `indices`: board by board, each routine's run on it, then each
// routine's planted boards; and, with `direct`, the routines called directly on theirs.
Lines digest_routines(const std::vector<size_t>& indices, bool direct, const char* only,
                      Counts& counts) {
    size_t n = indices.size();
    std::vector<Tally> tallies(n);
    for (int b = 0; b < boards_per_routine; ++b) {
        uint64_t seed = 0x5EEDB0A2D5EEDB0Aull + uint64_t(b);
        fill_seeded_work_ram(seed, board_fills[size_t(b) % std::size(board_fills)]);
        board_start = board_state;
        for (size_t j = 0; j < n; ++j) {
            const RegisteredRoutine& routine = routine_at(indices[j]);
            uint64_t register_seed = (uint64_t(routine.address) << 8 | uint64_t(b)) ^
                                     0x5EEDB0A2D5EEDB0Aull;
            M68kRegs regs;
            fill_seeded_registers(register_seed, regs);
            RoutineRunResult r = run_routine(indices[j], regs, cycle_budget);
            tally_run(tallies[j], r, take_state(r), counts);
        }
    }
    Lines lines;
    for (size_t j = 0; j < n; ++j) {
        const RegisteredRoutine& routine = routine_at(indices[j]);
        std::string key = address_key(routine.address);
        run_planted(key, indices[j], nullptr, tallies[j], counts);
        lines[key] = line_of(tallies[j], routine.name, counts);
    }
    for (const DirectRoutine& d : direct_routines()) {
        if (!direct) break;
        if (only && strcmp(only, d.name) != 0) continue;
        Tally t;
        run_planted(d.name, 0, &d, t, counts);
        lines[d.name] = line_of(t, direct_name, counts);
    }
    return lines;
}

Lines digest_all(Counts& counts) {
    std::vector<size_t> indices(routine_count());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = i;
    return digest_routines(indices, true, nullptr, counts);
}

std::string format(const std::string& key, const Line& line) {
    return key + " " + line.ends + " " + line.state + " " + line.cycles + " " + line.name;
}

// A list: every line that is not empty and not a comment is "KEY ENDS STATE CYCLES NAME", the
// key a routine's address or, for one called directly, its name.
const char* read_list(const char* path, Lines& lines) {
    FILE* f = fopen(path, "r");
    if (!f) return strerror(errno);
    char buffer[1024];
    const char* error = nullptr;
    while (!error && fgets(buffer, sizeof buffer, f)) {
        std::string text = buffer;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        char key[64], ends[32], state[32], cycles[32];
        int used = 0;
        if (sscanf(text.c_str(), "%63s %31s %31s %31s %n", key, ends, state, cycles, &used) !=
                4 ||
            used == 0 || size_t(used) >= text.size() || lines.count(key)) {
            error = "a line is not KEY ENDS STATE CYCLES NAME, or repeats a key";
            break;
        }
        lines[key] = {ends, state, cycles, text.substr(size_t(used))};
    }
    fclose(f);
    return error;
}

void print_counts(const Lines& lines, const Counts& counts) {
    printf("routine_digest: %zu routines, %d boards each, budget %" PRIu64
           " cycles: %" PRIu64 " runs returned, %" PRIu64 " yielded, %" PRIu64 " stopped\n",
           lines.size(), boards_per_routine, cycle_budget, counts.returned, counts.yielded,
           counts.stopped);
    for (const auto& [text, runs] : counts.stops)
        printf("routine_digest: %" PRIu64 " runs stopped: %s\n", runs, text.c_str());
    printf("routine_digest: across its boards, %" PRIu64 " routines ended more than one way "
           "and %" PRIu64 " took more than one time (%" PRIu64 " times in all)\n",
           counts.ends_vary, counts.cycles_vary, counts.distinct_cycles);
}

// Names each routine of `now` that is not as in `kept` (read from `kept_path`), and each
// that is gone; 0 when every routine is as kept, else 1.
int compare(const Lines& kept, const Lines& now, const char* kept_path) {
    int state = 0, timing = 0, renamed = 0, added = 0, gone = 0;
    for (const auto& [address, line] : now) {
        auto at = kept.find(address);
        if (at == kept.end()) {
            printf("new:         %s\n", format(address, line).c_str());
            ++added;
            continue;
        }
        const Line& was = at->second;
        if (was.ends != line.ends || was.state != line.state) {
            printf("state:       %s %s: %s %s %s, kept %s %s %s\n", address.c_str(),
                   line.name.c_str(), line.ends.c_str(), line.state.c_str(), line.cycles.c_str(),
                   was.ends.c_str(), was.state.c_str(), was.cycles.c_str());
            ++state;
        } else if (was.cycles != line.cycles) {
            printf("cycles only: %s %s: cycles %s, kept %s\n", address.c_str(),
                   line.name.c_str(), line.cycles.c_str(), was.cycles.c_str());
            ++timing;
        } else if (was.name != line.name) {
            printf("renamed:     %s %s, kept as %s\n", address.c_str(), line.name.c_str(),
                   was.name.c_str());
            ++renamed;
        }
    }
    for (const auto& [address, line] : kept) {
        if (!now.count(address)) {
            printf("gone:        %s\n", format(address, line).c_str());
            ++gone;
        }
    }
    if (state || timing || renamed || added || gone) {
        printf("routine_digest: against %s, %d routines changed their state and %d their "
               "cycles only on their boards, %d are renamed, %d are new, %d are gone; when the "
               "change is meant, rewrite the list: %s (a routine whose runs yielded, y, may "
               "change its state with its cycles alone: the budget or the frame's end cuts "
               "them elsewhere)\n",
               kept_path, state, timing, renamed, added, gone, rewrite_command);
        return 1;
    }
    printf("routine_digest: every routine as kept in %s: each wrote, ended and took the time "
           "it did on its boards\n",
           kept_path);
    return 0;
}

bool read_or_say(const char* path, Lines& lines) {
    if (const char* error = read_list(path, lines)) {
        fprintf(stderr, "vorlane: cannot read the routine digests %s: %s\n", path, error);
        return false;
    }
    return true;
}

// Names each planted board whose run missed its path; true when there is none.
bool plants_kept() {
    for (const std::string& text : missed_plants) printf("missed path: %s\n", text.c_str());
    if (missed_plants.empty()) return true;
    printf("routine_digest: %zu of the planted boards missed their paths: each named above "
           "did not leave what the path it is named for leaves, so its routine's line no longer "
           "covers that path\n",
           missed_plants.size());
    return false;
}

int check(const char* path) {
    Lines kept;
    if (!read_or_say(path, kept)) return 2;
    Counts counts;
    Lines now = digest_all(counts);
    print_counts(now, counts);
    int status = compare(kept, now, path);
    return plants_kept() ? status : 1;
}

// Runs the planted boards alone and names each whose run missed its path.
int check_plants() {
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < routine_count(); ++i) index[address_key(routine_at(i).address)] = i;
    std::set<std::string> keys;
    for (const PlantedBoard& p : every_planted_board()) keys.insert(p.routine);
    Counts counts;
    for (const std::string& key : keys) {
        Tally t;
        const DirectRoutine* direct = nullptr;
        for (const DirectRoutine& d : direct_routines())
            if (key == d.name) direct = &d;
        run_planted(key, direct ? 0 : index.at(key), direct, t, counts);
    }
    if (!plants_kept()) return 1;
    printf("routine_digest: each of the %zu planted boards left what its path leaves\n",
           every_planted_board().size());
    return 0;
}

int compare_lists(const char* kept_path, const char* now_path) {
    Lines kept, now;
    if (!read_or_say(kept_path, kept) || !read_or_say(now_path, now)) return 2;
    return compare(kept, now, kept_path);
}

int write(const char* path) {
    Counts counts;
    Lines now = digest_all(counts);
    if (!plants_kept()) {
        fprintf(stderr, "vorlane: the routine digests are not written: a planted board misses "
                        "its path\n");
        return 1;
    }
    std::string temporary = std::string(path) + ".new";
    FILE* f = fopen(temporary.c_str(), "w");
    if (!f) {
        fprintf(stderr, "vorlane: cannot write %s: %s\n", temporary.c_str(), strerror(errno));
        return 1;
    }
    fprintf(f,
            "# Generated by routine_digest --write: the routine digests that routine_digest\n"
            "# --check compares with (CTest's RoutineDigest.EveryRoutineAsKept), a line a\n"
            "# registered routine: its address, how its %d seeded runs and its planted ones\n"
            "# ended (counts of r returned, y yielded, s stopped), their state digest and\n"
            "# cycles digest, its name; a routine called directly (registered at no\n"
            "# address) has its name for its address and runs on its planted boards only.\n"
            "# Rewrite it when a change of routines is meant: %s\n",
            boards_per_routine, rewrite_command);
    for (const auto& [address, line] : now) fprintf(f, "%s\n", format(address, line).c_str());
    bool ok = fflush(f) == 0 && !ferror(f);
    if (fclose(f) != 0) ok = false;
    if (!ok || rename(temporary.c_str(), path) != 0) {
        fprintf(stderr, "vorlane: cannot write %s: %s\n", path, strerror(errno));
        remove(temporary.c_str());
        return 1;
    }
    print_counts(now, counts);
    printf("routine_digest: wrote %s\n", path);
    return 0;
}

// Prints the lines of every routine, or of the one whose key (address or name) is `key`.
int print(const char* key) {
    std::vector<size_t> indices;
    bool direct = !key;
    for (size_t i = 0; i < routine_count(); ++i)
        if (!key || address_key(routine_at(i).address) == key) indices.push_back(i);
    for (const DirectRoutine& d : direct_routines())
        if (key && strcmp(key, d.name) == 0) direct = true;
    Counts counts;
    show_planted = key != nullptr;
    Lines lines = digest_routines(indices, direct, key, counts);
    if (key) std::erase_if(lines, [&](const auto& line) { return line.first != key; });
    if (lines.empty()) {
        fprintf(stderr, "vorlane: no routine is registered at %s nor called so\n", key);
        return 1;
    }
    for (const auto& [at, line] : lines) printf("%s\n", format(at, line).c_str());
    return plants_kept() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string option = argc >= 2 ? argv[1] : "";
    if (option == "--compare") {
        if (argc != 4) return usage();
        return compare_lists(argv[2], argv[3]);
    }
    if (option == "--plants") {
        if (argc > 3 || (argc == 3 && strcmp(argv[2], "--with-miss") != 0)) return usage();
        with_missing_board = argc == 3;
    }
    if (option != "--plants" &&
        (argc > 3 ||
         (argc == 3 && option != "--check" && option != "--write" && option != "--routine") ||
         argc == 2))
        return usage();
    std::string key;
    if (option == "--routine") {
        char* end = nullptr;
        errno = 0;
        unsigned long value = strtoul(argv[2], &end, 16);
        if (!errno && end != argv[2] && !*end && value <= 0xFFFFFF)
            key = address_key(uint32_t(value));
        else
            key = argv[2]; // a routine called directly, by its name
    }
    if (const char* error = routine_runs_setup()) {
        fprintf(stderr, "vorlane: %s\n", error);
        return 1;
    }
    if (const char* error = planted_boards_check()) {
        fprintf(stderr, "vorlane: %s\n", error);
        return 1;
    }
    if (option == "--plants") return check_plants();
    if (option == "--check") return check(argv[2]);
    if (option == "--write") return write(argv[2]);
    return print(option == "--routine" ? key.c_str() : nullptr);
}
