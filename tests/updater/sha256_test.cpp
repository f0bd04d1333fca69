// The package digest: SHA-256 texts checked against sha256sum's output for the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "updater/internal.h"

namespace {

std::string digest_of(const std::string& message) {
    char out[65];
    sha256_hex(reinterpret_cast<const uint8_t*>(message.data()), message.size(), out);
    return out;
}

// "abcdefghijklmnopqrstuvwxyzabc..." of the given length.
std::string alphabet(size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += char('a' + i % 26);
    return s;
}

TEST(Sha256, AgreesWithSha256sum) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const std::vector<Case> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // The tail layouts: length field in the first block (55), in a second block (56, 63),
        // a whole block with the padding block after it (64), and the same one block on (65,
        // 119, 120).
        {alphabet(55), "595615dbe4f0f407ae397d08b4c2cb870cb9b0e11937416f950c5160acf9c005"},
        {alphabet(56), "784f623b787495078e93ff28a25b581df0584055a7e71d8cd90c454716b92f51"},
        {alphabet(63), "5ca3e1ef5207490eac01a795e5cc94d59582a5118bf9534665c8668d87aa647c"},
        {alphabet(64), "2fcd5a0d60e4c941381fcc4e00a4bf8be422c3ddfafb93c809e8d1e2bfffae8e"},
        {alphabet(65), "1b3cd1877ab2f2f19f7be001722554f336cb799df0329de0bb4c118dc6abc06d"},
        {alphabet(119), "faef67da856d6fd9c8d12f9ed0a4fefd3cf0ce085ab43e2907418d457e3c354b"},
        {alphabet(120), "c9512b08619c19fbb503c7da6b46ef20301e5f7a7a5f43989182398536f5c5c8"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) EXPECT_EQ(digest_of(c.message), c.digest) << c.message.size();
}

TEST(Sha256, EmptyBufferWithoutData) {
    char out[65];
    sha256_hex(nullptr, 0, out);
    EXPECT_STREQ(out, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

} // namespace
