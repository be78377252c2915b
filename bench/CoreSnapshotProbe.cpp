// SPDX-License-Identifier: Apache-2.0
// What `ravik-display snapshot --device PATH FILE.bmp` would cost if the command line loaded no
// Qt library: the same link path (InitConnect at 8,000,000 baud and 300 ms, ReceiveImage,
// close) and the same bitmap bytes (EncodeBitmap24), written the way QSaveFile writes them
// (temporary file, fdatasync, rename), in a program linked with the device and protocol
// layers only. It exists to measure that difference (bench/emulator_bench.py --probe); it is
// not a second client.

#include "BitmapFile.h"
#include "Frame.h"
#include "LinkBackend.h"
#include "Transfers.h"
#include "Uart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool WriteFileDurably(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const std::string temporary = path + ".probe-tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) ==
                             static_cast<ssize_t>(bytes.size()) &&
                         ::fdatasync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return written && closed && std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::string(argv[1]) != "--device") {
        std::fprintf(stderr, "usage: %s --device PATH FILE.bmp\n", argv[0]);
        return 64;
    }
    using namespace ravik;
    TSerialPort port(MakeTtyBackend(argv[2]));
    MessageLines messages;
    if (!InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, FT_STOP_BITS_1,
                     FT_PARITY_NONE, messages))
        return 1;
    Frame surface;
    const bool received = ReceiveImage(port, surface, &messages, nullptr);
    port.Close();
    if (!received)
        return 2;
    const auto bytes =
        EncodeBitmap24(kScreenWidth, kScreenHeight, [&surface](int y, std::span<Colour> row) {
            for (int x = 0; x < kScreenWidth; ++x)
                row[static_cast<std::size_t>(x)] = surface.Pixel(x, y);
        });
    return WriteFileDurably(argv[3], bytes) ? 0 : 3;
}
