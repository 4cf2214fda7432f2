#include "test_util.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

std::string tempPath(const std::string& name)
{
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/sidehush-unit-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr)
            std::abort();
        dir = made;
    }
    static int serial = 0;
    return dir + "/" + std::to_string(++serial) + "-" + name;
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
