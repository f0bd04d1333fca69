// routine_digest: runs every registered routine of the main program on seeded boards and
// prints one line per routine: its address, how each run ended (r returned, y yielded: its
// cycle budget ran out or it waited for the frame's end, s made a fatal stop), a digest of the
// runs and the routine's name. Each run starts from a board filled from a seed of its own
// (work RAM with the object slots, the registers; tests/tools/routine_runs.h), on a ROM of
// seeded bytes; the digest takes in the work RAM, the video memory, the registers and the
// cycles each run left, and the stop's text. Nothing of the machine or the build goes in, so
// two builds that run the routines alike print the same lines, and a change shows the
// routines it changed and no others.
//
//   routine_digest [--routine ADDRESS]  prints the lines (of one routine)
//   routine_digest --check FILE         compares them with the list kept in FILE and names
//                                       every routine that changed, is new or is gone
//   routine_digest --write FILE         writes them to FILE
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "tests/tools/board_digest.h"
#include "tests/tools/routine_runs.h"

namespace {

// Three boards a routine; each run may take a little more than a board frame's cycles.
constexpr int seeds_per_routine = 3;
constexpr uint64_t cycle_budget = 250000;

constexpr const char* rewrite_command = "cmake --build BUILD --target rewrite_digests";

int usage() {
    fprintf(stderr, "usage: routine_digest [--routine ADDRESS] | --check FILE | --write FILE\n");
    return 2;
}

struct Line {
    std::string ends;
    std::string digest;
    std::string name;
};

struct Counts {
    uint64_t returned = 0, yielded = 0, stopped = 0;
    std::map<std::string, uint64_t> stops; // runs by the text of their stop
};

// The line of routine i (without its address).
Line digest_routine(size_t i, Counts& counts) {
    const RegisteredRoutine& routine = routine_at(i);
    Line line;
    line.name = routine.name;
    Digest whole;
    for (int s = 0; s < seeds_per_routine; ++s) {
        uint64_t seed = uint64_t(routine.address) << 8 | uint64_t(s);
        M68kRegs regs;
        fill_seeded_board(seed ^ 0x5EEDB0A2D5EEDB0Aull, regs);
        RoutineRunResult r = run_routine(i, regs, cycle_budget);
        Digest d;
        d.add(board_state.work_ram_image, sizeof board_state.work_ram_image);
        d.add_word(video_memory_digest());
        d.add(r.regs.d, sizeof r.regs.d);
        d.add(r.regs.a, sizeof r.regs.a);
        d.add_word(r.cycles);
        d.add_word(uint64_t(r.end));
        switch (r.end) {
        case RoutineEnd::returned:
            line.ends += 'r';
            counts.returned += 1;
            break;
        case RoutineEnd::yielded:
            line.ends += 'y';
            counts.yielded += 1;
            break;
        case RoutineEnd::stopped:
            line.ends += 's';
            counts.stopped += 1;
            counts.stops[r.stop_text] += 1;
            d.add_text(r.stop_text);
            d.add_word(r.stop_address);
            break;
        }
        whole.add_word(d.value);
    }
    char text[17];
    snprintf(text, sizeof text, "%016" PRIx64, whole.value);
    line.digest = text;
    return line;
}

std::string format(uint32_t address, const Line& line) {
    char head[8];
    snprintf(head, sizeof head, "%06" PRIX32, address);
    return std::string(head) + " " + line.ends + " " + line.digest + " " + line.name;
}

using Lines = std::map<uint32_t, Line>;

Lines digest_all(Counts& counts) {
    Lines lines;
    for (size_t i = 0; i < routine_count(); ++i)
        lines[routine_at(i).address] = digest_routine(i, counts);
    return lines;
}

// The kept list: every line that is not empty and not a comment is "ADDRESS ENDS DIGEST NAME".
const char* read_list(const char* path, Lines& lines) {
    FILE* f = fopen(path, "r");
    if (!f) return strerror(errno);
    char buffer[1024];
    const char* error = nullptr;
    while (!error && fgets(buffer, sizeof buffer, f)) {
        std::string text = buffer;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        unsigned address = 0;
        char ends[16], digest[32];
        int used = 0;
        if (sscanf(text.c_str(), "%6x %15s %31s %n", &address, ends, digest, &used) != 3 ||
            used == 0 || size_t(used) >= text.size() || lines.count(address)) {
            error = "a line is not ADDRESS ENDS DIGEST NAME, or repeats an address";
            break;
        }
        lines[address] = {ends, digest, text.substr(size_t(used))};
    }
    fclose(f);
    return error;
}

void print_counts(const Lines& lines, const Counts& counts) {
    printf("routine_digest: %zu routines, %d boards each, budget %" PRIu64
           " cycles: %" PRIu64 " runs returned, %" PRIu64 " yielded, %" PRIu64 " stopped\n",
           lines.size(), seeds_per_routine, cycle_budget, counts.returned, counts.yielded,
           counts.stopped);
    for (const auto& [text, runs] : counts.stops)
        printf("routine_digest: %" PRIu64 " runs stopped: %s\n", runs, text.c_str());
}

int check(const char* path) {
    Lines kept;
    if (const char* error = read_list(path, kept)) {
        fprintf(stderr, "vorlane: cannot read the routine digests %s: %s\n", path, error);
        return 2;
    }
    Counts counts;
    Lines now = digest_all(counts);
    print_counts(now, counts);
    int changed = 0, added = 0, gone = 0;
    for (const auto& [address, line] : now) {
        auto at = kept.find(address);
        if (at == kept.end()) {
            printf("new:     %s\n", format(address, line).c_str());
            ++added;
        } else if (at->second.ends != line.ends || at->second.digest != line.digest ||
                   at->second.name != line.name) {
            printf("changed: %06" PRIX32 " %s: %s %s, kept %s %s\n", address, line.name.c_str(),
                   line.ends.c_str(), line.digest.c_str(), at->second.ends.c_str(),
                   at->second.digest.c_str());
            ++changed;
        }
    }
    for (const auto& [address, line] : kept) {
        if (!now.count(address)) {
            printf("gone:    %s\n", format(address, line).c_str());
            ++gone;
        }
    }
    if (changed || added || gone) {
        printf("routine_digest: %d routines changed, %d are new, %d are gone against %s; when "
               "the change is meant, rewrite the list: %s\n",
               changed, added, gone, path, rewrite_command);
        return 1;
    }
    printf("routine_digest: every routine as kept in %s\n", path);
    return 0;
}

int write(const char* path) {
    Counts counts;
    Lines now = digest_all(counts);
    std::string temporary = std::string(path) + ".new";
    FILE* f = fopen(temporary.c_str(), "w");
    if (!f) {
        fprintf(stderr, "vorlane: cannot write %s: %s\n", temporary.c_str(), strerror(errno));
        return 1;
    }
    fprintf(f,
            "# Generated by routine_digest --write: the routine digests that routine_digest\n"
            "# --check compares with (CTest's RoutineDigest.EveryRoutineAsKept), a line a\n"
            "# registered routine: its address, how its %d seeded runs ended (r returned,\n"
            "# y yielded, s stopped), their digest, its name. Rewrite it when a change of\n"
            "# routines is meant: %s\n",
            seeds_per_routine, rewrite_command);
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

int print(bool one, uint32_t address) {
    Counts counts;
    bool found = false;
    for (size_t i = 0; i < routine_count(); ++i) {
        if (one && routine_at(i).address != address) continue;
        printf("%s\n", format(routine_at(i).address, digest_routine(i, counts)).c_str());
        found = true;
    }
    if (!found) {
        fprintf(stderr, "vorlane: no routine is registered at %06" PRIX32 "\n", address);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string option = argc >= 2 ? argv[1] : "";
    if (argc > 3 || (argc == 3 && option != "--check" && option != "--write" &&
                     option != "--routine") ||
        (argc == 2))
        return usage();
    uint32_t address = 0;
    if (option == "--routine") {
        char* end = nullptr;
        errno = 0;
        unsigned long value = strtoul(argv[2], &end, 16);
        if (errno || end == argv[2] || *end || value > 0xFFFFFF) return usage();
        address = uint32_t(value);
    }
    if (const char* error = routine_runs_setup()) {
        fprintf(stderr, "vorlane: %s\n", error);
        return 1;
    }
    if (option == "--check") return check(argv[2]);
    if (option == "--write") return write(argv[2]);
    return print(option == "--routine", address);
}
