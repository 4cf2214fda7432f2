#include "convert/conversion_run.h"

#include "convert/wav_convert.h"
#include "text/messages.h"
#include "wav/wav_reader.h"

int wavConversionRun(const TextStreams& text, const char* inputPath, const char* outputPath,
                     int channel)
{
    if (channel == kChannelRight)
        messagePrint(text.out, MSG_SILENCE_RIGHT);
    else
        messagePrint(text.out, MSG_SILENCE_LEFT);
    WavInfo info = {};
    if (wavHeaderRead(text, inputPath, &info) != 0)
        return -1;
    if (wavConvert(text, inputPath, outputPath, info, channel) != 0)
        return -1;
    messagePrint(text.out, MSG_CONVERTED, messageName(text.out, inputPath),
                 messageName(text.out, outputPath));
    return 0;
}
