// SPDX-License-Identifier: Apache-2.0
#include "PngStrips.h"

#include "DeflateLiterals.h"
#include "Translate.h"
#include "UsableCores.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <system_error>
#include <thread>

namespace ravik {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kChannels = 3;
// A strip of noise takes zlib about 0.1 ms for each 10 kB; a thread of a fresh process costs
// a few tenths of a millisecond more (its start, its memory touched for the first time). Below
// this many bytes a strip of its own does not pay: a 640 x 480 screen is written in 7 strips,
// faster in a fresh process than in 9 or 4.
constexpr std::size_t kBytesAStripPays = 128 * 1024;
// Each strip is one IDAT chunk, whose length must stay below 2^31 even when nothing compresses.
constexpr std::size_t kLargestStripBytes = std::size_t(1) << 29;
// Rows are handed to zlib this many bytes at a time.
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr int kWindowBits = 15;  // 32 KiB, as the zlib header below says
constexpr int kMemoryLevel = 8;  // zlib's default
// Runs of equal bytes need none of the hash table that memory level sizes, which zlib clears
// at the start and moves along with the window all the same: one level lower halves that work
// and the memory touched, and a screen of noise comes out only 0.3 % larger.
constexpr int kRunsMemoryLevel = 7;

enum RowFilter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// Cores taken by the picture writers of this process, their callers' own threads among them,
// so that pictures written at once (a directory's pairs) share the machine instead of each
// taking all of it.
std::atomic<unsigned> coresTaken{0};

class CoreLease {
public:
    // The caller's own thread always, and up to `wanted` - 1 more cores while they are free.
    explicit CoreLease(unsigned wanted)
    {
        const auto cores = static_cast<unsigned>(UsableCores());
        unsigned taken = coresTaken.load();
        do {
            const unsigned free = cores > taken ? cores - taken : 0;
            granted_ = std::clamp(free, 1u, std::max(1u, wanted));
        } while (!coresTaken.compare_exchange_weak(taken, taken + granted_));
    }
    ~CoreLease() { coresTaken -= granted_; }
    CoreLease(const CoreLease&) = delete;
    CoreLease& operator=(const CoreLease&) = delete;

