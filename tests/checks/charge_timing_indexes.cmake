# The charge check's run over the faulty tree of word indexes (included by
# checks/script_checks.cmake, after vorlane_control_lines): an index register's word that adda.w
# Dn,An, (An,Dn.w) or label(pc,Dn.w) sign-extends, added to an address as it is (a cast to 16
# bits, a 16-bit mask, a word read, a uint16_t variable whose value may reach 0x8000, a word
# read scaled by a number), beside the sign-extended word, a .l index and a uint16_t bounded by
# a byte or a mask, scaled or not, which pass; also where the access follows the charge that
# stands for it.
string(CONCAT charge_timing_indexes_faults
  "game/types/t001000/indexes\\.cpp:16: 0x001240\\(pc,d0\\.w\\) sign-extends its index word, "
  "but the code adds uint16_t\\(d0\\) \\(a cast to 16 bits\\)[^\n]*\n"
  "game/types/t001000/indexes\\.cpp:20: \\(a1,d0\\.w\\) sign-extends its index word, but the "
  "code adds \\(d0 & 0xFFFF\\) \\(a 16-bit mask\\)[^\n]*\n"
  "game/types/t001000/indexes\\.cpp:26: adda\\.w d0,a1 sign-extends its index word, but the "
  "code adds ram_read16\\(index_word\\) \\(a word read\\)[^\n]*\n"
  "game/types/t001000/indexes\\.cpp:36: 0\\(a1,d0\\.w\\) sign-extends its index word, but the "
  "code adds k \\(the uint16_t k\\)[^\n]*\n"
  "game/types/t001000/indexes\\.cpp:51: 0\\(a1,d0\\.w\\) sign-extends its index word, but the "
  "code adds f \\(the uint16_t f\\)[^\n]*\n"
  "game/types/t001000/indexes\\.cpp:66: 0\\(a1,d0\\.w\\) sign-extends its index word, but the "
  "code adds 4u \\* ram_read16\\(index_word\\) \\(a word read, scaled\\)[^\n]*\n"
  ".* 6 word indexes added to an address without their sign")
vorlane_control_lines(charge_timing_indexes_controls
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/charge_timing_indexes game/types/t001000/indexes.cpp)
vorlane_script_check(check_charge_timing.py ChargeTiming.RefusesAWordIndexAddedUnsigned
  charge_timing_indexes "${charge_timing_indexes_faults}" "${charge_timing_indexes_controls}")
