#pragma once
// Small helpers shared by the fuzz targets: a front-to-back reader of the fuzzer's bytes and a
// check that aborts with a message, so that libFuzzer keeps the input as a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace talvex::fuzz {

// For the harnesses' own loops: a check run for every byte or pixel that tells the fuzzer
// nothing about the code under test.
#define TALVEX_FUZZ_NO_COVERAGE __attribute__((no_sanitize("coverage")))

/// Takes bytes from the front of the input; reads past the end yield zeros.
class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    TALVEX_FUZZ_NO_COVERAGE uint8_t U8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    TALVEX_FUZZ_NO_COVERAGE uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    TALVEX_FUZZ_NO_COVERAGE int32_t I32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    TALVEX_FUZZ_NO_COVERAGE void Fill(uint8_t* out, size_t n) {
        for (size_t i = 0; i < n; ++i) out[i] = U8();
    }
    TALVEX_FUZZ_NO_COVERAGE std::vector<uint8_t> Rest() {
        std::vector<uint8_t> rest(m_data + m_pos, m_data + m_size);
        m_pos = m_size;
        return rest;
    }
    size_t Remaining() const { return m_size - m_pos; }

  private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

/// Aborts with the broken invariant named, which libFuzzer reports as a crash.
inline void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace talvex::fuzz
