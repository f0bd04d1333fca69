// Reading zip archives: archives of Info-ZIP `zip` and Python's zipfile, the
// format's edge cases, and damaged archives that must be refused cleanly.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "tests/romset/romset_test_util.h"
#include "tests/support/required_tools.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ZipTest : public RomSetTest {
  protected:
    void SetUp() override {
        RomSetTest::SetUp();
        ASSERT_FALSE(tmp.path.empty());
    }
    // An archive in memory, read as a file.
    int read_archive(const Bytes& archive, const std::string& name = "test.zip") {
        EXPECT_EQ(write_file(tmp / name, archive), "");
        return rom_set_read_zip(set, (tmp / name).c_str());
    }
    ZipMember member(int row, uint16_t method, const std::string& name = "") {
        ZipMember m;
        m.name = name.empty() ? rom_image_table[row].member : name;
        m.data = test_images()[row];
        m.method = method;
        return m;
    }
    // The full set written loose, as the input of the zip tools.
    void write_loose_set(const std::string& folder) {
        SyntheticSetOptions o;
        o.layout = SyntheticLayout::flat;
        ASSERT_EQ(write_synthetic_set(folder, o), "");
    }
    void expect_complete_and_correct() {
        EXPECT_EQ(rom_set_missing(set, nullptr, 0), 0);
        std::array<std::vector<uint8_t>, 10> expected;
        ASSERT_EQ(synthetic_regions(SyntheticSetOptions{}, expected), "");
        for (int r = 0; r < rom_region_count; ++r)
            EXPECT_EQ(memcmp(rom_set_region(set, r), expected[r].data(), rom_region_sizes[r]), 0)
                << r;
    }
    std::vector<std::string> members_of_set(int which) {
        std::vector<std::string> names;
        for (int row = 0; row < rom_image_count; ++row)
            if ((row < 6) == (which == 0)) names.push_back(rom_image_table[row].member);
        return names;
    }
    TempFolder tmp;
};

// ---------------------------------------------------------------------------------------------
// Archives of other writers
// ---------------------------------------------------------------------------------------------

TEST_F(ZipTest, InfoZipArchivesLoad) {
    SKIP_WITHOUT_PROGRAMS("zip");
    std::string loose = tmp / "loose";
    write_loose_set(loose);
    for (const char* level : {"-0", "-1", "-9"}) {
        SCOPED_TRACE(level);
        clear_found();
        for (int s = 0; s < 2; ++s) {
            std::string archive = tmp / (std::string(rom_set_names[s]) + level + ".zip");
            std::vector<std::string> args = {"zip", "-q", "-X", level, archive};
            for (const std::string& m : members_of_set(s))
                args.push_back(m);
            ASSERT_EQ(run_program(args, loose), 0);
            EXPECT_EQ(rom_set_read_zip(set, archive.c_str()), s == 0 ? 6 : 16);
        }
        expect_complete_and_correct();
    }
}

TEST_F(ZipTest, InfoZipStreamedArchiveWithDataDescriptorsLoads) {
    SKIP_WITHOUT_PROGRAMS("zip");
    std::string loose = tmp / "loose";
    write_loose_set(loose);
    // Written to a pipe: local headers carry no sizes, data descriptors follow the data.
    std::string archive = tmp / "streamed.zip";
    std::vector<std::string> args = {"sh", "-c", "zip -q -9 - \"$@\" | cat > \"$0\"", archive};
    for (int row = 0; row < 21; ++row)
        args.push_back(rom_image_table[row].member);
    ASSERT_EQ(run_program(args, loose), 0);
    EXPECT_EQ(rom_set_read_zip(set, archive.c_str()), 21); // all but the PROM, row 21
    EXPECT_EQ(rom_set_missing(set, nullptr, 0), 1);
    EXPECT_EQ(set.found[21], 0);
}

