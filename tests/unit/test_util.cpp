#include "test_util.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <dirent.h>
#include <ftw.h>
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

constexpr char kTempDirPrefix[] = "sidehush-unit-";

// Removes the directories that test processes now gone left in /tmp (each
// is named after its process: sidehush-unit-PID-XXXXXX).
void deadProcessDirsRemove()
{
    DIR* tmp = opendir("/tmp");
    if (tmp == nullptr)
        return;
    const std::size_t prefixLength = sizeof kTempDirPrefix - 1;
    while (const dirent* entry = readdir(tmp)) {
        if (std::strncmp(entry->d_name, kTempDirPrefix, prefixLength) != 0)
            continue;
        const long pid = std::atol(entry->d_name + prefixLength);
        if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = std::string("/tmp/") + entry->d_name;
        nftw(path.c_str(), entryRemove, 16, FTW_DEPTH | FTW_PHYS);
    }
    closedir(tmp);
}

void fileSizeLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > static_cast<rlim_t>(kTestFileLimit))
        limit.rlim_cur = static_cast<rlim_t>(kTestFileLimit);
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

std::string tempPath(const std::string& name)
{
    if (gTempDir.empty()) {
        deadProcessDirsRemove();
        fileSizeLimit();
        std::string pattern =
            std::string("/tmp/") + kTempDirPrefix + std::to_string(getpid()) + "-XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        if (made == nullptr)
            std::abort();
        gTempDir = made;
        std::atexit(tempDirRemove);
    }
    static int serial = 0;
    return gTempDir + "/" + std::to_string(++serial) + "-" + name;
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

StreamCapture streamCaptureStart(std::FILE* stream)
{
    std::fflush(stream);
    StreamCapture capture = {stream, dup(fileno(stream)), std::tmpfile()};
    if (capture.saved < 0 || capture.file == nullptr ||
        dup2(fileno(capture.file), fileno(stream)) < 0)
        std::abort();
    return capture;
}

std::string streamCaptureEnd(StreamCapture* capture)
{
    std::fflush(capture->stream);
    dup2(capture->saved, fileno(capture->stream));
    close(capture->saved);
    std::string text;
    std::rewind(capture->file);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, capture->file)) > 0)
        text.append(buffer, got);
    std::fclose(capture->file);
    return text;
}
