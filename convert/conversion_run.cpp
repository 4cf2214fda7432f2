/*
 * Runs one conversion: names the silenced channel on the report stream, reads the input's header
 * into *info, converts, and prints the closing line only when the output was written. A failed
 * header read returns before any output is touched.
 */
#include "convert/conversion_run.h"

#include "convert/wav_convert.h"
#include "text/messages.h"
#include "wav/wav_reader.h"

ConversionEnd wavConversionRun(const TextStreams& text, const ConversionRequest& request,
                               WavInfo* info)
{
    if (request.channel == Channel::right)
        messagePrint(text.report, MSG_SILENCE_RIGHT);
    else
        messagePrint(text.report, MSG_SILENCE_LEFT);
    *info = {};
    const Failure read = wavHeaderRead(text, request.inputPath, info);
    if (read != Failure::none)
        return {OutputEnd::failed, read};
    // Only a request that asks for it, as the drop targets' do, gets an unfinished header
    // completed; the command line's converts the header as read.
    if (request.unfinishedHeaderCompleted && wavHeaderUnfinished(*info))
        *info = wavUnfinishedHeaderCompleted(*info);
    const ConversionEnd end = wavConvert(text, request, *info);
    if (end.output == OutputEnd::written)
        messagePrint(text.report, MSG_CONVERTED, messageName(text.report, request.inputPath),
                     messageName(text.report, request.outputPath));
    return end;
}
