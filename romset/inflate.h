// Raw DEFLATE decoding and CRC-32. Shared by the ROM set reader and the updater;
// neither needs zlib.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes the raw DEFLATE stream (RFC 1951, no zlib or gzip wrapper) of `source_length` bytes
// into `destination`, which also serves as the history window. Returns the number of bytes
// written when the final block ended cleanly, or -1 on any error: bad block type or code,
// distance before the start of the output, more output than `capacity`, input ending early.
// No allocation; safe to call from several threads at once.
int inflate_raw(const uint8_t* source, size_t source_length, uint8_t* destination, size_t capacity);

// The CRC-32 of zip archives (ISO-HDLC: reflected polynomial 0xEDB88320, initial value and
// final XOR 0xFFFFFFFF). crc32 of the empty input is 0.
uint32_t crc32(const uint8_t* data, size_t length);
// Continues a CRC-32: crc32_update(crc32(a), b) == crc32(a followed by b); start from 0.
uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t length);
