// The conversion pass: creates the output, writes a fresh canonical header
// and copies the sample data with one channel silenced.
#ifndef SIDEHUSH_CONVERT_WAV_CONVERT_H
#define SIDEHUSH_CONVERT_WAV_CONVERT_H

#include <cstdint>
#include <cstdio>

#include "convert/frame_copy.h"
#include "host/failure.h"
#include "host/file_io.h"
#include "host/text_out.h"
#include "wav/wav_reader.h"

// What is asked of one conversion.
struct ConversionRequest {
    const char* inputPath;
    const char* outputPath;
    OutputMode mode;  // how the output is opened and closed (host/file_io.h)
    Channel channel;  // the channel silenced
    // The drop targets': a header never finished (wavHeaderUnfinished) is
    // completed from the file, rather than converting no samples or
    // failing at the file's end.
    bool unfinishedHeaderCompleted;
    CopyProgress progress;  // who watches the copy (nobody: both calls null)
};

// Writes in one piece the canonical 44-byte header of the output made from
// the input the header reader found as info; returns the stream's position
// afterwards: 44 in a file, 0 on a device that keeps none, -1 on a pipe.
std::int64_t wavHeaderWrite(std::FILE* out, const WavInfo& info);

// What a conversion came to: the output's end and, when it failed, why.
struct ConversionEnd {
    OutputEnd output;
    Failure failure;  // none unless output is failed
};

// Converts the request's input, whose header the reader found as info,
// after checking that the file it opens again is that one, unchanged.
// failed after reporting the failure on text.err; nameTaken and busy,
// unreported, as outputFileClose and outputFileOpen give them.
ConversionEnd wavConvert(const TextStreams& text, const ConversionRequest& request,
                         const WavInfo& info);

#endif
