// The handler table of this small tree.
const uint32_t object_handler_addresses[] = {
    0x001000, 0x001100,
};
