// The header reader: checks the RIFF/WAVE header, walks the chunks up to the
// sample data, reports each chunk and the format record on standard output,
// and refuses anything but stereo 8- or 16-bit PCM.
#ifndef SIDEHUSH_WAV_READER_H
#define SIDEHUSH_WAV_READER_H

#include <cstdint>
#include <cstdio>

#include "host/text_out.h"
#include "wav/wav_format.h"
#include "wav/wav_layout.h"

// Messages go to text.out and text.err, each in the form its reader wants.

// Reads the format record at the stream's position (a "fmt " payload of
// chunkSize bytes), prints its six report lines and checks it. 0 when it is
// stereo 8- or 16-bit PCM, in either form; -1 otherwise, and -1 without a
// word when the record cannot be read whole: the file ends inside its first
// 16 bytes, or a read fails (the caller, which knows the file's name, tells
// the two apart with ferror and reports the read error).
int wavFmtCheck(const TextStreams& text, std::FILE* in, std::uint32_t chunkSize, WavFmt* fmt);

// Opens, reports, checks and closes the input. On success *info holds what
// it found, and the identity of the file it read. Every failure is reported here, a read error as one (not
// as a file cut short), but for a format record cut short by the end of the
// file, which fails without a word.
int wavHeaderRead(const TextStreams& text, const char* inputPath, WavInfo* info);

#endif
