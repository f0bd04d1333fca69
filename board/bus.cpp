// The board bus: address decoding, the control addresses' side effects, the ports, and the
// start of each board frame.
#include "board/board.h"
#include "board/m68k.h"

// Routes each 68000 access to the one board record by its 24-bit address. The byte and long forms
// split or join words and go through bus_read16 and bus_write16, where ports, control addresses
// and work RAM are handled before video_ram_decode is tried. Palette writes only mark entries
// dirty until a write to palette_commit turns them into colours. The m68k_data_ functions bypass
// the bus and reach just ROM and work RAM. board_init zeroes the frame state, so board_reset has
// to follow it.
BoardState board_state;

// Masks narrower than a range make the memory repeat: 0x201004 selects text_tilemap[4], as
// 0x200004 does. Writing palette bytes through the returned pointer sets no dirty flag;
// bus_write16 does that itself.
uint8_t* video_ram_decode(uint32_t address) {
    uint32_t a = address & 0xFFFFFE;
    BoardState& b = board_state;
    if (a >= 0x200000 && a <= 0x20FFFF) {
        if (a <= 0x201FFF) return &b.text_tilemap[a & 0xFFE];
        if (a <= 0x202FFF) return &b.layer2_tilemap[a & 0x7FE];
        if (a >= 0x204000 && a <= 0x2047FF) return &b.text_scroll_ram[a & 0x7FE];
        if (a >= 0x206000 && a <= 0x2067FF) return &b.layer2_scroll_ram[a & 0x7FE];
        if (a >= 0x208000 && a <= 0x208FFF) return &b.layer3_tilemap[a & 0x7FE];
        if (a >= 0x20A000 && a <= 0x20AFFF) return &b.layer4_tilemap[a & 0x7FE];
        if (a >= 0x20C000 && a <= 0x20C7FF) return &b.layer3_scroll_ram[a & 0x7FE];
        if (a >= 0x20E000 && a <= 0x20E7FF) return &b.layer4_scroll_ram[a & 0x7FE];
        return nullptr;
    }
    if (a >= 0x340000 && a <= 0x3407FF) return &b.sprite_list_a[a & 0x7FE];
    if (a >= 0x360000 && a <= 0x3607FF) return &b.sprite_list_b[a & 0x7FE];
    if (a >= 0x380000 && a <= 0x381FFF) return &b.palette_ram[a & 0x1FFE];
    return nullptr;
}

namespace {

void commit_palette() {
    BoardState& b = board_state;
    for (int i = 0; i < 2048; ++i) {
        if (!b.palette_dirty[i]) continue;
        b.palette_dirty[i] = 0;
        const uint8_t* e = &b.palette_ram[i * 4];
        // Byte 0 of an entry is unused: bytes 00 10 20 30 become 0x00302010.
        b.palette_colours[i] = uint32_t(e[3]) << 16 | uint32_t(e[2]) << 8 | e[1];
    }
}

} // namespace

uint16_t bus_read16(uint32_t address, uint16_t /*mask*/) {
    uint32_t a = address & 0xFFFFFE;
    BoardState& b = board_state;
    if (a >= 0xFF4000 && a <= 0xFF7FFF) {
        switch (a) {
        case system_port: {
            uint16_t v = b.system_word;
            // With no clock hook the time is 0, so bit 3 reads as set whenever the phase end is
            // above 0.
            uint64_t now = b.bus_clock ? b.bus_clock() : 0;
            if (now < b.vblank_phase_end_cycle) v |= 0x0008;
            return v;
        }
        case inputs_port: return b.inputs_word;
        case dip_port: return b.dsw_word;
        default: return 0;
        }
    }
    if (a < program_rom_size) return b.program_rom ? rom_read16(a) : 0;
    if (a < 0x200000) return 0;
    if (a == dsw3_port) return b.dsw3_word;
    if ((a >= 0xFEC000 && a <= 0xFF3FFF) || a >= 0xFF8000) {
        uint16_t v;
        // The image is byte-reversed, so a plain load on a little-endian host yields the 68000
        // word without a swap.
        memcpy(&v, work_ram_at(a, 2), 2);
        return v;
    }
    if (const uint8_t* p = video_ram_decode(a)) return uint16_t(p[0] << 8 | p[1]);
    return 0;
}

