// One conversion from start to end, as every entry runs it (sidehush on the
// command line, each drop target for each dropped file): the channel
// announced, the input's header read and reported, the output written, the
// closing line; all but the failures on text.report.
#ifndef SIDEHUSH_CONVERT_CONVERSION_RUN_H
#define SIDEHUSH_CONVERT_CONVERSION_RUN_H

#include "convert/wav_convert.h"
#include "host/text_out.h"

// failed after the stage that met the failure has reported it (but for a
// format record cut short, which fails without a word); nameTaken and
// busy, unreported, as wavConvert gives them.
// *info is what the header read found, as the conversion used it.
ConversionEnd wavConversionRun(const TextStreams& text, const ConversionRequest& request,
                               WavInfo* info);

#endif
