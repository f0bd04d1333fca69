// The object handler dispatch: an object's handler is the 68000 address in the handler table
// at its handler id; the dispatch runs the translated routine of that address when the address
// is one of the handlers the game program has.
#include "game/objects/objects.h"
#include "game/objects/runners.h"

using namespace runner;

namespace {

// Every handler address of the game program, sorted ascending.
const uint32_t object_handler_addresses[] = {
    0x0016F6, 0x001704, 0x00173A, 0x001A24, 0x004302, 0x004612, 0x004876, 0x004DAE,
    0x00A7A6, 0x00AA7C, 0x00AABC, 0x00C062, 0x00D29E, 0x00D30C, 0x00D34A, 0x00D370,
    0x00D382, 0x00D3DE, 0x00D416, 0x00D4BA, 0x00D5BA, 0x00D5F6, 0x00D616, 0x00D62C,
    0x00DF32, 0x00DF36, 0x01002E, 0x011E4E, 0x01B998, 0x01BB00, 0x01BBC6, 0x01BC8C,
    0x01BCCE, 0x01BCD0, 0x01BD3C, 0x01BDD8, 0x01BE6A, 0x01C33C, 0x01C57C, 0x01C840,
    0x01CA2E, 0x01CD14, 0x01CE08, 0x01E710, 0x01F6CC, 0x0200B8, 0x020104, 0x0207EA,
    0x02100C, 0x02126E, 0x021728, 0x0218C4, 0x021A8A, 0x021B44, 0x021C4C, 0x021E26,
    0x021F54, 0x0220D2, 0x022414, 0x02276A, 0x022DC4, 0x022F22, 0x024256, 0x0244EC,
    0x0246D6, 0x02480A, 0x024EC0, 0x025210, 0x02568C, 0x025C12, 0x0262A0, 0x026676,
    0x026B10, 0x027CAC, 0x0297AA, 0x02B092, 0x02BF64, 0x02BFD8, 0x02DF28, 0x02E300,
    0x02E6BC, 0x02E7C0, 0x02EB18, 0x02EB1A, 0x02ECD4, 0x02EDC2, 0x02FACC, 0x030752,
    0x0313FE, 0x0320AC, 0x032E7C, 0x033C1A, 0x033F96, 0x0341C8, 0x0343C6, 0x034674,
    0x034678, 0x03467C, 0x0346CA, 0x034708, 0x03486C, 0x0348AE, 0x03493A, 0x034A74,
    0x034B8A, 0x034C20, 0x034DB0, 0x035B40, 0x035F5C, 0x0363C8, 0x0368CE, 0x036DC8,
    0x036F0E, 0x0370FC, 0x0377C2, 0x0377E2, 0x037896, 0x048BF0, 0x049042, 0x049222,
    0x0495C2, 0x049864, 0x049E54, 0x04A27E, 0x04A534, 0x04A9CE, 0x04AA44, 0x04AB64,
    0x04AB7C, 0x04AB9C, 0x04ACAC, 0x04AEC0, 0x04CCCA, 0x04CECA, 0x04DBBE, 0x04E976,
    0x04F75A, 0x050C3E, 0x050D1A, 0x050DD4, 0x050E66, 0x050F08, 0x051026, 0x05110A,
    0x05121E, 0x0512F8, 0x051DAA, 0x0523BE, 0x052D66, 0x053B80, 0x053EE6, 0x054130,
    0x054D16, 0x0552D4, 0x05789C, 0x058428, 0x05887A, 0x0598C2, 0x05AB8C, 0x05BFFC,
    0x05CD68, 0x05D446, 0x05D94C, 0x05E384, 0x05E564, 0x05E78E, 0x05E7A2, 0x05F26A,
    0x05F7DE, 0x05F96A, 0x05FEA2, 0x06022A, 0x060558, 0x060754, 0x060918, 0x061172,
    0x062D70, 0x062DB8, 0x062E00, 0x062E54, 0x062EB0, 0x062F9E, 0x063064, 0x063196,
    0x0635A4, 0x0635D6, 0x06360A, 0x063FBA, 0x064544, 0x0648FC, 0x064A54, 0x064B1C,
    0x064C04, 0x064C5A, 0x064C70, 0x064CDE, 0x064D32, 0x064E10, 0x064E2C, 0x064FC2,
    0x065842, 0x0659C8, 0x065AD2, 0x065BD6, 0x065CEA, 0x065E04, 0x065EA8, 0x065FCE,
    0x0660A6, 0x0660CE, 0x06640E, 0x06647E, 0x0664B6, 0x066AB0, 0x066B9E, 0x066BF4,
    0x066C36, 0x066CEE, 0x066D5C, 0x066DB4, 0x066FAC, 0x067014, 0x067076, 0x06716A,
    0x0673C4, 0x067452, 0x067532, 0x06753A, 0x067690, 0x067884, 0x0678B2, 0x067A56,
    0x067CF2, 0x068AF8, 0x068FC6, 0x069F30, 0x069FB6, 0x06A030, 0x06A09E, 0x06A0BC,
    0x06A0BE, 0x06A0DA, 0x06A0F6, 0x06A112, 0x06A140, 0x06A1B0, 0x06B730, 0x06B746,
    0x06B75C, 0x06CC72, 0x0708E8, 0x070AB6, 0x070D3C, 0x070FFE, 0x07100C, 0x071048,
    0x0711A4, 0x0712AA, 0x07132C, 0x0715D8, 0x07166E, 0x07195A, 0x071A2C, 0x071D66,
    0x071E22, 0x071E3C, 0x071E78, 0x071E94, 0x07294A, 0x072AE4, 0x072E2E, 0x074A58,
    0x074A7C, 0x074AC2, 0x074B2E, 0x074D5A, 0x074D76, 0x074D9E, 0x074E1C, 0x07503A,
    0x075054, 0x0750D0, 0x075276, 0x075360, 0x0753B6, 0x075592, 0x075AAA, 0x077212,
    0x07728A, 0x077302, 0x07734A,
};

// Unpacks the register block for the update. d6 and d7 go by reference, so whatever the draw key
// step writes to them stays in the caller's registers; the slot address goes by value, so the
// address register keeps it.
void object_00DF32_thunk(M68kRegs& r) {
    object_00DF32_update(r.d[6], r.d[7], r.a[object_register]);
}


} // namespace

