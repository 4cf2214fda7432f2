// Why a conversion failed, in words a person can act on: the drop targets
// name it beside the failure's own message.
#ifndef SIDEHUSH_HOST_FAILURE_H
#define SIDEHUSH_HOST_FAILURE_H

enum class Failure : unsigned char {
    none,
    notWav,       // not a RIFF/WAVE file, or one without its format or samples
    notStereo,
    sampleSize,   // neither 8 nor 16 bits
    compressed,   // not PCM
    inUse,        // another program holds or changes the file
    notWritable,  // the output's folder cannot be written
    nameTooLong,
    cutShort,     // the file ends before the samples its header declares
    diskFull,
    unreadable,   // a read error, no permission to read
    folderUnreadable,  // a dropped folder that cannot be listed
    other,
};

// What the last failed call on the input, or on the output, meant: read
// from errno and, on Windows, the thread's last error, so called before
// anything else is asked of the system.
Failure inputFailureOfSystem();
Failure outputFailureOfSystem();

#endif
