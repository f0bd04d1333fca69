// Unpacking packages into "update_new/": zip and tar.gz, the common top folder, refused
// names, limits, file modes and links.
#include <unistd.h>

#include "tests/updater/updater_support.h"

namespace {

using UnpackTest = ProgramFolderTest;

ZipMember zip_member(const std::string& name, const std::string& data, uint16_t method = 8) {
    ZipMember m;
    m.name = name;
    m.data = bytes_of(data);
    m.method = method;
    return m;
}

Bytes tar_gz(const std::vector<TarMember>& members, bool end_blocks = true) {
    return gzip_file(tar_image(members, end_blocks));
}

TEST_F(UnpackTest, ZipUnderOneTopFolder) {
    Bytes zip = zip_archive({zip_member("pkg-1.0/", ""), zip_member("pkg-1.0/vorlane", "program"),
                             zip_member("pkg-1.0/docs/readme.txt", "read me", 0)});
    ASSERT_TRUE(unpack(zip));
    EXPECT_EQ(staged(), (std::vector<std::string>{"pkg-1.0/vorlane", "pkg-1.0/docs/readme.txt"}));
    EXPECT_EQ(updater_record.strip_length, 8u);
    EXPECT_EQ(read_text(folder + "update_new/pkg-1.0/vorlane"), "program");
    EXPECT_EQ(read_text(folder + "update_new/pkg-1.0/docs/readme.txt"), "read me");
}

TEST_F(UnpackTest, TopLevelFileMeansNothingIsStripped) {
    ASSERT_TRUE(unpack(zip_archive({zip_member("pkg/a", "1"), zip_member("b", "2")})));
    EXPECT_EQ(updater_record.strip_length, 0u);
    ASSERT_TRUE(unpack(zip_archive({zip_member("pkg/a", "1"), zip_member("pkgx/b", "2")})));
    EXPECT_EQ(updater_record.strip_length, 0u);
    ASSERT_TRUE(unpack(zip_archive({zip_member("a", "1")})));
    EXPECT_EQ(updater_record.strip_length, 0u);
}

TEST_F(UnpackTest, NamesThatEscapeAreRefused) {
    for (const char* name : {"../x", "a/../../x", "/x", "\\x", "c:x", "a/b:c", "..", "a/..",
                             "..\\x", "a\\..\\x", "a\x01" "b", "tab\there", "del\x7F",
                             "line\nfeed"}) {
        for (bool as_tar : {false, true}) {
            Bytes package = as_tar ? tar_gz({{"ok", "fine"}, {name, "bad"}})
                                   : zip_archive({zip_member("ok", "fine"),
                                                  zip_member(name, "bad")});
            EXPECT_FALSE(unpack(package)) << name << (as_tar ? " in a tar" : " in a zip");
        }
    }
    EXPECT_FALSE(exists(tmp.path + "/x"));
    EXPECT_FALSE(exists(folder + "update_new/x"));
}

TEST_F(UnpackTest, DotsInsideNamesAreAllowed) {
    ASSERT_TRUE(unpack(zip_archive({zip_member("a..b", "1"), zip_member("..x", "2"),
                                    zip_member("d/x..", "3")})));
    EXPECT_EQ(staged(), (std::vector<std::string>{"a..b", "..x", "d/x.."}));
    EXPECT_EQ(read_text(folder + "update_new/..x"), "2");
}

TEST_F(UnpackTest, LeadingDotSlashesAndBackslashes) {
    ASSERT_TRUE(unpack(zip_archive({zip_member(".\\.\\sub\\f", "data")})));
    EXPECT_EQ(staged(), std::vector<std::string>{"sub/f"});
    EXPECT_EQ(read_text(folder + "update_new/sub/f"), "data");
}

TEST_F(UnpackTest, TarNames) {
    std::string long_path = "pkg/" + std::string(116, 'p'); // 120 characters
    std::string gnu_path = "pkg/" + std::string(200, 'g');
    ASSERT_TRUE(unpack(tar_gz({
        {"pkg/", "", '5'},
        {"PaxHeader", pax_path_record(long_path), 'x'},
        {long_path.substr(0, 100), "pax"},
        {"././@LongLink", gnu_path + std::string(1, '\0'), 'L'},
        {gnu_path.substr(0, 100), "gnu"},
        {"file", "prefixed", '0', 0644, "pkg/deep"},
        {"pkg/link", "", '2'},   // links are not staged
        {"pkg/plain", "old style", '\0'},
    })));
    EXPECT_EQ(staged(),
              (std::vector<std::string>{long_path, gnu_path, "pkg/deep/file", "pkg/plain"}));
    EXPECT_EQ(read_text(folder + "update_new/" + long_path), "pax");
    EXPECT_EQ(read_text(folder + "update_new/" + gnu_path), "gnu");
    EXPECT_EQ(read_text(folder + "update_new/pkg/deep/file"), "prefixed");
    EXPECT_EQ(updater_record.strip_length, 4u);
}

TEST_F(UnpackTest, TarEndingRightAfterAMember) {
    ASSERT_TRUE(unpack(tar_gz({{"a", "1"}, {"b", std::string(512, 'b')}}, false)));
    EXPECT_EQ(staged(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(UnpackTest, TarMemberLongerThanTheArchiveFails) {
    Bytes tar = tar_image({{"a", std::string(600, 'a')}}, false);
    tar.resize(1024); // the member's data is cut
    EXPECT_FALSE(unpack(gzip_file(tar)));
}

TEST_F(UnpackTest, GzipHeaderFields) {
    Bytes tar = tar_image({{"a", "data"}});
    for (uint8_t flags : {0x00, 0x02, 0x04, 0x08, 0x10, 0x1E}) {
        GzipHeader g;
        g.flags = flags;
        EXPECT_TRUE(unpack(gzip_file(tar, g))) << int(flags);
        EXPECT_EQ(read_text(folder + "update_new/a"), "data");
    }
    GzipHeader zero;
    zero.isize_zero = true;
    EXPECT_FALSE(unpack(gzip_file(tar, zero)));
    Bytes wrong_size = gzip_file(tar);
    wrong_size[wrong_size.size() - 4] ^= 1; // ISIZE one off
    EXPECT_FALSE(unpack(wrong_size));
}

TEST_F(UnpackTest, OtherPackagesFail) {
    EXPECT_FALSE(unpack({}));
    EXPECT_FALSE(unpack(bytes_of("plain text is no package")));
    EXPECT_FALSE(unpack(zip_archive({})));                              // no file staged
    EXPECT_FALSE(unpack(tar_gz({{"folder/", "", '5'}})));              // no file staged
    EXPECT_FALSE(unpack(zip_archive({zip_member("a", "bzip2", 12)}))); // unknown method
    ZipMember wrong = zip_member("a", "abc", 0);
    wrong.uncompressed_size = 4; // stored with unequal sizes
    EXPECT_FALSE(unpack(zip_archive({wrong})));
    Bytes cut = zip_archive({zip_member("a", std::string(100, 'z'))});
    cut.erase(cut.begin() + 40, cut.begin() + 60);
    EXPECT_FALSE(unpack(cut));
}

// zlib's raw DEFLATE of `head` followed by zeros up to `size` bytes in all, and the CRC-32 of
// those bytes into `crc`. One zero buffer is fed over and over, so only the packed stream is
// held (about 1.2 MB for 256 MiB).
Bytes deflated_with_zeros(const Bytes& head, uint32_t size, uint32_t& crc) {
    const Bytes zeros(1 << 20, 0);
    Bytes out;
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    uLong sum = ::crc32(0, head.data(), uInt(head.size()));
    uint32_t left = size - uint32_t(head.size());
    z.next_in = const_cast<Bytef*>(head.data());
    z.avail_in = uInt(head.size());
    uint8_t chunk[1 << 16];
    for (;;) {
        if (z.avail_in == 0 && left) {
            uInt n = uInt(std::min<uint32_t>(left, uint32_t(zeros.size())));
            sum = ::crc32(sum, zeros.data(), n);
            z.next_in = const_cast<Bytef*>(zeros.data());
            z.avail_in = n;
            left -= n;
        }
        int flush = z.avail_in == 0 && left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        int result = deflate(&z, flush);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        if (result == Z_STREAM_END) break;
        if (result != Z_OK && result != Z_BUF_ERROR) {
            ADD_FAILURE() << "deflate " << result;
            break;
        }
    }
    deflateEnd(&z);
    crc = uint32_t(sum);
    return out;
}

// A tar.gz package whose unpacked size is `size`: the member "big" holding "x", then zeros up
// to `size` bytes (the first zero block ends the archive).
Bytes gzip_tar_of_unpacked_size(uint32_t size) {
    uint32_t crc = 0;
    Bytes body = deflated_with_zeros(tar_image({{"big", "x"}}, false), size, crc);
    Bytes out = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 3};
    out.insert(out.end(), body.begin(), body.end());
    for (uint32_t v : {crc, size})
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

// The unpacked size of a gzip package may be 1 to 256 MiB (updater_max_body), both ends taken.
// Each package inflates to exactly the size its trailer gives, so only the bound tells them
// apart. The packages are held in memory; the one file staged is a byte long.
TEST_F(UnpackTest, GzipUnpackedSizeUpToTheCap) {
    ASSERT_EQ(updater_max_body, 268435456u);
    struct Case {
        uint32_t size;
        bool taken;
    };
    const Case cases[] = {{268435455, true}, {268435456, true}, {268435457, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(unpack(gzip_tar_of_unpacked_size(c.size)), c.taken);
        EXPECT_EQ(staged(), c.taken ? std::vector<std::string>{"big"} : std::vector<std::string>{});
        EXPECT_EQ(exists(folder + "update_new/big"), c.taken);
        if (c.taken) {
            EXPECT_EQ(read_text(folder + "update_new/big"), "x");
        }
    }
}

// A zip member may unpack to 256 MiB (updater_max_body) at most. Each member is deflated zeros
// that inflate to exactly the size it declares, so the one a byte past the bound is refused
// for its size alone: nothing of it is staged. The package is held in memory (about 1.2 MB).
TEST_F(UnpackTest, ZipMemberSizeUpToTheCap) {
    ASSERT_EQ(updater_max_body, 268435456u);
    struct Case {
        uint32_t size;
        bool taken;
    };
    const Case cases[] = {{1 << 20, true}, {268435457, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ZipMember zeros = zip_member("zeros", "");
        uint32_t crc = 0;
        zeros.payload = deflated_with_zeros({}, c.size, crc);
        zeros.crc = crc;
        zeros.uncompressed_size = c.size;
        EXPECT_EQ(unpack(zip_archive({zeros})), c.taken);
        EXPECT_EQ(staged(), c.taken ? std::vector<std::string>{"zeros"}
                                    : std::vector<std::string>{});
        struct stat info = {};
        bool there = lstat((folder + "update_new/zeros").c_str(), &info) == 0;
        EXPECT_EQ(there, c.taken);
        if (there) {
            EXPECT_EQ(uint64_t(info.st_size), c.size);
        }
    }
}

TEST_F(UnpackTest, AtMost256Files) {
    std::vector<ZipMember> members;
    for (int i = 0; i < 256; ++i)
        members.push_back(zip_member(std::string("f").append(std::to_string(i)), "x", 0));
    ASSERT_TRUE(unpack(zip_archive(members)));
    EXPECT_EQ(updater_record.staged_count, 256);
    members.push_back(zip_member("f256", "x", 0));
    EXPECT_FALSE(unpack(zip_archive(members)));
}

TEST_F(UnpackTest, NextAttemptRemovesEarlierFiles) {
    ASSERT_TRUE(unpack(zip_archive({zip_member("pkg/one", "1"), zip_member("pkg/sub/two", "2")})));
    ASSERT_TRUE(exists(folder + "update_new/pkg/sub/two"));
    ASSERT_TRUE(unpack(zip_archive({zip_member("three", "3")})));
    EXPECT_FALSE(exists(folder + "update_new/pkg"));
    EXPECT_EQ(staged(), std::vector<std::string>{"three"});
    updater_remove_staged();
    EXPECT_FALSE(exists(folder + "update_new"));
}

TEST_F(UnpackTest, ModesAreMaskedTo0755) {
    ZipMember exe = zip_member("zip-program", "x");
    exe.unix_mode = 0100755;
    ZipMember odd = zip_member("zip-setuid", "x");
    odd.unix_mode = 0104777;
    ZipMember plain = zip_member("zip-plain", "x"); // not made on Unix
    ZipMember link = zip_member("zip-link", "target");
    link.unix_mode = 0120777;
    ASSERT_TRUE(unpack(zip_archive({exe, odd, plain, link})));
    EXPECT_EQ(mode_of(folder + "update_new/zip-program"), 0755u);
    EXPECT_EQ(mode_of(folder + "update_new/zip-setuid"), 0755u);
    EXPECT_EQ(mode_of(folder + "update_new/zip-plain"), 0644u);
    EXPECT_FALSE(exists(folder + "update_new/zip-link"));

    ASSERT_TRUE(unpack(tar_gz({{"tar-program", "x", '0', 0755}, {"tar-setgid", "x", '0', 02777},
                               {"tar-private", "x", '0', 0400}})));
    EXPECT_EQ(mode_of(folder + "update_new/tar-program"), 0755u);
    EXPECT_EQ(mode_of(folder + "update_new/tar-setgid"), 0755u);
    EXPECT_EQ(mode_of(folder + "update_new/tar-private"), 0600u);
}

TEST_F(UnpackTest, LinksAreNotFollowed) {
    TempFolder outside("updater_outside");
    write_text(outside / "victim", "keep");
    ASSERT_EQ(mkdir((folder + "update_new").c_str(), 0755), 0);
    ASSERT_EQ(symlink((outside / "victim").c_str(), (folder + "update_new/file").c_str()), 0);
    ASSERT_EQ(symlink(outside.path.c_str(), (folder + "update_new/sub").c_str()), 0);

    // A link in the place of a staged file is replaced, not written through.
    ASSERT_TRUE(unpack(zip_archive({zip_member("file", "new")})));
    EXPECT_EQ(read_text(outside / "victim"), "keep");
    EXPECT_EQ(read_text(folder + "update_new/file"), "new");
    struct stat info;
    ASSERT_EQ(lstat((folder + "update_new/file").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));

    // A linked folder on the way fails the package.
    EXPECT_FALSE(unpack(zip_archive({zip_member("sub/f", "new")})));
    EXPECT_FALSE(exists(outside / "f"));
}

} // namespace