// The thunk is registered because the update takes three arguments. object_idle_update below takes
// the slot address alone and is registered directly.
M68K_ROUTINE(0x00DF32, object_00DF32_thunk);

// The count is the byte size of the array divided by that of one entry, so a new address is
// counted without a second edit, but it must go in at its sorted place. Neighbours can be one
// instruction word apart, such as 0x02EB18 and 0x02EB1A, so an address that is off by 2 can name a
// different handler.
const M68kCallSet object_handler_set = {
    object_handler_addresses, sizeof object_handler_addresses / sizeof object_handler_addresses[0]};

// Runs the routine registered for handler_address on the caller's own register block, so register
// changes made by a handler such as 0x00DF32 are visible after the call. For example 0x0000DF36 is
// a member of the set and reaches object_idle_update, while 0x0100DF36 is not a member, although
// both have the same low 24 bits.
void call_object_handler(uint32_t handler_address, M68kRegs& regs) {
    // The lookup charges nothing: the runner has charged the table read and the call. The
    // whole long read from the table must be a handler address, its high byte included.
    m68k_call_whole(object_handler_set, handler_address, regs);
}

// Sets the object's draw key from its y and does nothing else. On the 68000 this is a four-byte
// bsr.w at 0x00DF32 followed by the rts at 0x00DF36, and that same rts is registered below as the
// idle handler. Entering at 0x00DF36 therefore skips the draw key step and costs only the return.
void object_00DF32_update(uint32_t& d6, uint32_t& d7, uint32_t a0) {
    // The call is charged before it is made, so the cycle count is already advanced by the time
    // the called routine runs.
    charge_bsr_w();
    set_draw_key_from_y(d6, d7, a0);
    // This pays for the rts of this routine, the one at 0x00DF36.
    cycle_charge_return();
}

// 0x00DF36: A bare return: the object does nothing in that frame. The program has the same
// routine at every address below, as a handler or as a state, phase or step of a family, and
// as an entry of the game's other tables (a scroll job, a task or round start state, a stage
// script step, an automatic scroll, a group placement, a credit display).
void object_idle_update(uint32_t) { cycle_charge_return(); }

