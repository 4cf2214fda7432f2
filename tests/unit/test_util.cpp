#include "test_util.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

std::string gTempDir;

int entryRemove(const char* path, const struct stat*, int, struct FTW*)
{
    std::remove(path);
    return 0;
}

// Depth first, so each folder is empty when its turn comes; symbolic links
// are removed, not followed.
void tempDirRemove()
{
    nftw(gTempDir.c_str(), entryRemove, 16, FTW_DEPTH | FTW_PHYS);
}

// The folder the test processes make their folders in.
std::string tempBase()
{
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && base[0] != '\0' ? base : "/tmp";
}

constexpr char kTempDirPrefix[] = "sidehush-unit-";

// ctest kills a test at its time limit, and a killed process runs no atexit
// handler. Each folder is named after its process (sidehush-unit-PID-XXXXXX),
// so the next test process removes those of processes now gone. (A guard
// process forked to outlive the test would do it sooner, but a fork under
// qemu-user can hang the child for good, one a test.)
void deadProcessDirsRemove(const std::string& base)
{
    DIR* dir = opendir(base.c_str());
    if (dir == nullptr)
        return;
    const std::size_t prefixLength = sizeof kTempDirPrefix - 1;
    while (const dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, kTempDirPrefix, prefixLength) != 0)
            continue;
        const long pid = std::atol(entry->d_name + prefixLength);
        if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = base + "/" + entry->d_name;
        nftw(path.c_str(), entryRemove, 16, FTW_DEPTH | FTW_PHYS);
    }
    closedir(dir);
}

// What a killed test leaves stays small: a loop that writes without end (an
// output or a report) stops at this size by SIGXFSZ, long before the time
// limit. No test writes a file near it.
constexpr rlim_t kTestFileLimit = rlim_t{32} << 20;

void fileSizeLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kTestFileLimit)
        limit.rlim_cur = kTestFileLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

std::string tempPath(const std::string& name)
{
    if (gTempDir.empty()) {
        const std::string base = tempBase();
        deadProcessDirsRemove(base);
        fileSizeLimit();
        std::string pattern =
            base + "/" + kTempDirPrefix + std::to_string(getpid()) + "-XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        if (made == nullptr)
            std::abort();
        gTempDir = made;
        std::atexit(tempDirRemove);
    }
    static int serial = 0;
    return gTempDir + "/" + std::to_string(++serial) + "-" + name;
}

namespace {

// One capture per standard stream (indexed by its descriptor, 1 or 2).
struct Capture {
    int saved = -1;  // the stream's own descriptor, put back at the end
    int file = -1;   // what the stream writes goes here
};

Capture gCaptures[3];

Capture& captureOf(std::FILE* stream)
{
    const int fd = fileno(stream);
    if (fd != 1 && fd != 2)
        std::abort();
    return gCaptures[fd];
}

}  // namespace

// The stream writes into a file of the test's folder whose name is removed
// at once: a test killed in the middle leaves nothing of it, and a report
// that never ends stops at the test process's file-size limit. (A pipe
// drained by a thread would need no file, but threads hung the tests under
// qemu-user for i686.)
void captureStart(std::FILE* stream)
{
    Capture& c = captureOf(stream);
    const int fd = fileno(stream);
    std::fflush(stream);
    const std::string path = tempPath("capture");
    c.file = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (c.saved >= 0 || c.file < 0 || unlink(path.c_str()) != 0)
        std::abort();
    c.saved = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (c.saved < 0 || dup2(c.file, fd) < 0)
        std::abort();
}

std::string captureEnd(std::FILE* stream)
{
    Capture& c = captureOf(stream);
    const int fd = fileno(stream);
    std::fflush(stream);
    if (c.saved < 0 || dup2(c.saved, fd) < 0)
        std::abort();
    close(c.saved);
    c.saved = -1;
    std::string text;
    char buffer[65536];
    ssize_t got;
    off_t at = 0;
    while ((got = pread(c.file, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    close(c.file);
    c.file = -1;
    return text;
}

std::string openDescriptors()
{
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return "";
    std::vector<std::pair<int, std::string>> open;
    const int own = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
            continue;
        char target[512];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        target[length < 0 ? 0 : length] = '\0';
        open.emplace_back(std::atoi(entry->d_name), target);
    }
    closedir(dir);
    std::sort(open.begin(), open.end());
    std::string list;
    for (const auto& fd : open)
        list += std::to_string(fd.first) + " -> " + fd.second + "\n";
    return list;
}

void fileWrite(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes fileRead(const std::string& path)
{
    Bytes bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return bytes;
}

void appendLe16(Bytes* b, std::uint16_t v)
{
    b->push_back(static_cast<std::uint8_t>(v));
    b->push_back(static_cast<std::uint8_t>(v >> 8));
}

void appendLe32(Bytes* b, std::uint32_t v)
{
    appendLe16(b, static_cast<std::uint16_t>(v));
    appendLe16(b, static_cast<std::uint16_t>(v >> 16));
}

std::uint16_t readLe16(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

std::uint32_t readLe32(const Bytes& b, std::size_t at)
{
    return readLe16(b, at) | std::uint32_t{readLe16(b, at + 2)} << 16;
}

void appendChunk(Bytes* b, const char id[4], std::uint32_t size, const Bytes& payload)
{
    b->insert(b->end(), id, id + 4);
    appendLe32(b, size);
    b->insert(b->end(), payload.begin(), payload.end());
}

Bytes fmtRecord(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t sampleRate,
                std::uint16_t bitsPerSample)
{
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * (bitsPerSample / 8));
    Bytes f;
    appendLe16(&f, formatTag);
    appendLe16(&f, channels);
    appendLe32(&f, sampleRate);
    appendLe32(&f, sampleRate * blockAlign);
    appendLe16(&f, blockAlign);
    appendLe16(&f, bitsPerSample);
    return f;
}

Bytes canonicalWav(std::uint16_t bitsPerSample, std::uint32_t sampleRate, const Bytes& samples,
                   std::uint32_t declaredDataSize)
{
    Bytes b = {'R', 'I', 'F', 'F'};
    appendLe32(&b, 36 + declaredDataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    appendChunk(&b, "fmt ", 16, fmtRecord(1, 2, sampleRate, bitsPerSample));
    appendChunk(&b, "data", declaredDataSize, samples);
    return b;
}

Bytes canonicalWav(std::uint16_t bitsPerSample, std::uint32_t sampleRate, const Bytes& samples)
{
    return canonicalWav(bitsPerSample, sampleRate, samples,
                        static_cast<std::uint32_t>(samples.size()));
}

std::string formatted(const char* format, long value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string formatted(const char* format, const std::string& name)
{
    char text[512];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

WavInfo wavInfo(std::uint32_t sampleRate, std::uint16_t bitsPerSample, std::int64_t dataOffset,
                std::uint32_t dataSize)
{
    WavInfo info = {};
    info.sampleRate = sampleRate;
    info.bitsPerSample = bitsPerSample;
    info.dataOffset = dataOffset;
    info.dataSize = dataSize;
    return info;
}