TEST_F(ZipTest, PythonZipfileArchivesLoad) {
    SKIP_WITHOUT_PROGRAMS("python3");
    std::string loose = tmp / "loose";
    write_loose_set(loose);
    const char* script = R"(
import os, sys, zipfile
folder, out, mode = sys.argv[1], sys.argv[2], sys.argv[3]
kw = {'stored': dict(compression=zipfile.ZIP_STORED),
      'deflated': dict(compression=zipfile.ZIP_DEFLATED),
      'deflated1': dict(compression=zipfile.ZIP_DEFLATED, compresslevel=1),
      'deflated9': dict(compression=zipfile.ZIP_DEFLATED, compresslevel=9)}[mode]
with zipfile.ZipFile(out, 'w', **kw) as z:
    for i, name in enumerate(sys.argv[4:]):
        # Other names and sub-folders inside the archive do not matter.
        z.write(os.path.join(folder, name), arcname=('sub/dir/' if i % 2 else '') + name.upper())
)";
    for (const char* mode : {"stored", "deflated", "deflated1", "deflated9"}) {
        SCOPED_TRACE(mode);
        clear_found();
        for (int s = 0; s < 2; ++s) {
            std::string archive = tmp / (std::string(rom_set_names[s]) + "-" + mode + ".zip");
            std::vector<std::string> args = {"python3", "-c", script, loose, archive, mode};
            for (const std::string& m : members_of_set(s))
                args.push_back(m);
            ASSERT_EQ(run_program(args), 0);
            EXPECT_EQ(rom_set_read_zip(set, archive.c_str()), s == 0 ? 6 : 16);
        }
        expect_complete_and_correct();
    }
}

TEST_F(ZipTest, PythonArchiveWithLongestCommentLoads) {
    SKIP_WITHOUT_PROGRAMS("python3");
    std::string loose = tmp / "loose";
    write_loose_set(loose);
    const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.write(sys.argv[2] + '/' + sys.argv[3], arcname='prom')
    z.comment = b'P' * 65535
)";
    std::string archive = tmp / "comment.zip";
    ASSERT_EQ(run_program({"python3", "-c", script, archive, loose, rom_image_table[21].member}),
              0);
    Bytes bytes = read_file(archive);
    ASSERT_GT(bytes.size(), 65557u);
    // The end record sits exactly at size - 65557, the far end of the search.
    size_t at = bytes.size() - 65557;
    EXPECT_EQ(bytes[at], 0x50);
    EXPECT_EQ(bytes[at + 3], 0x06);
    EXPECT_EQ(rom_set_read_zip(set, archive.c_str()), 1);
    EXPECT_EQ(set.found[21], 1);
}

// ---------------------------------------------------------------------------------------------
// The format's edge cases
// ---------------------------------------------------------------------------------------------

TEST_F(ZipTest, ImageUnderAnotherNameOrInASubFolderIsFound) {
    Bytes archive = zip_archive({member(21, 8, "some/sub/folder/renamed.dat"), member(6, 0, "x"),
                                 member(1, 8, "PROG0H.BIN")});
    EXPECT_EQ(read_archive(archive), 3);
    EXPECT_EQ(set.found[21] + set.found[6] + set.found[1], 3);
    EXPECT_EQ(memcmp(set.priority_prom, test_images()[21].data(), 0x400), 0);
}

TEST_F(ZipTest, UpperCaseZipSuffixIsAnArchive) {
    ASSERT_EQ(write_file(tmp / "SET.ZIP", zip_archive({member(21, 8)})), "");
    EXPECT_EQ(rom_set_search(set, (tmp / "SET.ZIP").c_str()), 1);
    ASSERT_EQ(write_file(tmp / "set2.ZiP", zip_archive({member(6, 0)})), "");
    EXPECT_EQ(rom_set_search(set, (tmp / "set2.ZiP").c_str()), 1);
}

TEST_F(ZipTest, FolderNamedLikeAnArchiveYieldsNothing) {
    std::string folder = tmp / "looks.zip";
    SyntheticSetOptions o;
    o.layout = SyntheticLayout::set_folders;
    ASSERT_EQ(write_synthetic_set(folder, o), "");
    ASSERT_EQ(write_file(folder + "/vorlane.zip", zip_archive({member(0, 8)})), "");
    EXPECT_EQ(rom_set_search(set, folder.c_str()), 0);
    EXPECT_EQ(rom_set_missing(set, nullptr, 0), 22);
}

TEST_F(ZipTest, MatchingCrcWithAnotherSizeIsIgnored) {
    ZipMember m = member(21, 0);
    m.data.push_back(0); // 1025 bytes, yet the directory claims row 21's CRC
    m.crc = rom_image_table[21].crc32;
    EXPECT_EQ(read_archive(zip_archive({m})), 0);
    EXPECT_EQ(set.found[21], 0);
}