// Each address needs its own registration even though the function is shared, because calls look
// routines up by their 68000 address. Only eight of these addresses are also in
// object_handler_addresses: 0x00DF36, 0x01BCCE, 0x0200B8, 0x02EB18, 0x063064, 0x06647E, 0x06753A
// and 0x06A0BC. The others are not members of object_handler_set, so they are reached through
// other call sets or tables.
M68K_ROUTINE(0x000824, object_idle_update);
M68K_ROUTINE(0x00433E, object_idle_update);
M68K_ROUTINE(0x004700, object_idle_update);
M68K_ROUTINE(0x004DC2, object_idle_update);
M68K_ROUTINE(0x0063B0, object_idle_update);
M68K_ROUTINE(0x00A33E, object_idle_update);
M68K_ROUTINE(0x00A990, object_idle_update);
M68K_ROUTINE(0x00DF36, object_idle_update);
M68K_ROUTINE(0x00FEAE, object_idle_update);
// An rts is one word long, so this one ends exactly where the handler at 0x01002E begins.
M68K_ROUTINE(0x01002C, object_idle_update);
// The palette effect lists this address first in palette_effect_state_addresses. An effect whose
// state selects it leaves the palette and its slot alone for that frame.
M68K_ROUTINE(0x011E5E, object_idle_update);
// This is a handler in its own right, and the word after it starts another handler, 0x01BCD0. The
// two must stay separate entries.
M68K_ROUTINE(0x01BCCE, object_idle_update);
M68K_ROUTINE(0x01CD48, object_idle_update);
M68K_ROUTINE(0x01CE28, object_idle_update);
M68K_ROUTINE(0x01E720, object_idle_update);
M68K_ROUTINE(0x01F6DC, object_idle_update);
M68K_ROUTINE(0x0200B8, object_idle_update);
M68K_ROUTINE(0x021A6C, object_idle_update);
M68K_ROUTINE(0x025432, object_idle_update);
M68K_ROUTINE(0x02668A, object_idle_update);
M68K_ROUTINE(0x026B12, object_idle_update);
M68K_ROUTINE(0x027CF4, object_idle_update);
M68K_ROUTINE(0x0297C4, object_idle_update);
M68K_ROUTINE(0x02B0CA, object_idle_update);
M68K_ROUTINE(0x02BFE8, object_idle_update);
M68K_ROUTINE(0x02C3F8, object_idle_update);
// The handler at 0x02EB1A follows directly after this two-byte routine.
M68K_ROUTINE(0x02EB18, object_idle_update);
M68K_ROUTINE(0x02ECE8, object_idle_update);
M68K_ROUTINE(0x03379A, object_idle_update);
M68K_ROUTINE(0x033E6C, object_idle_update);
M68K_ROUTINE(0x0340E4, object_idle_update);
M68K_ROUTINE(0x0343E8, object_idle_update);
M68K_ROUTINE(0x034950, object_idle_update);
// Not a handler address itself; the handler 0x034C20 starts at the next word.
M68K_ROUTINE(0x034C1E, object_idle_update);
M68K_ROUTINE(0x04CD02, object_idle_update);
M68K_ROUTINE(0x04CFBA, object_idle_update);
M68K_ROUTINE(0x04DBD4, object_idle_update);
M68K_ROUTINE(0x04E98C, object_idle_update);
M68K_ROUTINE(0x04F76A, object_idle_update);
M68K_ROUTINE(0x0500F4, object_idle_update);
M68K_ROUTINE(0x051388, object_idle_update);
M68K_ROUTINE(0x0523D4, object_idle_update);
M68K_ROUTINE(0x052D7C, object_idle_update);
M68K_ROUTINE(0x053BC8, object_idle_update);
M68K_ROUTINE(0x053EF6, object_idle_update);
M68K_ROUTINE(0x054148, object_idle_update);
M68K_ROUTINE(0x054D48, object_idle_update);
M68K_ROUTINE(0x0552F4, object_idle_update);
M68K_ROUTINE(0x056EE4, object_idle_update);
M68K_ROUTINE(0x057A0C, object_idle_update);
M68K_ROUTINE(0x057C8E, object_idle_update);
M68K_ROUTINE(0x05849E, object_idle_update);
M68K_ROUTINE(0x058890, object_idle_update);
M68K_ROUTINE(0x0598DE, object_idle_update);
M68K_ROUTINE(0x059C0A, object_idle_update);
M68K_ROUTINE(0x05A3F8, object_idle_update);
M68K_ROUTINE(0x05A430, object_idle_update);
M68K_ROUTINE(0x05ABA8, object_idle_update);
M68K_ROUTINE(0x05C00E, object_idle_update);
M68K_ROUTINE(0x05C0D0, object_idle_update);
M68K_ROUTINE(0x05CD82, object_idle_update);
M68K_ROUTINE(0x05D45A, object_idle_update);
M68K_ROUTINE(0x05D95E, object_idle_update);
M68K_ROUTINE(0x05E7E2, object_idle_update);
M68K_ROUTINE(0x0602B6, object_idle_update);
M68K_ROUTINE(0x061184, object_idle_update);
M68K_ROUTINE(0x0620AC, object_idle_update);
M68K_ROUTINE(0x06271C, object_idle_update);
M68K_ROUTINE(0x062744, object_idle_update);
// A handler whose objects keep their slot and stay unchanged: the routine never clears the handler
// id, so something else has to free them.
M68K_ROUTINE(0x063064, object_idle_update);
M68K_ROUTINE(0x064CDC, object_idle_update);
M68K_ROUTINE(0x0650A8, object_idle_update);
M68K_ROUTINE(0x065202, object_idle_update);
M68K_ROUTINE(0x065274, object_idle_update);
M68K_ROUTINE(0x0659AA, object_idle_update);
M68K_ROUTINE(0x065A78, object_idle_update);
M68K_ROUTINE(0x06647E, object_idle_update);
M68K_ROUTINE(0x066B90, object_idle_update);
M68K_ROUTINE(0x066CD8, object_idle_update);
M68K_ROUTINE(0x06753A, object_idle_update);
M68K_ROUTINE(0x067D04, object_idle_update);
M68K_ROUTINE(0x068B28, object_idle_update);
M68K_ROUTINE(0x06900E, object_idle_update);
// Another handler with a neighbour one word on, 0x06A0BE.
M68K_ROUTINE(0x06A0BC, object_idle_update);
M68K_ROUTINE(0x06A18E, object_idle_update);
M68K_ROUTINE(0x06C782, object_idle_update);
M68K_ROUTINE(0x06E59C, object_idle_update);
M68K_ROUTINE(0x070A88, object_idle_update);
M68K_ROUTINE(0x0748B8, object_idle_update);
// The handler at 0x074D9E starts right after this return.
M68K_ROUTINE(0x074D9C, object_idle_update);