void bus_write16(uint32_t address, uint16_t value, uint16_t mask) {
    uint32_t a = address & 0xFFFFFE;
    BoardState& b = board_state;
    if (a >= 0xFF4000 && a <= 0xFF7FFF) {
        // The mask is not consulted: bus_write8 puts its byte in both halves, so the low half
        // holds the command at either address. Other writes to this window are dropped.
        if (a == sound_command_port && b.sound_command_hook)
            b.sound_command_hook(uint8_t(value), b.bus_clock ? b.bus_clock() : 0);
        return;
    }
    if (a < 0x200000) return;
    if (a >= 0x300000 && a <= 0x30000E) {
        uint16_t& w = b.video_ctrl_a[(a >> 1) & 7];
        // Only the bytes under the mask change: 0x1234 written with 0x5656 under 0x00FF becomes
        // 0x1256.
        w = uint16_t((w & ~mask) | (value & mask));
        return;
    }
    if (a >= 0x310000 && a <= 0x31000E) {
        uint16_t& w = b.video_ctrl_b[(a >> 1) & 7];
        w = uint16_t((w & ~mask) | (value & mask));
        return;
    }
    switch (a) {
    case dsw3_port: b.priority_ctrl = value; return;
    // m68k_dispatch_interrupts enters the handler again for as long as this flag stays set.
    case irq_ack: b.irq_pending = false; return;
    case sprite_latch_a:
        // The copy is a snapshot: later writes to the list do not show in it until the next latch.
        memcpy(b.sprite_latched_a, b.sprite_list_a, sizeof b.sprite_list_a);
        return;
    case sprite_latch_b:
        memcpy(b.sprite_latched_b, b.sprite_list_b, sizeof b.sprite_list_b);
        return;
    case palette_commit: commit_palette(); return;
    default: break;
    }
    if ((a >= 0xFEC000 && a <= 0xFF3FFF) || a >= 0xFF8000) {
        uint16_t old;
        memcpy(&old, work_ram_at(a, 2), 2);
        old = uint16_t((old & ~mask) | (value & mask));
        memcpy(work_ram_at(a, 2), &old, 2);
        return;
    }
    if (uint8_t* p = video_ram_decode(a)) {
        if (mask & 0xFF00) p[0] = uint8_t(value >> 8);
        if (mask & 0x00FF) p[1] = uint8_t(value);
        // Four bytes make an entry, so 0x380004 and 0x380006 both mark entry 1.
        if (a >= 0x380000 && a <= 0x381FFF) b.palette_dirty[(a >> 2) & 0x7FF] = 1;
    }
}

uint8_t bus_read8(uint32_t address) {
    // Big-endian order: the even address is the high byte of the word.
    uint16_t w = bus_read16(address & 0xFFFFFE);
    return (address & 1) ? uint8_t(w) : uint8_t(w >> 8);
}

uint32_t bus_read32(uint32_t address) {
    uint32_t hi = bus_read16(address);
    // The second address wraps at 24 bits: a long read at 0xFFFFFE takes its low word from address
    // 0.
    return hi << 16 | bus_read16(address + 2);
}

void bus_write32(uint32_t address, uint32_t value) {
    bus_write16(address, uint16_t(value >> 16), 0xFFFF);
    bus_write16(address + 2, uint16_t(value), 0xFFFF);
}

// Keeps bit 0, unlike the bus, so odd addresses work. Without a program region, ROM addresses stop
// the program too.
const uint8_t* m68k_data_pointer(uint32_t address) {
    uint32_t a = address & 0xFFFFFF;
    if (a < program_rom_size && board_state.program_rom) return &board_state.program_rom[a];
    if ((a >= 0xFEC000 && a <= 0xFF3FFF) || a >= 0xFF8000)
        return work_ram_at(a, 1);
    m68k_fatal("the program read data where it has none, at", a);
}

uint16_t m68k_data_read16(uint32_t address) {
    uint16_t hi = *m68k_data_pointer(address);
    // The second byte needs its own lookup, since in work RAM it lies one below the first in the
    // image.
    return uint16_t(hi << 8 | *m68k_data_pointer(address + 1));
}

uint32_t m68k_data_read32(uint32_t address) {
    uint32_t hi = m68k_data_read16(address);
    return hi << 16 | m68k_data_read16(address + 2);
}

void board_init(const uint8_t* program_rom) {
    // The hooks are saved first because the memset wipes the whole record.
    uint64_t (*clock)() = board_state.bus_clock;
    void (*sound_hook)(uint8_t, uint64_t) = board_state.sound_command_hook;
    memset(&board_state, 0, sizeof board_state);
    board_state.bus_clock = clock;
    board_state.sound_command_hook = sound_hook;
    // Only the pointer is kept, so the region must outlive its use here.
    board_state.program_rom = program_rom;
    board_state.inputs_word = 0xFFFF;
    board_state.system_word = 0x0007;
    board_state.dsw_word = 0x7FFF;
    board_state.dsw3_word = 0x00FF;
}

void board_reset() {
    board_state.priority_ctrl = 0;
    board_state.irq_pending = false;
    board_state.board_frame_number = 0;
    board_state.vblank_phase_end_cycle = vblank_phase_end(0);
}

void board_frame_start() {
    // The number steps first, so that the phase end belongs to the new frame.
    board_state.board_frame_number += 1;
    board_state.vblank_phase_end_cycle = vblank_phase_end(board_state.board_frame_number);
    // A flag, not a count: frames that start before the acknowledge merge into one pending
    // interrupt.
    board_state.irq_pending = true;
}
