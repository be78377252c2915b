// SPDX-License-Identifier: Apache-2.0
// What `ravik-display snapshot --device PATH FILE.bmp` would cost if the command line loaded no
// Qt library: the same link path (InitConnect at 8,000,000 baud and 300 ms, ReceiveImage,
// close) and the same bitmap bytes (EncodeBitmap24), written by the same writer as a captured
// picture (WriteWholeFile, CrashSafety::Consistent), in a program linked with the device,
// protocol and picture-core layers only. It exists to measure that difference
// (bench/emulator_bench.py --probe); it is not a second client.

#include "BitmapFile.h"
#include "FileWriter.h"
#include "Frame.h"
#include "LinkBackend.h"
#include "Transfers.h"
#include "Uart.h"

#include <cstdio>
#include <string>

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
    return WriteWholeFile(argv[3], EncodeBitmap24(surface), CrashSafety::Consistent) ? 0 : 3;
}
