// The state input log: every change of the three live input words since the last board reset,
// which a state load feeds to the board again from its reset.
#include <cstdlib>
#include <cstring>

#include "board/m68k.h"
#include "host/replays.h"
#include "host/services.h"

InputLog input_log;

namespace {

constexpr uint64_t first_capacity = 256;

void restart_last_values(InputLog& log) {
    log.last_inputs = 0xFFFF;
    log.last_system = 0x0007;
    log.last_dsw3 = 0x00FF;
}

} // namespace

void input_log_init(InputLog& log) {
    log = {};
    log.dip_word = 0x7FFF;
    restart_last_values(log);
}

void input_log_restart(InputLog& log, uint16_t dip_word) {
    log.dip_word = dip_word;
    restart_last_values(log);
    log.count = 0;
    log.broken = false;
}

void input_log_append(InputLog& log, uint32_t frame, uint16_t kind, uint16_t value) {
    if (log.count == log.capacity) {
        uint64_t capacity = log.capacity ? log.capacity * 2 : first_capacity;
        void* grown = capacity <= SIZE_MAX / sizeof(InputLogEntry)
                          ? realloc(log.entries, size_t(capacity) * sizeof(InputLogEntry))
                          : nullptr;
        if (!grown) {
            // The entry is lost: the log keeps its old array, and no state re-runs this run.
            log.broken = true;
            return;
        }
        log.entries = static_cast<InputLogEntry*>(grown);
        log.capacity = capacity;
    }
    log.entries[log.count++] = {frame, kind, value};
}

void input_log_record(InputLog& log, uint64_t frame, uint16_t inputs, uint16_t system,
                      uint16_t dsw3) {
    uint32_t f = uint32_t(frame);
    if (inputs != log.last_inputs) {
        input_log_append(log, f, log_kind_inputs, inputs);
        log.last_inputs = inputs;
    }
    uint16_t system_logged = system & uint16_t(~0x0008u);
    if (system_logged != (log.last_system & uint16_t(~0x0008u))) {
        input_log_append(log, f, log_kind_system, system_logged);
        log.last_system = system_logged;
    }
    if (dsw3 != log.last_dsw3) {
        input_log_append(log, f, log_kind_dsw3, dsw3);
        log.last_dsw3 = dsw3;
    }
}

void input_log_free(InputLog& log) {
    free(log.entries);
    log = {};
}

void input_log_apply(const InputLogEntry& entry) {
    switch (entry.kind) {
    case log_kind_inputs: board_state.inputs_word = entry.value; break;
    case log_kind_system: board_state.system_word = entry.value; break;
    case log_kind_dsw3: board_state.dsw3_word = entry.value; break;
    default: break;
    }
}

// The host's hooks act on its one log.
void input_log_init() { input_log_init(input_log); }
void input_log_free() { input_log_free(input_log); }
void input_log_restart(uint16_t dsw_word) { input_log_restart(input_log, dsw_word); }
void input_log_record(uint64_t frame, uint16_t inputs, uint16_t system, uint16_t dsw3) {
    input_log_record(input_log, frame, inputs, system, dsw3);
}
