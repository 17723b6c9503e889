#pragma once
// The fuzz targets' input functions. Under libFuzzer each target program calls one of them
// from LLVMFuzzerTestOneInput; the replay test of the normal build calls them on every
// saved regression input.
#include <cstddef>
#include <cstdint>

namespace fuzz {

int archiveInput(const uint8_t* data, size_t size);  // container and script walk
int unpackInput(const uint8_t* data, size_t size);   // lzDecode, rleDecode, unpackEntry
int imageInput(const uint8_t* data, size_t size);    // loadImageItem and the fixup stream
int pictureInput(const uint8_t* data, size_t size);  // picture load, conversion and show
int runInput(const uint8_t* data, size_t size);      // a whole headless run with its parts

}  // namespace fuzz

// Defines the libFuzzer entry of a target program; compiled away in the replay test.
#ifdef KORVANEL_FUZZ_TARGET
#define KORVANEL_FUZZ_ENTRY(fn) \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fn(data, size); }
#else
#define KORVANEL_FUZZ_ENTRY(fn)
#endif
