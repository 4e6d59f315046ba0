// SHA-256: the message schedule and the 64 rounds of FIPS 180-4, section 6.2.
#include "Sha256.h"

#include <algorithm>
#include <cstring>

namespace client {

namespace {

// Computes a SHA-256 digest incrementally. Update cuts its input into 64-byte blocks, holding an
// incomplete one in m_Block, and Compress folds each full block into m_State. Finish feeds the
// padding through Update as well and then reads the digest out of the state, so it must come last
// and only once per object. HexDigest runs the whole sequence on an object of its own.
constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<uint32_t, 8> kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// bits must lie between 1 and 31, since a shift by 32 is undefined. RotateRight(1, 7) is
// 0x02000000.
constexpr uint32_t RotateRight(uint32_t value, int bits) {
    return (value >> bits) | (value << (32 - bits));
}

// Building the word by shifts gives the same value on any host and needs no alignment: 61 62 63 80
// becomes 0x61626380. Widening each byte first keeps a high top byte from overflowing int.
uint32_t BigEndianWord(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

} // namespace

Sha256::Sha256() : m_State(kInitialState) {}

// Reads exactly 64 bytes and leaves m_Block alone, so Update can pass the caller's memory
// directly.
void Sha256::Compress(const uint8_t* block) {
    std::array<uint32_t, 64> schedule;
    for (int i = 0; i < 16; i++)
        schedule[i] = BigEndianWord(block + 4 * i);
    // Each word depends on earlier ones, so they are filled in ascending order; word 16 uses words
    // 0, 1, 9 and 14. Sums wrap modulo 2^32, as the algorithm requires.
    for (int i = 16; i < 64; i++) {
        const uint32_t s0 = RotateRight(schedule[i - 15], 7) ^ RotateRight(schedule[i - 15], 18) ^
                            (schedule[i - 15] >> 3);
        const uint32_t s1 = RotateRight(schedule[i - 2], 17) ^ RotateRight(schedule[i - 2], 19) ^
                            (schedule[i - 2] >> 10);
        schedule[i] = schedule[i - 16] + s0 + schedule[i - 7] + s1;
    }
    uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3];
    uint32_t e = m_State[4], f = m_State[5], g = m_State[6], h = m_State[7];
    for (int i = 0; i < 64; i++) {
        const uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const uint32_t t1 = h + s1 + ((e & f) ^ (~e & g)) + kRoundConstants[i] + schedule[i];
        const uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const uint32_t t2 = s0 + ((a & b) ^ (a & c) ^ (b & c));
        // The registers move from h down to a so that each takes its neighbour's old value; t1 and
        // t2 are computed before any of them changes.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const uint32_t words[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; i++)
        m_State[i] += words[i];
}

void Sha256::Update(std::string_view bytes) {
    m_TotalBytes += bytes.size();
    const auto* next = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        // Input may bypass the buffer only while that is empty, or bytes would be hashed out of
        // order. After 100 bytes, 64 are compressed and 36 held; 30 more fill the block with 28
        // and leave 2.
        if (m_BlockUsed == 0 && left >= m_Block.size()) {
            Compress(next);
            next += m_Block.size();
            left -= m_Block.size();
            continue;
        }
        const size_t taken = std::min(left, m_Block.size() - m_BlockUsed);
        memcpy(m_Block.data() + m_BlockUsed, next, taken);
        m_BlockUsed += taken;
        next += taken;
        left -= taken;
        if (m_BlockUsed == m_Block.size()) {
            Compress(m_Block.data());
            m_BlockUsed = 0;
        }
    }
}

// The padding: a one bit, zeros up to 56 bytes of the last block, then the
// length in bits as a big-endian 64-bit number.
Sha256::Digest Sha256::Finish() {
    // Taken before the padding goes through Update, which adds to m_TotalBytes.
    const uint64_t bits = m_TotalBytes * 8;
    std::array<uint8_t, 72> padding = {0x80};
    // Counts the 0x80 byte too. With 55 bytes held it is 1 and the length fits this block; with 56
    // it is 64, and the length ends a second block, filling all 72 bytes of padding.
    const size_t zeros = (m_BlockUsed < 56 ? 56 : 120) - m_BlockUsed;
    for (int i = 0; i < 8; i++)
        padding[zeros + i] = uint8_t(bits >> (56 - 8 * i));
    Update({reinterpret_cast<const char*>(padding.data()), zeros + 8});
    Digest digest;
    // The highest byte of each word comes first: 0x6a09e667 gives 6a 09 e6 67.
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 4; j++)
            digest[4 * i + j] = uint8_t(m_State[i] >> (24 - 8 * j));
    return digest;
}

std::string Sha256::HexDigest(std::string_view bytes) {
    Sha256 hash;
    hash.Update(bytes);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t byte : hash.Finish()) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

} // namespace client
