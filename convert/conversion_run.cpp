#include "convert/conversion_run.h"

#include "convert/wav_convert.h"
#include "text/messages.h"
#include "wav/wav_reader.h"

ConversionResult wavConversionRun(const TextStreams& text, const char* inputPath,
                                  const char* outputPath, OutputMode mode, Channel channel)
{
    if (channel == Channel::right)
        messagePrint(text.out, MSG_SILENCE_RIGHT);
    else
        messagePrint(text.out, MSG_SILENCE_LEFT);
    WavInfo info = {};
    if (wavHeaderRead(text, inputPath, &info) != 0)
        return ConversionResult::failed;
    const ConversionResult result = wavConvert(text, inputPath, outputPath, mode, info, channel);
    if (result != ConversionResult::converted)
        return result;
    messagePrint(text.out, MSG_CONVERTED, messageName(text.out, inputPath),
                 messageName(text.out, outputPath));
    return ConversionResult::converted;
}
