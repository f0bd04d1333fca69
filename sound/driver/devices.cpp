// The command dispatch through the ROM's command table and the device routines through which
// the driver reads the latch and the ADPCM status and writes the FM chip. Each maps its device
// page into MPR0 (so the device sits at logical $0000) and leaves it mapped.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace sound_steps;

// 0xE97A: A = command index (bit 7 dropped); jumps to the command's routine with X = the
// current track.
void snd_dispatch_command(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE97A, 2) c->a = asl(c, c->a); SND_NEXT(0xE97B);           // ASL A
        SND_AT(0xE97B, 2) ldx(c, c->a); SND_NEXT(0xE97C);                  // TAX
        SND_AT(0xE97C, 5)                                                  // LDA $E98B,X
            lda(c, rd(c, static_cast<uint16_t>(snd_command_table + c->x)));
            SND_NEXT(0xE97F);
        SND_AT(0xE97F, 4) zp_set(c, snd_command_vector, c->a); SND_NEXT(0xE981); // STA $0F
        SND_AT(0xE981, 5)                                                  // LDA $E98C,X
            lda(c, rd(c, static_cast<uint16_t>(snd_command_table + 1 + c->x)));
            SND_NEXT(0xE984);
        SND_AT(0xE984, 4) zp_set(c, snd_command_vector + 1, c->a); SND_NEXT(0xE986); // STA $10
        SND_AT(0xE986, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xE988); // LDX $1F
        case 0xE988:                                                       // JMP ($200F)
            op(c, 0xE988, 7);
            h6280_end_instruction(c, h6280_read_word_logical(c, snd_command_vector | 0x2000));
            return;
        default:
            return;
        }
    }
}

namespace {

// The three-instruction device reads: map the page, read logical $0000, return.
void read_device(SoundCpu* c, uint16_t entry, uint8_t page) {
    for (;;) {
        if (c->pc == entry) {
            op(c, entry, 2); // LDA #page
            lda(c, page);
            if (h6280_end_instruction(c, static_cast<uint16_t>(entry + 2))) return;
        } else if (c->pc == entry + 2) {
            op(c, static_cast<uint16_t>(entry + 2), 5); // TAM #$01
            h6280_tam(c, 0x01);
            if (h6280_end_instruction(c, static_cast<uint16_t>(entry + 4))) return;
        } else if (c->pc == entry + 4) {
            op(c, static_cast<uint16_t>(entry + 4), 5); // LDA $0000
            lda(c, rd(c, 0x0000));
            if (h6280_end_instruction(c, static_cast<uint16_t>(entry + 7))) return;
        } else if (c->pc == entry + 7) {
            rts(c, static_cast<uint16_t>(entry + 7));
            return;
        } else {
            return;
        }
    }
}

// The FM port writes: keep A, map the FM page, wait while the chip reads busy, store A at
// `port` (logical $0000 address, $0001 data).
void write_fm(SoundCpu* c, uint16_t entry, uint16_t port) {
    const uint16_t map = entry + 1, tam = entry + 3, poll = entry + 5, wait = entry + 8,
                   pull = entry + 10, store = entry + 11, ret = entry + 14;
    for (;;) {
        uint16_t pc = c->pc;
        if (pc == entry) {
            op(c, entry, 3); // PHA
            h6280_push(c, c->a);
            if (h6280_end_instruction(c, map)) return;
        } else if (pc == map) {
            op(c, map, 2); // LDA #$88
            lda(c, 0x88);
            if (h6280_end_instruction(c, tam)) return;
        } else if (pc == tam) {
            op(c, tam, 5); // TAM #$01
            h6280_tam(c, 0x01);
            if (h6280_end_instruction(c, poll)) return;
        } else if (pc == poll) {
            op(c, poll, 5); // LDA $0001
            lda(c, rd(c, 0x0001));
            if (h6280_end_instruction(c, wait)) return;
        } else if (pc == wait) {
            bool busy = flag(c, h6280_flag_n); // BMI poll
            op(c, wait, busy ? 4 : 2);
            if (h6280_end_instruction(c, busy ? poll : pull)) return;
        } else if (pc == pull) {
            op(c, pull, 4); // PLA
            lda(c, h6280_pull(c));
            if (h6280_end_instruction(c, store)) return;
        } else if (pc == store) {
            op(c, store, 5); // STA port
            wr(c, port, c->a);
            if (h6280_end_instruction(c, ret)) return;
        } else if (pc == ret) {
            rts(c, ret);
            return;
        } else {
            return;
        }
    }
}

} // namespace

// 0xF50B: A = the latch byte (the read lowers IRQ1); MPR0 = 0xA0.
void snd_read_latch(SoundCpu* c) { read_device(c, 0xF50B, 0xA0); }
// 0xF513: A = status of the first ADPCM chip; MPR0 = 0x90.
void snd_read_adpcm1_status(SoundCpu* c) { read_device(c, 0xF513, 0x90); }
// 0xF51B: A = status of the second ADPCM chip; MPR0 = 0x98.
void snd_read_adpcm2_status(SoundCpu* c) { read_device(c, 0xF51B, 0x98); }
// 0xF539: selects FM register A (A kept); MPR0 = 0x88.
void snd_write_fm_address(SoundCpu* c) { write_fm(c, 0xF539, 0x0000); }
// 0xF548: writes A to the selected FM register (A kept); MPR0 = 0x88.
void snd_write_fm_data(SoundCpu* c) { write_fm(c, 0xF548, 0x0001); }
