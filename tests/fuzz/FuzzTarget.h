// SPDX-License-Identifier: Apache-2.0
#pragma once
// The entry points every fuzz target defines. libFuzzer calls them when built with
// -fsanitize=fuzzer; otherwise FuzzReplayMain.cpp feeds them the seed corpus as a plain test.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