TEST_F(ZipTest, StoredEntryWithDifferingSizesIsIgnored) {
    ZipMember m = member(21, 0);
    m.compressed_size = 0x3FF;
    EXPECT_EQ(read_archive(zip_archive({m})), 0);
    ZipMember n = member(21, 0);
    n.compressed_size = 0x401;
    EXPECT_EQ(read_archive(zip_archive({n, member(6, 0)})), 1); // the next entry still reads
    EXPECT_EQ(set.found[21], 0);
    EXPECT_EQ(set.found[6], 1);
}

TEST_F(ZipTest, DeflatedEntryInflatingShortIsIgnored) {
    ZipMember m = member(21, 8);
    Bytes shorter(test_images()[21].begin(), test_images()[21].end() - 1);
    m.payload = deflate_fixed(shorter.data(), shorter.size());
    EXPECT_EQ(read_archive(zip_archive({m})), 0);
    EXPECT_EQ(set.found[21], 0);
}

TEST_F(ZipTest, SameArchiveTwiceStoresNothingTheSecondTime) {
    Bytes archive = zip_archive({member(21, 8), member(6, 0), member(0, 8)});
    ASSERT_EQ(write_file(tmp / "a.zip", archive), "");
    EXPECT_EQ(rom_set_search(set, (tmp / "a.zip").c_str()), 3);
    EXPECT_EQ(rom_set_search(set, (tmp / "a.zip").c_str()), 0);
}

TEST_F(ZipTest, AFoundRowIsNotTakenAgainFromALaterEntry) {
    Bytes archive = zip_archive({member(21, 8, "one"), member(21, 0, "two")});
    EXPECT_EQ(read_archive(archive), 1);
}

// ---------------------------------------------------------------------------------------------
// Damaged archives: a clean refusal, the rows stay missing
// ---------------------------------------------------------------------------------------------

TEST_F(ZipTest, TruncatedArchivesAreRefused) {
    Bytes archive = zip_archive({member(21, 8), member(21, 0, "b"), member(6, 8)});
    ASSERT_EQ(rom_set_read_zip_memory(set, archive.data(), archive.size()), 2);
    std::vector<size_t> cuts;
    for (size_t c = 0; c < 200; ++c)
        cuts.push_back(c);
    for (size_t c = 200; c < archive.size(); c += 97)
        cuts.push_back(c);
    for (size_t c = archive.size() - 200; c < archive.size(); ++c)
        cuts.push_back(c);
    for (size_t cut : cuts) {
        clear_found();
        Bytes part(archive.begin(), archive.begin() + ptrdiff_t(cut));
        ASSERT_EQ(rom_set_read_zip_memory(set, part.data(), part.size()), 0) << cut;
        ASSERT_EQ(rom_set_missing(set, nullptr, 0), 22);
    }
    clear_found();
    Bytes part(archive.begin(), archive.begin() + 100);
    EXPECT_EQ(read_archive(part), 0);
    EXPECT_EQ(read_archive(Bytes{}), 0);
    EXPECT_EQ(read_archive(Bytes(21, 0)), 0);
    EXPECT_EQ(rom_set_read_zip(set, (tmp / "absent.zip").c_str()), 0);
}

TEST_F(ZipTest, ArchiveCutBeforeItsDirectoryEndIsRefused) {
    // The member data are cut away, the directory and end record kept: offsets point past the
    // end of what remains.
    Bytes archive = zip_archive({member(6, 0)});
    size_t directory = archive.size() - 22 - 46 - strlen(rom_image_table[6].member);
    for (size_t keep : {size_t(0), size_t(10), size_t(30), directory / 2, directory - 1}) {
        Bytes damaged(archive.begin(), archive.begin() + ptrdiff_t(keep));
        damaged.insert(damaged.end(), archive.begin() + ptrdiff_t(directory), archive.end());
        EXPECT_EQ(rom_set_read_zip_memory(set, damaged.data(), damaged.size()), 0) << keep;
        EXPECT_EQ(set.found[6], 0);
    }
}

