// One conversion from start to end, as every entry runs it (sidehush.exe and
// sidehush on the command line, each drop target for each dropped file): the
// channel announced, the input's header read and reported, the output
// written, the closing line.
#ifndef SIDEHUSH_CONVERT_CONVERSION_RUN_H
#define SIDEHUSH_CONVERT_CONVERSION_RUN_H

#include "convert/wav_convert.h"
#include "host/text_out.h"

// Silences the channel of inputPath into outputPath, opened and closed as
// mode says (host/file_io.h). failed after the stage that met the failure
// has reported it (but for a format record cut short, which fails without a
// word); outputNameTaken, unreported, when a new output's name stands for a
// file (OutputMode::newWhenComplete).
ConversionResult wavConversionRun(const TextStreams& text, const char* inputPath,
                                  const char* outputPath, OutputMode mode, Channel channel);

#endif
