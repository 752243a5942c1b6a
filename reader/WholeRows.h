#pragma once
// Writing rows so that a file never ends in a cut one: each batch goes to the stream's
// descriptor directly, so that the bytes the system took are known, and when a write fails
// (full disk, file size limit, closed pipe) a regular file is shortened back to the end of its
// last whole row, through the same descriptor (never by path: the name may by then be another
// file's).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace talvex::reportlog {

/// Writes all of text to stream's descriptor (stdio's buffer flushed first), going on after
/// interruptions and short writes. Returns the bytes the system took; *errorNumber is 0 when
/// it took them all, else the errno of the write that failed.
size_t WriteThrough(std::FILE* stream, std::string_view text, int* errorNumber);

/// A regular file only: shortens it by bytes, back from the descriptor's position (the end of
/// what was written), and leaves the position there. Pipes, terminals and devices: nothing.
void CutBack(std::FILE* stream, uint64_t bytes);

/// Writes text, whose rows end at the offsets rowEnds (ascending, the last one text's size);
/// on a failure cuts a regular file back to the end of the last whole row. Returns the rows
/// written whole; *errorNumber as WriteThrough.
size_t WriteWholeRows(std::FILE* stream, std::string_view text, const std::vector<size_t>& rowEnds,
                      int* errorNumber);

}  // namespace talvex::reportlog