// An archive cut short or corrupt where it holds a missing image is kept by name for the host
// to report, each once and at most two; a whole archive, one of images nobody misses and one
// whose only image is packed by an unknown method are not damaged.
TEST_F(ZipTest, DamagedArchivesAreKeptByName) {
    Bytes whole = zip_archive({member(21, 8), member(6, 0)});
    ZipMember other = member(21, 0);
    other.crc = 0x12345678; // no row has this CRC-32
    ZipMember wrong = member(21, 8);
    wrong.data[100] ^= 0x40; // the directory claims the image's CRC-32 for other content
    wrong.crc = rom_image_table[21].crc32;
    struct Case {
        const char* name;
        Bytes archive;
        bool damaged;
    };
    const Case cases[] = {
        {"whole.zip", whole, false},
        {"others.zip", zip_archive({other}), false},
        {"method.zip", zip_archive({member(21, 12)}), false},
        {"cut.zip", Bytes(whole.begin(), whole.begin() + ptrdiff_t(whole.size() / 2)), true},
        {"empty.zip", Bytes{}, true},
        {"wrong.zip", zip_archive({wrong}), true},
    };
    for (const Case& c : cases) {
        rom_set_free(set);
        ASSERT_EQ(rom_set_alloc(set), 0);
        read_archive(c.archive, c.name);
        EXPECT_STREQ(set.damaged_archives[0], c.damaged ? (tmp / c.name).c_str() : "") << c.name;
        EXPECT_STREQ(set.damaged_archives[1], "") << c.name;
    }
    // Read again, a damaged archive is not named twice; a third one finds no place.
    rom_set_free(set);
    ASSERT_EQ(rom_set_alloc(set), 0);
    for (const char* name : {"cut.zip", "empty.zip", "cut.zip", "wrong.zip"})
        rom_set_read_zip(set, (tmp / name).c_str());
    EXPECT_STREQ(set.damaged_archives[0], (tmp / "cut.zip").c_str());
    EXPECT_STREQ(set.damaged_archives[1], (tmp / "empty.zip").c_str());
}

TEST_F(ZipTest, WrongCrcIsRefused) {
    ZipMember m = member(21, 8);
    m.data[100] ^= 0x40;               // the content differs from the image...
    m.crc = rom_image_table[21].crc32; // ...the directory claims the image's CRC-32
    ZipMember n = member(6, 0);
    n.data[0] ^= 1;
    n.crc = rom_image_table[6].crc32;
    EXPECT_EQ(read_archive(zip_archive({m, n})), 0);
    ZipMember o = member(21, 0);
    o.crc = 0x12345678; // no row has this CRC-32
    EXPECT_EQ(read_archive(zip_archive({o})), 0);
    EXPECT_EQ(rom_set_missing(set, nullptr, 0), 22);
}

TEST_F(ZipTest, MemberSizesThatLieAreRefused) {
    std::vector<ZipMember> liars;
    ZipMember a = member(21, 8);
    a.compressed_size = 0x7FFFFFF0; // past the end of the file
    liars.push_back(a);
    ZipMember b = member(21, 8);
    b.compressed_size = 10; // too short: the stream is cut
    liars.push_back(b);
    ZipMember c = member(21, 0);
    c.compressed_size = 0xFFFFFFFF;
    c.uncompressed_size = 0xFFFFFFFF;
    liars.push_back(c);
    ZipMember d = member(6, 8);
    d.uncompressed_size = 0x20000; // no row of this CRC-32 has this size
    liars.push_back(d);
    for (size_t i = 0; i < liars.size(); ++i) {
        EXPECT_EQ(read_archive(zip_archive({liars[i]})), 0) << i;
    }
    EXPECT_EQ(rom_set_missing(set, nullptr, 0), 22);
}

void patch32(Bytes& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(x >> (8 * i));
}
void patch16(Bytes& v, size_t at, uint32_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
}

TEST_F(ZipTest, EndRecordPointingOutsideTheFileIsRefused) {
    Bytes archive = zip_archive({member(21, 8)});
    size_t end = archive.size() - 22;
    for (uint32_t offset : {uint32_t(archive.size()), uint32_t(archive.size() - 10), 0xFFFFFFFFu,
                            0xFFFFFFF0u, 0x80000000u}) {
        Bytes bad = archive;
        patch32(bad, end + 16, offset);
        EXPECT_EQ(rom_set_read_zip_memory(set, bad.data(), bad.size()), 0) << offset;
    }
    // A huge entry count over a short directory stops at the end record.
    Bytes many = archive;
    patch16(many, end + 10, 0xFFFF);
    EXPECT_EQ(rom_set_read_zip_memory(set, many.data(), many.size()), 1);
}

