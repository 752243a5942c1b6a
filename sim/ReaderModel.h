#pragma once
// The simulated reader's logic, without any I/O: request bytes in, answer frames out.
//
// It takes bytes as they come off the line (split anywhere, noise between frames), keeps every
// valid request frame, and answers those addressed to it in response form (FrameAssembler.h,
// SimFrames.h); requests to other addresses get no answer. It keeps the state of ReaderState.h
// and, while a test runs, makes the measurement reports that the pty server paces onto the line.
//
// Choices of this reader:
// - A request too short for its parameters, or with an unknown code, is answered with status
//   kStatusBadRequest and changes nothing.
// - Tags and cards are only in the field while RF is on; otherwise Inventory finds none and the
//   commands that address one answer kStatusNoTag.
// - A refused command (Options::failingStatus, unknown tag or card, blocks out of range) gets
//   its answer's fixed prefix zero-filled, so that the status stands where the host looks for
//   it: ReadBlocks 4 x count bytes, CardWriteBlocks the count byte, CardReadValue five bytes;
//   ListCards and CardReadBlocks a count of 0; the others no data.
// - CardValueCmd and the tag commands 0x24..0x27, 0x2C are remembered, not interpreted.
// - Card keys are not checked.

#include <cstdint>
#include <vector>

#include "CommandTable.h"
#include "FrameAssembler.h"
#include "Options.h"
#include "ReaderState.h"
#include "ReportGenerator.h"
#include "SimFrames.h"

namespace talvex::sim {

class ReaderModel {
  public:
    explicit ReaderModel(const Options& options = {});

    /// Takes bytes off the line; returns the answers to the requests they complete, in order.
    std::vector<Bytes> Feed(const uint8_t* data, size_t length);
    std::vector<Bytes> Feed(const Bytes& bytes) { return Feed(bytes.data(), bytes.size()); }
    /// Forgets a partly received request (the host discarded what it was sending).
    void DiscardPartialInput() { m_assembler.Clear(); }

    bool TestRunning() const { return m_state.testRunning; }
    /// The next report of the running test, at nowSeconds (monotonic).
    Bytes NextReport(double nowSeconds);
    /// An unsolicited command-0x55 answer: the tags in the field count and the first one's UID.
    Bytes Cmd55Answer() const;

    const ReaderState& State() const { return m_state; }
    /// Every valid request frame seen, whatever its address, in order.
    const std::vector<Bytes>& ReceivedRequests() const { return m_requests; }
    /// Bytes of a request still incomplete (bounded by FrameAssembler::kMaxPending).
    size_t PendingBytes() const { return m_assembler.PendingBytes(); }

  private:
    struct Answer {
        Bytes data;
        uint8_t status = kStatusOk;
    };
    Answer Execute(const Bytes& request);
    Answer Refused(const Bytes& request, uint8_t status) const;
    Answer MonitorCommand(const Bytes& request, const table::ParsedRequest& r, bool& handled);
    Answer TagCommand(const Bytes& request, const table::ParsedRequest& r, bool& handled);
    Answer CardCommand(const Bytes& request, const table::ParsedRequest& r, bool& handled);
    TagState* FindTag(const uint8_t* wireUid);
    CardState* FindCard(const uint8_t* id);

    Options m_options;
    FrameAssembler m_assembler;
    ReaderState m_state;
    ReportGenerator m_reports;
    std::vector<Bytes> m_requests;
};

}  // namespace talvex::sim
