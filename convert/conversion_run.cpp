#include "convert/conversion_run.h"

#include "convert/wav_convert.h"
#include "text/messages.h"
#include "wav/wav_reader.h"

OutputEnd wavConversionRun(const TextStreams& text, const ConversionRequest& request,
                           WavInfo* info)
{
    if (request.channel == Channel::right)
        messagePrint(text.out, MSG_SILENCE_RIGHT);
    else
        messagePrint(text.out, MSG_SILENCE_LEFT);
    *info = {};
    if (wavHeaderRead(text, request.inputPath, info) != 0)
        return OutputEnd::failed;
    if (request.unfinishedHeaderCompleted && wavHeaderUnfinished(*info))
        *info = wavUnfinishedHeaderCompleted(*info);
    const OutputEnd end = wavConvert(text, request, *info);
    if (end == OutputEnd::written)
        messagePrint(text.out, MSG_CONVERTED, messageName(text.out, request.inputPath),
                     messageName(text.out, request.outputPath));
    return end;
}