TEST_F(ZipTest, LocalHeaderOutsideOrWrongIsRefused) {
    Bytes archive = zip_archive({member(21, 8)});
    size_t central = archive.size() - 22 - 46 - strlen(rom_image_table[21].member);
    for (uint32_t local :
         {uint32_t(archive.size()), uint32_t(archive.size() - 29), 0xFFFFFFFFu, 0xFFFFFFE0u, 4u}) {
        Bytes bad = archive;
        patch32(bad, central + 42, local);
        EXPECT_EQ(rom_set_read_zip_memory(set, bad.data(), bad.size()), 0) << local;
    }
    // Local name and extra lengths that push the data past the end.
    Bytes bad = archive;
    patch16(bad, 26, 0xFFFF);
    patch16(bad, 28, 0xFFFF);
    EXPECT_EQ(rom_set_read_zip_memory(set, bad.data(), bad.size()), 0);
    EXPECT_EQ(set.found[21], 0);
}

TEST_F(ZipTest, UnknownCompressionMethodIsRefused) {
    for (uint16_t method : {1, 6, 9, 12, 14, 93, 99}) {
        ZipMember m = member(21, method);
        EXPECT_EQ(read_archive(zip_archive({m})), 0) << method;
    }
    EXPECT_EQ(set.found[21], 0);
}

// A missing image's member packed by a method the reader cannot unpack is kept with its
// archive, its own name and its method, for the host to name; a stored or deflated member is
// read and kept as nothing. The first such member of a row stays.
TEST_F(ZipTest, AMemberPackedByAnotherMethodIsKeptWithItsMethod) {
    struct Case {
        uint16_t method;
        bool stored;
        const char* name; // the method's common name (null: none)
    };
    const Case cases[] = {
        {12, false, "bzip2"}, {14, false, "LZMA"}, {3, false, nullptr}, {97, false, nullptr},
        {0, true, nullptr},   {8, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        rom_set_free(set);
        ASSERT_EQ(rom_set_alloc(set), 0);
        std::string archive = tmp / "packed.zip";
        EXPECT_EQ(read_archive(zip_archive({member(21, c.method, "inner/prom\x01.bin")}),
                               "packed.zip"),
                  c.stored ? 1 : 0);
        EXPECT_EQ(set.found[21], c.stored ? 1 : 0);
        const RomUnpackable& u = set.unpackable[21];
        EXPECT_STREQ(u.member, c.stored ? "" : "inner/prom?.bin");
        EXPECT_STREQ(u.archive, c.stored ? "" : archive.c_str());
        EXPECT_EQ(u.method, c.stored ? 0 : c.method);
        EXPECT_STREQ(zip_method_name(c.method), c.name);
        for (int row = 0; row < 21; ++row)
            EXPECT_STREQ(set.unpackable[row].member, "") << row;
    }
    // A second archive with the row packed otherwise leaves the first one kept.
    rom_set_free(set);
    ASSERT_EQ(rom_set_alloc(set), 0);
    read_archive(zip_archive({member(21, 12, "first.bin")}), "first.zip");
    read_archive(zip_archive({member(21, 14, "second.bin")}), "second.zip");
    EXPECT_STREQ(set.unpackable[21].member, "first.bin");
    EXPECT_STREQ(set.unpackable[21].archive, (tmp / "first.zip").c_str());
    EXPECT_EQ(set.unpackable[21].method, 12);
}

// A missing image's member whose directory entry cannot be right is kept as damaged with its
// archive and its own name, for the host to name: one stored with a packed size other than its
// size, and one deflated that the directory calls stored (the local header says deflated). A
// whole member, stored or deflated, and one of an image nobody misses are kept as nothing. The
// first damaged member of a row stays.
TEST_F(ZipTest, AStoredMemberWhoseSizesDisagreeIsKeptAsDamagedByName) {
    const std::string name = "inner/prom\x01.bin";
    ZipMember short_one = member(21, 0, name);
    short_one.compressed_size = 0x3FF;
    ZipMember long_one = member(21, 0, name);
    long_one.compressed_size = 0x401;
    // Deflated, with the central directory's method (+10 of its header) made 0.
    Bytes called_stored = zip_archive({member(21, 8, name)});
    size_t central = called_stored.size() - 22 - 46 - name.size();
    called_stored[central + 10] = 0;
    ZipMember nobodys = member(21, 0, name);
    nobodys.compressed_size = 0x3FF;
    nobodys.crc = 0x12345678; // no row has this CRC-32
    struct Case {
        const char* what;
        Bytes archive;
        int stored;
        bool damaged;
    };
    const Case cases[] = {
        {"stored, its packed size one byte short", zip_archive({short_one}), 0, true},
        {"stored, its packed size one byte over", zip_archive({long_one}), 0, true},
        {"deflated, called stored by the directory", called_stored, 0, true},
        {"stored whole", zip_archive({member(21, 0, name)}), 1, false},
        {"deflated whole", zip_archive({member(21, 8, name)}), 1, false},
        {"of no missing image", zip_archive({nobodys}), 0, false},
    };
    std::string archive = tmp / "sizes.zip";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rom_set_free(set);
        ASSERT_EQ(rom_set_alloc(set), 0);
        EXPECT_EQ(read_archive(c.archive, "sizes.zip"), c.stored);
        EXPECT_EQ(set.found[21], c.stored);
        const RomDamagedMember& d = set.damaged_members[21];
        EXPECT_STREQ(d.member, c.damaged ? "inner/prom?.bin" : "");
        EXPECT_STREQ(d.archive, c.damaged ? archive.c_str() : "");
        for (int row = 0; row < 21; ++row)
            EXPECT_STREQ(set.damaged_members[row].member, "") << row;
        EXPECT_STREQ(set.unpackable[21].member, "");
    }
    // A second archive with the row's member damaged so too leaves the first one kept.
    rom_set_free(set);
    ASSERT_EQ(rom_set_alloc(set), 0);
    ZipMember first = member(21, 0, "first.bin"), second = member(21, 0, "second.bin");
    first.compressed_size = second.compressed_size = 0x3FF;
    read_archive(zip_archive({first}), "first.zip");
    read_archive(zip_archive({second}), "second.zip");
    EXPECT_STREQ(set.damaged_members[21].member, "first.bin");
    EXPECT_STREQ(set.damaged_members[21].archive, (tmp / "first.zip").c_str());
}

