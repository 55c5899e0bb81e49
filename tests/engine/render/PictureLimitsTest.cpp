/*
 * Checks that pictures beyond the size limits are refused, both when the texture cache loads them
 * from a file and when they are decoded from memory. The helpers write real PNG files and can
 * patch a header so that a tiny file claims huge dimensions. The fixture gathers the engine's log
 * lines while a test runs, so a test can check the reason for a refusal as well as the null
 * result.
 */
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/Log.h"
#include "engine/RefPtr.h"
#include "engine/TextureCache.h"

namespace {

using engine::PictureLimits;
using engine::TextureCache;

std::string readAll(const std::string& path)
{
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    // Binary mode keeps the bytes as they are on disk; a newline translation would damage the PNG.
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The CRC-32 that PNG chunks carry, computed bit by bit: it starts from all ones, takes the low
// bit first and is inverted at the end.
std::uint32_t crc32(const unsigned char* data, std::size_t size)
{
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
            // polynomial is applied just when the bit shifted out was 1.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores integers with the highest byte first: 24000 is written as 00 00 5D C0. The four bytes
// from `at` must already exist, since the string is not grown.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xffu);
    }
}

// A small valid PNG whose header is rewritten to claim `width` × `height` (with a right CRC,
// so that the decoder believes it): a few hundred bytes asking for gigabytes.
std::string claimingPng(const std::filesystem::path& dir, const std::string& name, std::uint32_t width,
                        std::uint32_t height)
{
    std::string path = render_test::writeImage(dir, name, 2, 2, {{0, 0, 2, 2, {255, 0, 0, 255}}});
    std::string bytes = readAll(path);
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
    // which puts the width at 16 and the height at 20. The CRC at 29 covers the type and the 13
    // data bytes, 17 bytes from offset 12, so it must be computed after both sizes are in place.
    putBigEndian(bytes, 16, width);
    putBigEndian(bytes, 20, height);
    putBigEndian(bytes, 29, crc32(reinterpret_cast<const unsigned char*>(bytes.data()) + 12, 17));
    writeAll(path, bytes);
    return path;
}

class PictureLimitsTest : public render_test::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        makeView(640, 1136);
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override
    {
        // The sink holds this fixture's pointer, so it must be gone before the fixture is
        // destroyed.
        engine::setLogSink({});
        RenderFixture::TearDown();
    }
    bool logged(const std::string& text) const
    {
        for (const std::string& line : lines_) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines_;
};

// Pictures are measured on their header and refused above 8192 a side before a pixel is
// decoded; the refusal is logged with the size, and the caller sees a missing picture.
TEST_F(PictureLimitsTest, TheCacheRefusesOversizePicturesByTheirHeader)
{
    struct Case {
        const char* name;
        std::string path;
        bool loaded;
        const char* logLine;
    };
    // Pictures one pixel thick test the side limit without much memory: 8192 is still accepted and
    // 8193 is not. A null log line means the log is not checked for that case.
    const std::vector<Case> cases = {
        {"8192 wide", render_test::writeImage(dir_, "wide.png", 8192, 1, {}), true, nullptr},
        {"8193 wide", render_test::writeImage(dir_, "wider.png", 8193, 1, {}), false, "8193 x 1"},
        {"8193 high", render_test::writeImage(dir_, "higher.png", 1, 8193, {}), false, "1 x 8193"},
        {"claims 24000 x 24000", claimingPng(dir_, "bomb.png", 24000, 24000), false, "24000 x 24000"},
        {"claims 0 x 5", claimingPng(dir_, "empty.png", 0, 5), false, "0 x 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, "refused" from an earlier case could satisfy a later one.
        lines_.clear();
        engine::Texture* texture = TextureCache::getInstance()->addImage(c.path);
        EXPECT_EQ(texture != nullptr, c.loaded);
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine)) << (lines_.empty() ? "nothing logged" : lines_.front());
            EXPECT_TRUE(logged("refused"));
        }
    }
}

// The in-memory decoder the ad kit uses holds pictures to the limits it is given: a side, a
// pixel budget and a byte cap.
TEST_F(PictureLimitsTest, InMemoryPicturesKeepToTheGivenLimits)
{
    // At most 16 a side and 100 pixels; the 0 sets no byte cap, as the first case shows by
    // decoding. The pictures each test one limit: 10 x 10 uses the budget exactly, 11 x 10 has 110
    // pixels but legal sides, and 17 x 1 has few pixels but one side too long.
    const PictureLimits tight{16, 100, 0};
    const std::string ten = readAll(render_test::writeImage(dir_, "ten.png", 10, 10, {}));
    const std::string budget = readAll(render_test::writeImage(dir_, "budget.png", 11, 10, {}));
    const std::string side = readAll(render_test::writeImage(dir_, "side.png", 17, 1, {}));
    struct Case {
        const char* name;
        const std::string* bytes;
        PictureLimits limits;
        bool decoded;
    };
    const Case cases[] = {
        {"within every limit", &ten, tight, true},
        {"over the pixel budget", &budget, tight, false},
        {"over the side", &side, tight, false},
        {"over the byte cap", &ten, PictureLimits{16, 100, ten.size() - 1}, false},
        {"at the byte cap", &ten, PictureLimits{16, 100, ten.size()}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<engine::Texture> texture(TextureCache::decodePicture(*c.bytes, c.limits, c.name));
        EXPECT_EQ(texture != nullptr, c.decoded);
    }
    // The lines are not cleared between the cases above, so this refusal can still be found after
    // the loop.
    EXPECT_TRUE(logged("picture over the pixel budget refused: picture of 11 x 10"));
}

} // namespace
