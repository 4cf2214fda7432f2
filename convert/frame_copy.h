// The frame loops: copy interleaved stereo frames from the input to the
// output, replacing the sample of one channel in every frame with silence
// while the other channel's bytes pass through exactly as read.
#ifndef SIDEHUSH_CONVERT_FRAME_COPY_H
#define SIDEHUSH_CONVERT_FRAME_COPY_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "convert/silence_loops.h"
#include "wav/wav_format.h"

// The frame loops move frames in batches of this many bytes through one
// buffer on the stack, so memory use does not depend on the file size. A
// multiple of 64: a batch holds whole frames of either width and whole
// 64-byte blocks for the silencing. Measured on a 256 MiB 16-bit file on
// tmpfs, as medians of interleaved runs against dd bs=128K: 32 KiB batches
// took 1.39 x dd, 64 KiB 1.16 x, 128 KiB 1.09 x, 256 KiB and 512 KiB
// 1.04 x, 1 MiB 1.08 x. Small batches pay for the system calls; a large one
// falls out of the cache between the read, the silencing and the write.
constexpr std::size_t kFrameBatchBytes = 256 * 1024;

// Whoever watches a copy (a drop target's progress line) and how it is
// told: report after each batch, with the sample bytes copied so far and
// the copy's whole size in bytes; stopped once the copy has stopped,
// every frame copied or not, before anything is said about it. Both null:
// no one watches. The copy knows nothing of what the watcher shows.
struct CopyProgress {
    void (*report)(void* watcher, std::uint64_t done, std::uint64_t total);
    void (*stopped)(void* watcher);
    void* watcher;
};

// Seeks the input to the samples the header reader found (info.dataOffset)
// and copies the whole frames of info's declared size, the channel
// silenced, with the fastest silencing loop this CPU runs. 0 when every
// frame was copied, -1 at the first frame that cannot be read whole or
// written, after every whole frame before it has been written. Prints
// nothing; tells progress of each batch.
int wavDataWrite(std::FILE* in, std::FILE* out, const WavInfo& info, Channel channel,
                 const CopyProgress& progress);

// The batch loop under wavDataWrite: copies the whole frames of info's
// declared size from the stream's position, each sample of the channel made
// silent, through the given silencing loop (convert/silence_loops.h; the
// tests run each one). 0 or -1 as above.
int framesCopy(BatchSilenceFn batchSilence, std::FILE* in, std::FILE* out, const WavInfo& info,
               Channel channel, const CopyProgress& progress);

#endif