TEST_F(ZipTest, CorruptDeflateStreamsAreRefused) {
    const Bytes& image = test_images()[21];
    std::vector<Bytes> streams;
    streams.push_back({0x07, 0x00, 0x00, 0x00}); // block type 3
    // Fixed codes: literal 'a', then length 3 at distance 2 with one byte written; the end.
    streams.push_back({0x4B, 0x04, 0x42, 0x00});
    {
        Bytes longer = image;
        longer.push_back(0x55); // over-long output: one byte more than announced
        streams.push_back(deflate_fixed(longer.data(), longer.size()));
        Bytes much(0x100000 + 1, 0);
        streams.push_back(deflate_fixed(much.data(), much.size()));
    }
    {
        Bytes s = deflate_fixed(image.data(), image.size());
        s.resize(s.size() / 2); // cut
        streams.push_back(s);
        Bytes t = deflate_stored(image.data(), image.size());
        t[3] ^= 1; // NLEN wrong
        streams.push_back(t);
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        ZipMember m = member(21, 8);
        m.payload = streams[i];
        EXPECT_EQ(read_archive(zip_archive({m})), 0) << i;
        EXPECT_EQ(set.found[21], 0) << i;
    }
}

TEST_F(ZipTest, DeflatedMemberOverOneMegabyteIsRefused) {
    // The directory claims a size over the inflate buffer: never inflated.
    ZipMember m = member(21, 8);
    m.uncompressed_size = 0x100001;
    EXPECT_EQ(read_archive(zip_archive({m})), 0);
}

