// SHA-256 (FIPS 180-4) of a byte string, fed in pieces of any size. The
// client is linked statically and needs no more than this, so it carries its
// own small implementation rather than a cryptographic library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace client {

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    Sha256();

    void Update(std::string_view bytes);
    // The digest of everything given; the object is spent afterwards.
    Digest Finish();

    // The digest of bytes as 64 lower-case hexadecimal digits.
    static std::string HexDigest(std::string_view bytes);

private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> m_State;
    std::array<uint8_t, 64> m_Block = {};
    size_t m_BlockUsed = 0;
    uint64_t m_TotalBytes = 0;
};

} // namespace client