    unsigned Cores() const { return granted_; }

private:
    unsigned granted_ = 1;
};

int ZlibStrategyNumber(ZlibStrategy strategy)
{
    switch (strategy) {
    case ZlibStrategy::Filtered: return Z_FILTERED;
    case ZlibStrategy::RunsOnly: return Z_RLE;
    case ZlibStrategy::Default: break;
    }
    return Z_DEFAULT_STRATEGY;
}

// A raw deflate stream (no header, no trailer: the file's one zlib stream gets those once).
class Deflater {
public:
    Deflater(int level, int strategy)
        : ready_(deflateInit2(&stream_, level, Z_DEFLATED, -kWindowBits,
                              strategy == Z_RLE ? kRunsMemoryLevel : kMemoryLevel,
                              strategy) == Z_OK)
    {
    }
    ~Deflater()
    {
        if (ready_)
            deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool Ready() const { return ready_; }
    z_stream& Stream() { return stream_; }

private:
    z_stream stream_{};
    bool ready_;
};

// Bytes whose pages are touched only as they are written, so room for the worst case (noise
// that does not compress) costs nothing on a screen that compresses to a few kilobytes.
class ByteBuffer {
public:
    void Reserve(std::size_t capacity)
    {
        if (capacity <= capacity_)
            return;
        std::unique_ptr<std::uint8_t[]> larger(new std::uint8_t[capacity]);
        if (size_ > 0)
            std::memcpy(larger.get(), bytes_.get(), size_);
        bytes_ = std::move(larger);
        capacity_ = capacity;
    }
    void Append(std::span<const std::uint8_t> bytes)
    {
        Reserve(size_ + bytes.size());
        std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    std::uint8_t* End() { return bytes_.get() + size_; }
    std::size_t Room() const { return capacity_ - size_; }
    void Grow(std::size_t written) { size_ += written; }
    std::span<const std::uint8_t> Bytes() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Compresses `input` onto the end of `output`, making room as needed; with Z_SYNC_FLUSH the
// output ends on a byte boundary, with Z_FINISH the stream ends.
bool DeflateInto(z_stream& stream, std::span<const std::uint8_t> input, int flush,
                 ByteBuffer& output)
{
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    for (;;) {
        if (output.Room() < 64)
            output.Reserve(2 * (output.Bytes().size() + 4096));
        const std::size_t room = std::min<std::size_t>(output.Room(), 1u << 30);
        stream.next_out = output.End();
        stream.avail_out = static_cast<uInt>(room);
        const int result = deflate(&stream, flush);
        output.Grow(room - stream.avail_out);
        if (result == Z_STREAM_ERROR)
            return false;
        const bool done = flush == Z_FINISH ? result == Z_STREAM_END
                                            : stream.avail_in == 0 && stream.avail_out != 0;
        if (done)
            return true;
    }
}

using PixelBytes =
    std::array<std::uint8_t, 4>;  // red, green, blue as the file holds them, and one spare

// Each device word's bytes in the file, looked up rather than worked out pixel by pixel.
const std::array<PixelBytes, 0x8000>& WordBytes()
{
    static const auto table = [] {
        std::array<PixelBytes, 0x8000> bytes{};
        for (std::uint32_t word = 0; word < bytes.size(); ++word) {
            const Colour c = DeviceToColor(static_cast<std::uint16_t>(word));
            bytes[word] = {static_cast<std::uint8_t>(c & 0xFF),
                           static_cast<std::uint8_t>((c >> 8) & 0xFF),
                           static_cast<std::uint8_t>((c >> 16) & 0xFF), 0};
        }
        return bytes;
    }();
    return table;
}

// One row of the picture as the file holds it, into `bytes`, which has one byte to spare at the
// end: each pixel is stored as four bytes, the fourth overwritten by the next pixel.
void RowAsBytes(std::span<const std::uint16_t> words, std::uint8_t* bytes)
{
    const std::array<PixelBytes, 0x8000>& table = WordBytes();
    for (const std::uint16_t word : words) {
        std::memcpy(bytes, table[word & 0x7FFFu].data(), 4);
        bytes += kChannels;
    }
}

struct RowChoice {
    RowFilter filter = kNone;
    bool repeatsAbove = false;  // every pixel as in the row above
};

// The filter for a row of `words` under the row `above` (none for the first row), judged on
// whole pixels: the row above taken away where most pixels repeat it, the one to the left where
// most repeat that, else the row as it is.
RowChoice ChooseFilter(PngRowFilters filters, std::span<const std::uint16_t> words,
                       const std::uint16_t* above)
{
    const std::size_t width = words.size();
    std::size_t sameAbove = 0;
    if (above)
        for (std::size_t x = 0; x < width; ++x)
            sameAbove += words[x] == above[x];
    const bool repeats = above && sameAbove == width;
    if (filters == PngRowFilters::Up)
        return {kUp, repeats};
    std::size_t sameLeft = 0;
    for (std::size_t x = 1; x < width; ++x)
        sameLeft += words[x] == words[x - 1];
    if (2 * std::max(sameAbove, sameLeft) < width)
        return {kNone, false};
    return {sameAbove >= sameLeft ? kUp : kSub, repeats};
}

std::uint8_t Paeth(int left, int above, int aboveLeft)
{
    const int guess = left + above - aboveLeft;
    const int toLeft = std::abs(guess - left);
    const int toAbove = std::abs(guess - above);
    const int toAboveLeft = std::abs(guess - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(toAbove <= toAboveLeft ? above : aboveLeft);
}

// The row filtered into `out` (length bytes).
void FilterRow(RowFilter filter, const std::uint8_t* row, const std::uint8_t* above,
               std::size_t length, std::uint8_t* out)
{
    const std::size_t first = std::min<std::size_t>(kChannels, length);  // no pixel to the left
    switch (filter) {
    case kNone: std::memcpy(out, row, length); break;
    case kSub:
        std::memcpy(out, row, first);
        for (std::size_t i = kChannels; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - row[i - kChannels]);
        break;
    case kUp:
        for (std::size_t i = 0; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
        break;
    case kAverage:
        for (std::size_t i = 0; i < first; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - (above[i] >> 1));
        for (std::size_t i = kChannels; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - ((row[i - kChannels] + above[i]) >> 1));
        break;
    case kPaeth:
        for (std::size_t i = 0; i < first; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
        for (std::size_t i = kChannels; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(
                row[i] - Paeth(row[i - kChannels], above[i], above[i - kChannels]));
        break;
    }
}

// The bytes taken as signed numbers, their sizes added up: how far a filtered row is from zeros.
std::size_t DistanceFromZeros(const std::uint8_t* bytes, std::size_t length)
{
    std::size_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
    return sum;
}

// libpng's own choice for pictures that are kept: each of the five filters tried, the one whose
// bytes are nearest zeros kept (the earlier on a tie), into `out`.
RowFilter FilterRowNearestZeros(const std::uint8_t* row, const std::uint8_t* above,
                                std::size_t length, std::uint8_t* out, std::uint8_t* trial)
{
    FilterRow(kNone, row, above, length, out);
    RowFilter best = kNone;
    std::size_t bestDistance = DistanceFromZeros(out, length);
    for (const RowFilter filter : {kSub, kUp, kAverage, kPaeth}) {
        FilterRow(filter, row, above, length, trial);
        const std::size_t distance = DistanceFromZeros(trial, length);
        if (distance < bestDistance) {
            best = filter;
            bestDistance = distance;
            std::memcpy(out, trial, length);
        }
    }
    return best;
}

constexpr std::array<char, 4> kIdat = {'I', 'D', 'A', 'T'};

// A horizontal strip of rows and what became of it.
struct Strip {
    int firstRow = 0;
    int endRow = 0;
    ByteBuffer deflated;      // the first strip's begins with the zlib header
    std::uint32_t adler = 1;  // Adler-32 of its filtered rows
    std::size_t filteredBytes = 0;
    std::uint32_t crc = 0;  // of "IDAT" and `deflated`
    bool done = false;
};

// The zlib header of a stream with a 32 KiB window at `level`, as zlib itself writes it.
std::array<std::uint8_t, 2> ZlibHeader(int level, ZlibStrategy strategy)
{
    const int flevel = strategy == ZlibStrategy::RunsOnly || level < 2 ? 0
                       : level < 6                                     ? 1
                       : level == 6                                    ? 2
                                                                       : 3;
    const unsigned cmf = 0x08 | (kWindowBits - 8) << 4;
    unsigned flg = static_cast<unsigned>(flevel) << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    return {static_cast<std::uint8_t>(cmf), static_cast<std::uint8_t>(flg)};
}

// The rows of a strip filtered, a batch at a time, each row's filter type first.
class StripRows {
public:
    StripRows(const Frame& picture, const Strip& strip, PngRowFilters filters)
        : picture_(picture), filters_(filters), y_(strip.firstRow), end_(strip.endRow),
          rowBytes_(static_cast<std::size_t>(picture.Width()) * kChannels),
          batchRows_(std::max<std::size_t>(1, kBatchBytes / (rowBytes_ + 1))),
          above_(rowBytes_ + 1, 0), row_(rowBytes_ + 1),
          trial_(filters == PngRowFilters::NearestZeros ? rowBytes_ : 0),
          batch_(std::min<std::size_t>(batchRows_, static_cast<std::size_t>(end_ - y_)) *
                 (rowBytes_ + 1))
    {
        if (y_ > 0) {
            aboveWords_ = picture.Row(y_ - 1).data();
            RowAsBytes(picture.Row(y_ - 1), above_.data());
        }
    }

    // The next batch; empty after the strip's last row.
    std::span<const std::uint8_t> Next()
    {
        std::uint8_t* out = batch_.data();
        batchRowsGiven_ = 0;
        batchRowsAsTheyAre_ = 0;
        for (std::size_t n = 0; n < batchRows_ && y_ < end_; ++n, ++y_, out += rowBytes_ + 1) {
            ++batchRowsGiven_;
            const std::span<const std::uint16_t> words = picture_.Row(y_);
            if (filters_ == PngRowFilters::NearestZeros) {
                RowAsBytes(words, row_.data());
                out[0] = FilterRowNearestZeros(row_.data(), above_.data(), rowBytes_, out + 1,
                                               trial_.data());
                std::swap(row_, above_);
                continue;
            }
            const RowChoice choice = ChooseFilter(filters_, words, aboveWords_);
            batchRowsAsTheyAre_ += choice.filter == kNone;
            out[0] = choice.filter;
            if (choice.filter == kUp && choice.repeatsAbove) {
                std::memset(out + 1, 0, rowBytes_);  // and the row above's bytes are this row's
            } else {
                RowAsBytes(words, row_.data());
                FilterRow(choice.filter, row_.data(), above_.data(), rowBytes_, out + 1);
                std::swap(row_, above_);
            }
            aboveWords_ = words.data();
        }
        return {batch_.data(), static_cast<std::size_t>(out - batch_.data())};
    }

    // Whether every row of the last batch was left as it is, for runs: noise, in which runs are
    // not to be found.
    bool BatchIsNoise() const
    {
        return filters_ == PngRowFilters::ForRuns && batchRowsGiven_ > 0 &&
               batchRowsAsTheyAre_ == batchRowsGiven_;
    }

private:
    const Frame& picture_;
    PngRowFilters filters_;
    int y_;
    int end_;
    std::size_t rowBytes_;
    std::size_t batchRows_;
    const std::uint16_t* aboveWords_ = nullptr;
    std::vector<std::uint8_t> above_;  // the row above as the file holds it
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> trial_;  // a filter tried
    std::vector<std::uint8_t> batch_;
    std::size_t batchRowsGiven_ = 0;
    std::size_t batchRowsAsTheyAre_ = 0;
};

// A strip of noise for runs-only compression: zlib would look for runs at every byte and find
// none, so the bytes go into blocks of literals, each with a Huffman code of its own, as zlib's
// own would be, only sooner.
void CompressNoiseStrip(StripRows& filtered, std::span<const std::uint8_t> batch, bool last,
                        std::uint32_t& adler, Strip& strip)
{
    LiteralBlocks blocks;
    for (; !batch.empty(); batch = filtered.Next()) {
        adler = libdeflate_adler32(adler, batch.data(), batch.size());
        blocks.Add(batch);
    }
    blocks.Finish(last);
    strip.deflated.Append(blocks.Bytes());
}

bool CompressStrip(const Frame& picture, const PngCompression& compression, bool first, bool last,
                   Strip& strip)
{
    const std::size_t rows = static_cast<std::size_t>(strip.endRow - strip.firstRow);
    strip.filteredBytes = rows * (static_cast<std::size_t>(picture.Width()) * kChannels + 1);
    if (first)
        strip.deflated.Append(ZlibHeader(compression.level, compression.strategy));
    StripRows filtered(picture, strip, compression.filters);
    std::uint32_t adler = 1;  // of no bytes
    std::span<const std::uint8_t> batch = filtered.Next();
    if (compression.strategy == ZlibStrategy::RunsOnly && filtered.BatchIsNoise()) {
        CompressNoiseStrip(filtered, batch, last, adler, strip);
    } else {
        Deflater deflater(compression.level, ZlibStrategyNumber(compression.strategy));
        if (!deflater.Ready())
            return false;
        // Room for the header, the flush's few bytes and the stream's checksum as well.
        strip.deflated.Reserve(deflateBound(&deflater.Stream(), strip.filteredBytes) + 32);
        for (; !batch.empty(); batch = filtered.Next()) {
            adler = libdeflate_adler32(adler, batch.data(), batch.size());
            if (!DeflateInto(deflater.Stream(), batch, Z_NO_FLUSH, strip.deflated))
                return false;
        }
        if (!DeflateInto(deflater.Stream(), {}, last ? Z_FINISH : Z_SYNC_FLUSH, strip.deflated))
            return false;
    }
    strip.adler = adler;
    const std::span<const std::uint8_t> deflated = strip.deflated.Bytes();
    strip.crc = libdeflate_crc32(libdeflate_crc32(0, kIdat.data(), kIdat.size()), deflated.data(),
                                 deflated.size());
    return true;
}

// Every strip compressed, on as many threads as `cores`, each taking the next strip left.
void CompressStrips(const Frame& picture, const PngCompression& compression,
                    std::vector<Strip>& strips, unsigned cores)
{
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < strips.size(); i = next++) {
            try {
                strips[i].done =
                    CompressStrip(picture, compression, i == 0, i + 1 == strips.size(), strips[i]);
            } catch (const std::bad_alloc&) {
                strips[i].done = false;
            }
        }
    };
    std::vector<std::jthread> helpers;  // joined on every way out
    for (unsigned i = 1; i < cores && i < strips.size(); ++i) {
        try {
            // Off this core: a helper queued beside this thread would wait for it to finish the
            // strips the helper was started for.
            helpers.push_back(ThreadBesideThisOne([&work] { work(); }));
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there are do the rest
        }
    }
    work();
}

void AppendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& bytes, std::string_view type,
                 std::span<const std::uint8_t> data)
{
    AppendBigEndian(bytes, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = bytes.size();
    bytes.insert(bytes.end(), type.begin(), type.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    AppendBigEndian(bytes, libdeflate_crc32(0, bytes.data() + start, bytes.size() - start));
}

std::vector<std::uint8_t> HeaderChunk(const Frame& picture)
{
    std::vector<std::uint8_t> data;
    AppendBigEndian(data, static_cast<std::uint32_t>(picture.Width()));
    AppendBigEndian(data, static_cast<std::uint32_t>(picture.Height()));
    const std::uint8_t depthAndTypes[] = {8, 2 /* RGB */, 0, 0, 0 /* no interlacing */};
    data.insert(data.end(), std::begin(depthAndTypes), std::end(depthAndTypes));
    return data;
}

// tEXt holds Latin-1, so UTF-8 beyond ASCII (a device path in Cyrillic) goes into iTXt, which
// holds UTF-8, or a reader would show it as other letters.
void AppendTextChunk(std::vector<std::uint8_t>& bytes, const PngTextChunk& chunk)
{
    const bool ascii = std::all_of(chunk.text.begin(), chunk.text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::vector<std::uint8_t> data(chunk.keyword.begin(), chunk.keyword.end());
    data.push_back(0);
    if (ascii) {
        // A text chunk's text ends at its first NUL, as C strings do.
        const std::string_view text(chunk.text.c_str());
        data.insert(data.end(), text.begin(), text.end());
        AppendChunk(bytes, "tEXt", data);
        return;
    }
    // Not compressed, no language, no translated keyword.
    const std::uint8_t flags[] = {0, 0, 0, 0};
    data.insert(data.end(), std::begin(flags), std::end(flags));
    data.insert(data.end(), chunk.text.begin(), chunk.text.end());
    AppendChunk(bytes, "iTXt", data);
}

std::vector<Strip> PlanStrips(int height, int count)
{
    std::vector<Strip> strips(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        strips[static_cast<std::size_t>(i)].firstRow =
            static_cast<int>(static_cast<std::int64_t>(height) * i / count);
        strips[static_cast<std::size_t>(i)].endRow =
            static_cast<int>(static_cast<std::int64_t>(height) * (i + 1) / count);
    }
    return strips;
}

std::size_t FilteredBytes(int width, int height)
{
    return (static_cast<std::size_t>(width) * kChannels + 1) * static_cast<std::size_t>(height);
}

int StripsForWork(std::size_t bytes, int height, unsigned cores)
{
    const std::size_t paying = std::max<std::size_t>(1, bytes / kBytesAStripPays);
    return static_cast<int>(std::min<std::size_t>(
        {paying, std::max(1u, cores), static_cast<std::size_t>(std::max(1, height))}));
}

// The bytes a picture costs to compress for runs: a row that repeats the row above is filtered
// into a run of zeros, which zlib goes through about four times as fast as a row of its own
// (a flat screen is mostly such rows, so it pays for fewer threads than noise does).
std::size_t BytesToCompressForRuns(const Frame& picture)
{
    const std::size_t rowBytes = static_cast<std::size_t>(picture.Width()) * kChannels + 1;
    std::size_t repeated = 0;
    for (int y = 1; y < picture.Height(); ++y)
        repeated += std::ranges::equal(picture.Row(y), picture.Row(y - 1));
    return FilteredBytes(picture.Width(), picture.Height()) - repeated * rowBytes * 3 / 4;
}

}  // namespace

int StripsThatPay(int width, int height, unsigned cores)
{
    return StripsForWork(FilteredBytes(width, height), height, cores);
}

int StripCount(const Frame& picture, const PngCompression& compression, unsigned cores)
{
    const std::size_t bytes = FilteredBytes(picture.Width(), picture.Height());
    const std::size_t fewest = (bytes + kLargestStripBytes - 1) / kLargestStripBytes;
    const std::size_t work =
        compression.filters == PngRowFilters::ForRuns ? BytesToCompressForRuns(picture) : bytes;
    const int asked = compression.strips > 0 ? compression.strips
                                             : StripsForWork(work, picture.Height(), cores);
    return std::clamp(std::max(asked, static_cast<int>(fewest)), 1, std::max(1, picture.Height()));
}

bool EncodePngInStrips(const Frame& picture, const PngContent& content,
                       const PngCompression& compression, std::vector<std::uint8_t>& bytes,
                       std::string& error)
{
    bytes.clear();
    if (picture.Width() <= 0 || picture.Height() <= 0) {
        error = Fill(Tr("PngFile", "cannot encode PNG: %1"),
                     {Tr("PngFile", "the picture has no pixels")});
        return false;
    }
    std::vector<Strip> strips = PlanStrips(
        picture.Height(), StripCount(picture, compression, static_cast<unsigned>(UsableCores())));
    {
        const CoreLease lease(static_cast<unsigned>(strips.size()));
        CompressStrips(picture, compression, strips, lease.Cores());
    }
    if (!std::all_of(strips.begin(), strips.end(), [](const Strip& s) { return s.done; })) {
        error = Tr("PngFile", "cannot encode PNG: out of memory");
        return false;
    }
    std::uint32_t adler = strips.front().adler;
    for (std::size_t i = 1; i < strips.size(); ++i)
        adler = static_cast<std::uint32_t>(
            adler32_combine(adler, strips[i].adler, static_cast<z_off_t>(strips[i].filteredBytes)));
    Strip& last = strips.back();
    std::array<std::uint8_t, 4> checksum{};
    for (std::size_t i = 0; i < checksum.size(); ++i)
        checksum[i] = static_cast<std::uint8_t>(adler >> (24 - 8 * i));
    last.deflated.Append(checksum);
    last.crc = libdeflate_crc32(last.crc, checksum.data(), checksum.size());

    std::size_t size = kSignature.size() + 1024;
    for (const Strip& strip : strips)
        size += strip.deflated.Bytes().size() + 12;
    bytes.reserve(size);
    bytes.assign(kSignature.begin(), kSignature.end());
    AppendChunk(bytes, "IHDR", HeaderChunk(picture));
    if (content.deviceBits) {
        const std::uint8_t significant[] = {5, 5, 5};
        AppendChunk(bytes, "sBIT", significant);
    }
    for (const PngTextChunk& text : content.texts)
        AppendTextChunk(bytes, text);
    for (const Strip& strip : strips) {
        const std::span<const std::uint8_t> deflated = strip.deflated.Bytes();
        AppendBigEndian(bytes, static_cast<std::uint32_t>(deflated.size()));
        bytes.insert(bytes.end(), kIdat.begin(), kIdat.end());
        bytes.insert(bytes.end(), deflated.begin(), deflated.end());
        AppendBigEndian(bytes, strip.crc);
    }
    AppendChunk(bytes, "IEND", {});
    return true;
}

}  // namespace ravik