// A deflated member may declare 1 MB, the inflate buffer, and no more. One that declares exactly
// that is inflated and judged by its content: whole, it is read; with other content under the
// image's CRC-32 it is refused by its CRC, which names the archive as damaged. One that declares
// a byte more is refused by its size (no image is larger), which names nothing.
TEST_F(ZipTest, AMemberDeclaringTheCapIsJudgedByItsContent) {
    const uint64_t cap = 0x100000;
    ASSERT_EQ(rom_image_table[11].size, cap);
    ZipMember wrong = member(11, 8);
    wrong.data[0x80000] ^= 0x40;
    wrong.crc = rom_image_table[11].crc32;
    ZipMember over = member(11, 8);
    over.data.push_back(0);
    over.crc = rom_image_table[11].crc32;
    struct Case {
        const char* what;
        ZipMember m;
        int stored;
        bool damaged; // the archive is named as damaged
    };
    const Case cases[] = {
        {"exactly the cap, whole", member(11, 8), 1, false},
        {"exactly the cap, other content", wrong, 0, true},
        {"a byte over the cap", over, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rom_set_free(set);
        ASSERT_EQ(rom_set_alloc(set), 0);
        EXPECT_EQ(read_archive(zip_archive({c.m}), "cap.zip"), c.stored);
        EXPECT_EQ(set.found[11], c.stored);
        EXPECT_STREQ(set.damaged_archives[0], c.damaged ? (tmp / "cap.zip").c_str() : "");
    }
}

// Writes `archive` as a sparse file of exactly `total` bytes: the members at the start, the
// directory and end record at the end.
std::string write_padded_archive(const std::string& path, const Bytes& archive, uint64_t total) {
    size_t end = archive.size() - 22;
    uint32_t directory = uint32_t(archive[end + 16]) | uint32_t(archive[end + 17]) << 8 |
                         uint32_t(archive[end + 18]) << 16 | uint32_t(archive[end + 19]) << 24;
    Bytes tail(archive.begin() + directory, archive.end());
    uint64_t new_directory = total - tail.size();
    patch32(tail, tail.size() - 22 + 16, uint32_t(new_directory));
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return "cannot create";
    fwrite(archive.data(), 1, directory, f);
    fseeko(f, off_t(new_directory), SEEK_SET);
    fwrite(tail.data(), 1, tail.size(), f);
    fclose(f);
    struct stat st;
    stat(path.c_str(), &st);
    return uint64_t(st.st_size) == total ? "" : "wrong size";
}

TEST_F(ZipTest, ArchiveOverTheSizeCapIsNotRead) {
    Bytes archive = zip_archive({member(21, 8)});
    ASSERT_EQ(write_padded_archive(tmp / "cap.zip", archive, 0x2000000), "");
    EXPECT_EQ(rom_set_read_zip(set, (tmp / "cap.zip").c_str()), 1); // exactly 32 MB: read
    clear_found();
    ASSERT_EQ(write_padded_archive(tmp / "over.zip", archive, 0x2000001), "");
    EXPECT_EQ(rom_set_read_zip(set, (tmp / "over.zip").c_str()), 0);
    EXPECT_EQ(set.found[21], 0);
}

TEST_F(ZipTest, EveryFlippedByteIsHandled) {
    // Single-byte damage anywhere in a small archive: never more than the one row it holds,
    // never a crash (the sanitizer build checks every access).
    Bytes archive = zip_archive({member(21, 8), member(21, 0, "copy")});
    for (size_t at = 0; at < archive.size(); ++at) {
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            clear_found();
            Bytes bad = archive;
            bad[at] ^= flip;
            int n = rom_set_read_zip_memory(set, bad.data(), bad.size());
            ASSERT_LE(n, 1) << at;
            if (n) {
                ASSERT_EQ(memcmp(set.priority_prom, test_images()[21].data(), 0x400), 0);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// read_whole_file
// ---------------------------------------------------------------------------------------------

TEST_F(ZipTest, ReadWholeFileLimitsAndSize) {
    ASSERT_EQ(write_file(tmp / "ten", Bytes(10, 7)), "");
    uint64_t size = 99;
    uint8_t* data = read_whole_file((tmp / "ten").c_str(), 10, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(data[9], 7);
    free(data);
    size = 99;
    EXPECT_EQ(read_whole_file((tmp / "ten").c_str(), 9, &size), nullptr);
    EXPECT_EQ(size, 99u); // over the limit: the size is not written
    ASSERT_EQ(write_file(tmp / "empty", Bytes{}), "");
    EXPECT_EQ(read_whole_file((tmp / "empty").c_str(), 10, &size), nullptr);
    EXPECT_EQ(read_whole_file((tmp / "none").c_str(), 10, &size), nullptr);
    EXPECT_EQ(read_whole_file(tmp.path.c_str(), 1 << 30, &size), nullptr); // a folder
    EXPECT_EQ(read_whole_file(nullptr, 10, &size), nullptr);
}

} // namespace
