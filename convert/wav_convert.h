// The conversion pass: creates the output, writes a fresh canonical header
// and copies the sample data with one channel silenced.
#ifndef SIDEHUSH_CONVERT_WAV_CONVERT_H
#define SIDEHUSH_CONVERT_WAV_CONVERT_H

#include <cstdint>
#include <cstdio>

#include "host/file_io.h"
#include "host/text_out.h"
#include "wav/wav_reader.h"

// Writes in one piece the canonical 44-byte header of the output made from
// the input the header reader found as info (its fields as
// wavCanonicalHeader gives them); returns the stream's position afterwards
// (44 when all went well).
std::int64_t wavHeaderWrite(std::FILE* out, const WavInfo& info);

// What a conversion came to. outputNameTaken (OutputMode::newWhenComplete,
// on Windows, only) is no failure and is not reported: the output's name stands for a
// file, left as it is, and nothing was written.
enum class ConversionResult { converted, outputNameTaken, failed };

// Converts inputPath, whose header the reader found as info, into
// outputPath, opened and closed as mode says, the channel silenced. failed
// after reporting the failure on text.err.
ConversionResult wavConvert(const TextStreams& text, const char* inputPath,
                            const char* outputPath, OutputMode mode, const WavInfo& info,
                            Channel channel);

#endif
