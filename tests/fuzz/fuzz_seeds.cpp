// Writes the seed corpora of the fuzz targets into two folders: zip archives holding small
// rows of the image table (stored and deflated), and DEFLATE streams with a capacity prefix.
#include <cstdio>
#include <string>

#include "romset/romset.h"
#include "tests/support/synthetic_set.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: fuzz_seeds INFLATE_FOLDER ZIP_FOLDER\n");
        return 2;
    }
    std::string inflate_dir = argv[1], zip_dir = argv[2];
    std::array<std::vector<uint8_t>, 22> images;
    if (!synthetic_images(SyntheticSetOptions{}, images).empty()) return 1;
    const std::vector<uint8_t>& prom = images[21]; // the smallest row, 1 KB

    // Zip method 0 stores the bytes as they are; 8 deflates them.
    auto member = [&](uint16_t method, const char* name) {
        ZipMember m;
        m.name = name;
        m.data = prom;
        m.method = method;
        return m;
    };
    // Whatever write_file returns adds up here, so a failed file does not stop the others, and any
    // text left at the end makes the exit status 1.
    std::string error;
    error += write_file(zip_dir + "/deflated.zip", zip_archive({member(8, "qx-07.22m")}));
    error += write_file(zip_dir + "/stored.zip", zip_archive({member(0, "prom")}));
    // The archive comment follows the end record's fixed part, so a reader has to search back for
    // that record.
    error +=
        write_file(zip_dir + "/two.zip", zip_archive({member(8, "a"), member(0, "b")}, "comment"));

    // The inflate target reads this prefix as a little-endian count of 16-byte units, so the
    // capacity must be a multiple of 16: 1024 gives 64, the bytes 0x40 0x00.
    auto with_capacity = [](size_t capacity, const std::vector<uint8_t>& stream) {
        std::vector<uint8_t> v = {uint8_t(capacity / 16), uint8_t(capacity / 16 >> 8)};
        v.insert(v.end(), stream.begin(), stream.end());
        return v;
    };
    std::vector<uint8_t> text;
    for (int i = 0; i < 3000; ++i)
        text.push_back(uint8_t("vorlane skyrondo "[i % 17]));
    error += write_file(inflate_dir + "/fixed",
                        with_capacity(1024, deflate_fixed(prom.data(), prom.size())));
    // 3008 is the text's 3000 bytes rounded up to a multiple of 16; 3000 itself would come back as
    // 2992, too small.
    error += write_file(inflate_dir + "/fixed_text",
                        with_capacity(3008, deflate_fixed(text.data(), text.size())));
    error += write_file(inflate_dir + "/stored",
                        with_capacity(1024, deflate_stored(prom.data(), prom.size())));
    if (!error.empty()) {
        fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
