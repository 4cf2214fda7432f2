// The header reader: checks the RIFF/WAVE header, walks the chunks up to the
// sample data, reports each chunk and the format record on standard output,
// and refuses anything but stereo 8- or 16-bit PCM.
#ifndef SIDEHUSH_WAV_READER_H
#define SIDEHUSH_WAV_READER_H

#include <cstdint>
#include <cstdio>

#include "host/failure.h"
#include "host/text_out.h"
#include "wav/wav_format.h"
#include "wav/wav_layout.h"

// The report (the title, each chunk, the format record's six lines) goes to
// text.report, a refusal to text.out, a failure of the file or the system
// to text.err.

// Reads the format record at the stream's position (a "fmt " payload of
// chunkSize bytes), prints its six report lines and checks it. none when it
// is stereo 8- or 16-bit PCM, in either form; why not otherwise, and
// without a word when the record cannot be read whole: the file ends
// inside its first 16 bytes (cutShort), or a read fails (unreadable: the
// caller, which knows the file's name, reports it).
Failure wavFmtCheck(const TextStreams& text, std::FILE* in, std::uint32_t chunkSize,
                    WavFmt* fmt);

// Opens, reports, checks and closes the input. none with *info holding
// what it found and the identity of the file it read; otherwise why not,
// every failure reported here (a read error as one, not as a file cut
// short), but for a format record cut short, which fails without a word.
Failure wavHeaderRead(const TextStreams& text, const char* inputPath, WavInfo* info);

#endif
