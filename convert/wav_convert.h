// The conversion pass: creates the output, writes a fresh canonical header
// and copies the sample data with one channel silenced.
#ifndef SIDEHUSH_CONVERT_WAV_CONVERT_H
#define SIDEHUSH_CONVERT_WAV_CONVERT_H

#include <cstdint>
#include <cstdio>

#include "host/file_io.h"
#include "host/text_out.h"
#include "wav/wav_reader.h"

// Builds the 44-byte header for PCM data of the given shape and writes it in
// one piece; returns the stream's position afterwards (44 when all went well).
// The byte rate and block align are computed here, never copied.
std::int64_t wavHeaderWrite(std::FILE* out, std::int32_t dataSize, std::uint16_t channels,
                            std::uint32_t sampleRate, std::uint16_t bitsPerSample);

// What a conversion came to. outputNameTaken (OutputMode::newWhenComplete
// only) is no failure and is not reported: the output's name stands for a
// file, left as it is, and nothing was written.
enum class ConversionResult { converted, outputNameTaken, failed };

// Converts inputPath, whose header the reader found as info, into
// outputPath, opened and closed as mode says, silencing channel 0 (left) or
// 1 (right). failed after reporting the failure on text.err.
ConversionResult wavConvert(const TextStreams& text, const char* inputPath,
                            const char* outputPath, OutputMode mode, const WavInfo& info,
                            int channel);

#endif
