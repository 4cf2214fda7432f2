// The silencing loops: the portable one, and the AVX2 one with the check
// that the CPU runs it.
#include "convert/silence_loops.h"

#include <cstring>

#ifdef SIDEHUSH_AVX2_LOOP
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t kWordSize = kSilenceWordSize;
constexpr std::size_t kBlockSize = kSilenceBlockSize;

}  // namespace

SilencePattern silencePatternMake(std::uint16_t bitsPerSample, Channel channel)
{
    const std::size_t sampleSize = wavSampleBytes(bitsPerSample);
    const std::size_t frameSize = wavStereoFrameSize(bitsPerSample);
    const std::uint8_t silence = wavSilenceByte(bitsPerSample);
    SilencePattern p;
    for (std::size_t i = 0; i < kSilenceWordSize; ++i) {
        const bool silenced = (i % frameSize) / sampleSize == wavChannelIndex(channel);
        p.keep[i] = silenced ? 0x00 : 0xFF;
        p.fill[i] = silenced ? silence : 0x00;
    }
    return p;
}

// Silences the frames in bytes[0, count), count being whole frames. The
// bulk goes in blocks of eight words, a shape that g++ and clang++ turn
// into 16-byte vector instructions even at -O2 (a loop of single words they
// leave scalar there), the block unrolled into one iteration (g++ -O2 would
// keep a loop of four vectors: a third slower); then the few bytes after the
// last whole block, with the same pattern (blocks start at multiples of 8).
void batchSilencePortable(std::uint8_t* bytes, std::size_t count, const SilencePattern& p)
{
    std::uint64_t keep;
    std::uint64_t fill;
    std::memcpy(&keep, p.keep, kWordSize);
    std::memcpy(&fill, p.fill, kWordSize);
    const std::size_t blockBytes = count - count % kBlockSize;
    for (std::size_t block = 0; block < blockBytes; block += kBlockSize) {
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kBlockSize; i += kWordSize) {
            std::uint64_t word;
            std::memcpy(&word, bytes + block + i, kWordSize);
            word = (word & keep) | fill;
            std::memcpy(bytes + block + i, &word, kWordSize);
        }
    }
    for (std::size_t i = blockBytes; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>((bytes[i] & p.keep[i % kWordSize]) |
                                             p.fill[i % kWordSize]);
}

#ifdef SIDEHUSH_AVX2_LOOP
constexpr std::size_t kAvx2Size = 32;
constexpr std::size_t kAvx2Step = 4 * kAvx2Size;  // two cache lines an iteration

static_assert(kAvx2Size % kWordSize == 0, "a vector holds whole words");

// The same silencing, 32 bytes an operation: the bulk in steps of four
// vectors, then what is left after the last whole step (fewer than 128
// bytes, starting at a multiple of 8) with the portable loop. The vector
// patterns repeat the word patterns byte for byte.
__attribute__((target("avx2"))) void batchSilenceAvx2(std::uint8_t* bytes, std::size_t count,
                                                      const SilencePattern& p)
{
    std::uint8_t keepBytes[kAvx2Size];
    std::uint8_t fillBytes[kAvx2Size];
    for (std::size_t i = 0; i < kAvx2Size; ++i) {
        keepBytes[i] = p.keep[i % kWordSize];
        fillBytes[i] = p.fill[i % kWordSize];
    }
    const __m256i keep = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keepBytes));
    const __m256i fill = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fillBytes));
    const std::size_t stepBytes = count - count % kAvx2Step;
    for (std::size_t step = 0; step < stepBytes; step += kAvx2Step) {
        // Unrolled at -O2 too, which otherwise keeps the inner loop.
#pragma GCC unroll 4
        for (std::size_t i = 0; i < kAvx2Step; i += kAvx2Size) {
            __m256i* at = reinterpret_cast<__m256i*>(bytes + step + i);
            const __m256i v = _mm256_loadu_si256(at);
            _mm256_storeu_si256(at, _mm256_or_si256(_mm256_and_si256(v, keep), fill));
        }
    }
    batchSilencePortable(bytes + stepBytes, count - stepBytes, p);
}
#endif

bool cpuHasAvx2()
{
#ifdef SIDEHUSH_AVX2_LOOP
    __builtin_cpu_init();  // harmless when the start-up code has run it already
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// A plain function pointer, not an ifunc or target_clones: those need the
// dynamic loader's help, which mingw-w64 and static musl builds lack.
BatchSilenceFn batchSilenceFastest()
{
#ifdef SIDEHUSH_AVX2_LOOP
    if (cpuHasAvx2())
        return batchSilenceAvx2;
#endif
    return batchSilencePortable;
}
