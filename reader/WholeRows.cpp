// Rows written whole or cut back: the part common to every platform.

#include "WholeRows.h"

#include <algorithm>

namespace talvex::reportlog {

size_t WriteWholeRows(std::FILE* stream, std::string_view text, const std::vector<size_t>& rowEnds,
                      int* errorNumber) {
    const size_t taken = WriteThrough(stream, text, errorNumber);
    const auto wholeEnd = std::upper_bound(rowEnds.begin(), rowEnds.end(), taken);
    const size_t whole = static_cast<size_t>(wholeEnd - rowEnds.begin());
    const size_t wholeBytes = whole == 0 ? 0 : rowEnds[whole - 1];
    if (*errorNumber != 0 && taken > wholeBytes) CutBack(stream, taken - wholeBytes);
    return whole;
}

}  // namespace talvex::reportlog
