/*
 * Builds request frames for the simulated reader's tests and takes its answers apart. Frames come
 * from CReader::BuildRequest by way of Request; CardRequest first lays out a parameter block and
 * hands it on, while TagParams returns just the block for the caller to pass to Request. IsAnswer
 * checks a whole frame, whereas StatusOf reads by position without checking anything else.
 */
#include "SimTestSupport.h"

#include <cstddef>

#include "FrameLayout.h"
#include "Reader.h"

namespace talvex::sim::testing {

Bytes Request(uint16_t address, uint8_t code, const Bytes& params, uint8_t option) {
    Bytes buffer(frame::kBufferSize);
    const int32_t n = CReader::BuildRequest(buffer.data(), address, code, option, params.data(),
                                            static_cast<int32_t>(params.size()));
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

Bytes CardRequest(uint16_t address, uint8_t code, const std::array<uint8_t, 4>& cardId,
                  const Bytes& own) {
    // These bytes, the card identifier, six zeros, the key type and the key make 3 + 4 + 6 + 1 + 6
    // = 20 bytes ahead of own.
    Bytes params = {0x00, 0x00, 0x04};
    params.insert(params.end(), cardId.begin(), cardId.end());
    params.resize(params.size() + 6, 0x00);
    params.push_back(0x60);  // key type
    params.insert(params.end(), kKey.begin(), kKey.end());
    params.insert(params.end(), own.begin(), own.end());
    return Request(address, code, params);
}

Bytes TagParams(const std::array<uint8_t, 8>& callerUid, const Bytes& extra) {
    // Reverses the UID: kFirstUid goes out as 78 56 34 12 00 01 04 E0.
    Bytes params(callerUid.rbegin(), callerUid.rend());
    params.insert(params.end(), extra.begin(), extra.end());
    return params;
}

bool IsAnswer(const Bytes& answer, uint16_t source, uint8_t code) {
    int32_t offset = -1;
    // The size test comes first because the later terms index up to byte 8. The length byte leaves
    // out three bytes of the frame, so a 14-byte answer carries 11.
    return answer.size() >= 14 &&
           CReader::FindFrame(answer.data(), static_cast<int32_t>(answer.size()), &offset) &&
           offset == 0 && answer[2] + 3u == answer.size() &&
           CReader::GetSourceAddress(answer.data()) == source &&
           CReader::GetDestAddress(answer.data()) == 0 && answer[7] == 0x1F && answer[8] == code;
}

uint8_t StatusOf(const Bytes& answer) {
    // The last four bytes are the status, one more byte and the two CRC bytes. A shorter answer
    // yields 0xEE instead of reading before its start.
    return answer.size() >= 4 ? answer[answer.size() - 4] : 0xEE;
}

}  // namespace talvex::sim::testing
