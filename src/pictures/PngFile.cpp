// SPDX-License-Identifier: Apache-2.0
#include "PngFile.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace ravik {
namespace {

struct WriteState {
    std::vector<std::uint8_t>* bytes;
    std::string* error;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->bytes->insert(state->bytes->end(), data, data + length);
}

void NoFlush(png_structp)
{
}

void OnError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    *state->error = std::string("cannot encode PNG: ") + message;
    png_longjmp(png, 1);
}

// zlib's Z_RLE, which libpng's header does not bring.
constexpr int kZlibRunsOnly = 3;

void OnWarning(png_structp, png_const_charp)
{
}

// The write struct and its info, freed on every way out.
class PngWriter {
public:
    explicit PngWriter(WriteState& state)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr)
    {
    }
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool Created() const { return png_ && info_; }
    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// Everything that may longjmp lives here, with only plain data of its own, so no destructor
// is skipped when libpng reports an error.
bool WriteAll(png_structp png, png_infop info, const Frame& picture, const PngContent& content,
              std::vector<png_text>& texts, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
                 static_cast<png_uint_32>(picture.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (content.quick) {
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, kZlibRunsOnly);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    if (content.deviceBits) {
        png_color_8 bits{};
        bits.red = bits.green = bits.blue = 5;
        png_set_sBIT(png, info, &bits);
    }
    if (!texts.empty())
        png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
    png_write_info(png, info);
    for (int y = 0; y < picture.Height(); ++y) {
        const std::span<const std::uint16_t> words = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const Colour c = DeviceToColor(words[static_cast<std::size_t>(x)]);
            row[3 * x] = static_cast<png_byte>(c & 0xFF);
            row[3 * x + 1] = static_cast<png_byte>((c >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<png_byte>((c >> 16) & 0xFF);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool EncodePng(const Frame& picture, const PngContent& content, std::vector<std::uint8_t>& bytes,
               std::string& error)
{
    bytes.clear();
    WriteState state{&bytes, &error};
    PngWriter writer(state);
    if (!writer.Created()) {
        error = "cannot encode PNG: out of memory";
        return false;
    }
    png_set_write_fn(writer.Png(), &state, AppendBytes, NoFlush);
    std::vector<png_text> texts;
    for (const PngTextChunk& chunk : content.texts) {
        png_text text{};
        // tEXt holds Latin-1, so UTF-8 beyond ASCII (a device path in Cyrillic) goes into
        // iTXt, which holds UTF-8, or a reader would show it as other letters.
        const bool ascii = std::all_of(chunk.text.begin(), chunk.text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        text.compression = ascii ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
        text.key = const_cast<char*>(chunk.keyword.c_str());
        text.text = const_cast<char*>(chunk.text.c_str());
        if (ascii)
            text.text_length = chunk.text.size();
        else
            text.itxt_length = chunk.text.size();
        texts.push_back(text);
    }
    std::vector<png_byte> row(static_cast<std::size_t>(picture.Width()) * 3);
    bytes.reserve(static_cast<std::size_t>(picture.Width()) * picture.Height());
    if (!WriteAll(writer.Png(), writer.Info(), picture, content, texts, row)) {
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace ravik
