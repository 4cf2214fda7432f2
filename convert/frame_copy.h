// The frame loops: copy interleaved stereo frames from the input to the
// output, replacing the sample of one channel in every frame with silence
// while the other channel's bytes pass through exactly as read.
#ifndef SIDEHUSH_CONVERT_FRAME_COPY_H
#define SIDEHUSH_CONVERT_FRAME_COPY_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "convert/silence_loops.h"

// The frame loops move frames in batches of this many bytes through one
// buffer on the stack, so memory use does not depend on the file size. A
// multiple of 64: a batch holds whole frames of either width and whole
// 64-byte blocks for the silencing. Measured on a 256 MiB 16-bit file on
// tmpfs, as medians of interleaved runs against dd bs=128K: 32 KiB batches
// took 1.39 x dd, 64 KiB 1.16 x, 128 KiB 1.09 x, 256 KiB and 512 KiB
// 1.04 x, 1 MiB 1.08 x. Small batches pay for the system calls; a large one
// falls out of the cache between the read, the silencing and the write.
constexpr std::size_t kFrameBatchBytes = 256 * 1024;

// Whole stereo frames in a declared data size: the size taken as an
// unsigned 32-bit number, divided by the frame size.
// A partial frame at the end is not counted.
std::uint32_t wavFrameCount(std::int32_t dataSize, std::uint16_t bytesPerSample);

// Seeks the input to dataOffset and runs the frame loop for the sample
// width (1 byte: 8-bit unsigned samples, silence 0x80; anything else:
// 16-bit signed ones, silence 0). 0 when every frame was copied,
// -1 at the first frame that cannot be read whole or written, after every
// whole frame before it has been written. Prints nothing.
int wavDataWrite(std::FILE* in, std::FILE* out, std::int64_t dataOffset, std::int32_t dataSize,
                 std::uint16_t bytesPerSample, int channel);

// The batch loop of both widths: copies frameCount frames of frameSize
// bytes from the stream's position, each sample number channel made of
// silence bytes, through the given silencing loop (convert/silence_loops.h;
// the frame loops take the fastest the CPU runs, the tests each one). 0 or
// -1 as above.
int framesCopy(BatchSilenceFn batchSilence, std::FILE* in, std::FILE* out,
               std::uint32_t frameCount, std::size_t frameSize, int channel, std::uint8_t silence);

#endif
