#pragma once
// CReader: the reader protocol object. It holds no state; every operation takes the port handle
// (and, for commands, the 16-bit reader address) and returns a plain integer. Nothing throws.
//
// Results: a command returns the total length of the accepted answer frame, 0 on every failure;
// ReadReports the number of reports decoded; ReadWindow the bytes collected, 0 or -1; OpenPort a
// handle or null. Out arguments are written only once an answer has been accepted, unless a
// command says otherwise.
//
// Choices made where the protocol leaves them open, and mends of its faults:
// Frames
// - Length bytes 253..255 (frames of 256..258 bytes) are rejected: FindFrame passes over such a
//   candidate and FeedByte treats such a length byte like one below 4 (back to RX_IDLE).
// - frameCrc16 works by the 256-entry table and three tables derived from it, four bytes a
//   step: the values of the bit-by-bit rule, 0x906E for "123456789".
// Missing arguments
// - ClosePort ignores the window's "no port" value (INVALID_HANDLE_VALUE) as well as null.
//   Given either, SendRequest fails, ReadWindow returns -1 and ReceiveFrame 0, without touching
//   a port; missing buffers or out arguments likewise give the failure result (a required
//   pointer that is null returns 0 without sending), and the field readers read a missing frame
//   as 0.
// - ReadWindow with an interval of 0 paces at 1 ms, with a negative one at 10 ms.
// The report stream
// - ReceiveFrame waits on the port between bytes instead of polling, reads a frame's header in
//   reads of at most seven bytes (a frame is at least seven; byte by byte past the deadline) and
//   the rest of a frame whose length byte it has seen in one call: the same bytes consumed and
//   the same results as reading byte by byte, never a byte past the frame. After a failed read (a
//   port that has gone) it sleeps to the deadline. The deadline is elapsed ticks since the start,
//   so the 32-bit tick counter wrapping does not end the call at once.
// - The port holds the bytes read off the line that are still to be examined (SerialPort's
//   Pending), and ReceiveFrame reads them before the line. Nothing read is dropped before it was
//   examined as a possible start: a rejected frame (bad CRC, another code, too short) is never
//   delivered, and its bytes after its start byte are given back, so the search starts again
//   with the byte after its start, as FindFrame's does over a span (a damaged report whose
//   length byte claims more than it holds, or a stray 7E 55, costs no good report behind it).
// - A frame begun before the deadline is completed while its bytes come at a line's pace: past
//   the deadline each wait for its next byte is at most 5 ms, and no wait runs past the deadline
//   plus the time the bytes the frame lacked at the deadline need at 9600 baud plus 5 ms; bytes
//   already queued are read before the frame is given up at either bound (a process that was
//   not running across the deadline loses nothing). A frame that runs out of time is given back
//   whole for the next call to go on with, unless a valid frame begins inside it, which shows it
//   broken: then it is passed over as a rejected one. Past the deadline a rejected frame, a bad
//   header or a new start ends the call, the bytes not examined left for the next call. A report
//   straddling a poll's deadline is thus not lost. Worst case of one ReceiveFrame, whatever the
//   line does: timeout + 270 ms (254 missing bytes, 265 ms at 9600 baud, and the margin).
// - ReadReports passes over a report shorter than the 42 bytes that carry its fields like a
//   frame of another code (a late RunTest answer is 14 bytes with code 05 in response form), and
//   gives each frame 20 ms but the whole poll no more than 200 ms of deadlines: no frame is
//   looked for once 200 ms have passed. Worst case of one ReadReports: 200 + 270 = 470 ms, and
//   200 ms plus one report's line time (44 ms for 42 bytes at 9600 baud) when reports straddle.
// Commands
// - Nothing a command's read window takes but its answer is lost: the bytes before and after the
//   accepted answer (reports of a running test, late answers) stay pending in the port, in the
//   order they came, for the next ReadReports. The purge before a request takes what is queued
//   into the pending bytes first, then discards the queue as designed (a byte arriving between
//   the two is the only one lost); RunTest's purge discards the pending bytes too, for a test
//   begins or ends there. The command's result, timing and bytes on the wire are unchanged.
//   SendRequest, called by itself, discards everything received, pending bytes included.
// - SelectAntenna with a count whose low byte exceeds 247 sends nothing and returns 0.
// - GetAlarm passes over an answer too short to hold its three data bytes before the CRC;
//   GetF5Status passes over an answer of 11 or 12 bytes, whose position 10 is a CRC byte.
// - A status byte taken at a position computed from the request (tag and card commands) counts
//   wherever it lies in the answer before its CRC, up to T - 3 (the last byte before the CRC).
//   A shorter answer, where it would be a CRC byte, ends the command with 0 as a failed status
//   does, but leaves every output untouched (a failed status still writes CardWriteBlocks'
//   blockCount and CardReadValue's value and valueByte).
// - Output buffers of the tag, device and card commands come with their capacity; an answer
//   whose count claims more than the frame holds or the caller's room is rejected (0), and the
//   outputs are left as the caller put them. Records and blocks an answer claims must lie before
//   its CRC.
// - Inventory stores the distinct UIDs in the first uidCount slots, in answer order; an answer
//   with more distinct UIDs than uidsCapacity / 8 is rejected with both outputs untouched.
// - Counts a frame cannot carry (WriteBlocks above 59 blocks, ReadBlocks above 60,
//   CardWriteBlocks above 14), and ReadBlocks with dataCapacity below 4 x blockCount, return 0
//   without sending anything.
// - ListenCmd55 takes the number of slots; a frame whose address is 0 or beyond the slots is
//   passed over, and a command-0x55 answer with a length byte below 9 copies nothing.
// The POSIX port
// - OpenPort sets raw binary 8N1 and clears IXON/IXOFF/IXANY (XON/XOFF would swallow the bytes
//   0x11 and 0x13 of a binary frame) and sets CLOCAL (the reader's cable need not carry the
//   modem lines); other settings keep what the port held.
// - The port is locked with flock and TIOCEXCL: programs that open it later are kept out, but a
//   program that already holds it open without flock is not detected.
// - The line settings found at open (termios and speed) are put back on close. The baud text is
//   checked before the port is opened, and an open that fails later puts the settings back, so a
//   failed open leaves the line as it was.
// - "COMn" names /dev/ttyS(n-1) on Linux only; elsewhere a name is used as given.
// - A read is reported as failed once the line has hung up or reported an error.

#include <cstdint>

#include "FrameLayout.h"
#include "ReportLayout.h"
#include "SerialPort.h"

/// States of the receive state machine.
enum : uint8_t {
    RX_IDLE = 0x00,
    RX_START = 0x81,
    RX_SYNC = 0x82,
    RX_BODY = 0x84,
    RX_DONE = 0x06,
};

/// The receive state machine's record; the caller owns it and zero-fills it to restart.
struct ReceiveState {
    uint8_t state;
    uint8_t count;
    uint8_t total;
    uint8_t frame[talvex::frame::kBufferSize];
};

class CReader {
  public:
    virtual ~CReader() = default;

    // ---- Serial link ----
    /// Opens portName exclusively at the baud rate atoi(baudText), 8N1, reads returning at once.
    PortHandle OpenPort(const char* portName, const char* baudText) const;
    /// Closes the handle unless it is null (or the "no port" value).
    void ClosePort(PortHandle hPort) const;
    /// Discards the receive queue, then writes the whole frame; true on success.
    bool SendRequest(PortHandle hPort, const uint8_t* frame, int32_t length) const;
    /// The read window: sleeps interval before every read, stops after a quiet cycle once bytes
    /// came, or after total / interval + 1 cycles without any. Bytes, 0, or -1.
    int32_t ReadWindow(PortHandle hPort, uint8_t* buffer, int32_t capacity, int32_t interval,
                       int32_t total) const;

    // ---- Frame codec ----
    /// CRC-16/X-25 (reflected 0x8408, init 0xFFFF, final complement), by table, four bytes a step.
    static uint16_t frameCrc16(const uint8_t* data, int32_t length);
    static uint16_t GetFrameCrc(const uint8_t* frame, int32_t total);
    static uint16_t GetSourceAddress(const uint8_t* frame);
    static uint16_t GetDestAddress(const uint8_t* frame);
    /// Finds the first frame with valid start bytes, fit and CRC; its offset into *offset.
    static bool FindFrame(const uint8_t* span, int32_t length, int32_t* offset);
    /// Advances the receive state machine by one byte.
    static void FeedByte(ReceiveState* state, uint8_t byte);
    /// Builds a request into buffer (kBufferSize bytes, zero-filled here); returns its length.
    static int32_t BuildRequest(uint8_t* buffer, uint16_t address, uint8_t code, uint8_t option,
                                const uint8_t* params, int32_t paramCount);

    // ---- Monitor and control commands ----
    int32_t RunTest(PortHandle hPort, uint16_t address, int32_t start) const;
    int32_t SetAlarm(PortHandle hPort, uint16_t address, int32_t channelSelection, int32_t b20Alarm,
                     int32_t paAlarm) const;
    int32_t GetAlarm(PortHandle hPort, uint16_t address, uint8_t* channelSelection,
                     int32_t* b20Alarm, int32_t* paAlarm) const;
    int32_t SetModDepth(PortHandle hPort, uint16_t address, int32_t depth) const;
    int32_t SetTiming(PortHandle hPort, uint16_t address, uint8_t fwt, int32_t nrt) const;
    int32_t ControlAntenna(PortHandle hPort, uint16_t address, int32_t mode,
                           const uint8_t pattern[6]) const;
    int32_t SelectAntenna(PortHandle hPort, uint16_t address, int32_t count, int32_t index) const;
    int32_t ConfigSystem(PortHandle hPort, uint16_t address, int32_t mode) const;
    int32_t ControlRf(PortHandle hPort, uint16_t address, int32_t action) const;

    // ---- Measurement report stream ----
    /// Assembles one frame of the wanted code with a valid CRC, looking until timeout ms have
    /// passed (a frame begun by then is completed at line pace, see the list above); its length,
    /// or 0. destination must hold at least 255 bytes.
    int32_t ReceiveFrame(PortHandle hPort, uint8_t* destination, uint8_t code,
                         uint32_t timeout) const;
    /// Decodes up to ten queued reports of 42 bytes or more, 20 ms for each and at most 200 ms of
    /// deadlines in all; each array needs room for 10 entries.
    int32_t ReadReports(PortHandle hPort, SnrRecord* records, int16_t* channel, int16_t* b20Temp,
                        int16_t* paTemp) const;

    // ---- Tag commands (UIDs are held in the reverse of their wire order) ----
    // Capacities count bytes. The first answer with marker and code decides; one that fails its
    // check ends the command with 0. Status positions and counts: see the list above.
    /// Distinct UIDs packed from slot 0 in answer order; an answer with more distinct UIDs than
    /// uidsCapacity / 8 is rejected with both outputs untouched.
    int32_t Inventory(PortHandle hPort, uint16_t address, uint8_t* uidCount, uint8_t* uids,
                      int32_t uidsCapacity) const;
    /// Above 60 blocks, or with dataCapacity below 4 x blockCount, returns 0 without sending.
    int32_t ReadBlocks(PortHandle hPort, uint16_t address, uint8_t firstBlock, uint8_t blockCount,
                       uint8_t* data, int32_t dataCapacity, const uint8_t uid[8]) const;
    /// data supplies 4 x blockCount bytes; above 59 blocks returns 0 without sending.
    int32_t WriteBlocks(PortHandle hPort, uint16_t address, uint8_t firstBlock, uint8_t blockCount,
                        const uint8_t* data, const uint8_t uid[8]) const;
    int32_t TagCmd24(PortHandle hPort, uint16_t address, uint8_t value, const uint8_t uid[8]) const;
    int32_t TagCmd25(PortHandle hPort, uint16_t address, const uint8_t uid[8]) const;
    int32_t TagCmd26(PortHandle hPort, uint16_t address, uint8_t value, const uint8_t uid[8]) const;
    int32_t TagCmd27(PortHandle hPort, uint16_t address, const uint8_t uid[8]) const;
    int32_t TagCmd2C(PortHandle hPort, uint16_t address, uint8_t value, const uint8_t uid[8]) const;

    // ---- Device and extended commands ----
    // The out byte of the two 0xF5 forms holds 1 from before the request is sent.
    int32_t ProbeF5(PortHandle hPort, uint16_t address, uint8_t* noAnswer) const;
    int32_t GetF5Status(PortHandle hPort, uint16_t address, uint8_t* status) const;
    int32_t ConfigSystem12(PortHandle hPort, uint16_t address) const;
    int32_t ConfigSystem02(PortHandle hPort, uint16_t address) const;
    /// The 696-byte request carries 0x00 as its length byte (693 does not fit in 8 bits).
    int32_t SendDataBlock(PortHandle hPort, uint16_t address, uint8_t p1, uint8_t p2, uint8_t p3,
                          uint8_t p4, uint8_t p5, const uint8_t data[680]) const;
    /// Receive-only: slot k-1 takes the data of reader k's last command-0x55 answer; returns its
    /// address. Addresses 0 and above slotCount are passed over; an answer with length byte 8
    /// has no data and is passed over too.
    int32_t ListenCmd55(PortHandle hPort, uint8_t (*slots)[talvex::frame::kBufferSize],
                        int32_t slotCount) const;

    // ---- Card commands ----
    // As the tag commands: capacities in bytes, the first answer with marker and code decides.
    // Records and blocks an answer claims must lie before its CRC and fit the caller's room,
    // else 0 with the outputs untouched.
    int32_t ListCards(PortHandle hPort, uint16_t address, uint8_t* cardCount, uint8_t* cardIds,
                      int32_t cardIdsCapacity) const;
    int32_t CardReadBlocks(PortHandle hPort, uint16_t address, uint8_t firstBlock,
                           uint8_t* blockCount, uint8_t* data, int32_t dataCapacity,
                           const uint8_t cardId[4], uint8_t keyType, const uint8_t key[6]) const;
    /// Above 14 blocks returns 0 without sending. blockCount takes the answer's count even when
    /// its status fails.
    int32_t CardWriteBlocks(PortHandle hPort, uint16_t address, uint8_t firstBlock,
                            uint8_t* blockCount, const uint8_t* data, const uint8_t cardId[4],
                            uint8_t keyType, const uint8_t key[6]) const;
    /// value and valueByte are written even when the answer's status fails.
    int32_t CardReadValue(PortHandle hPort, uint16_t address, uint8_t block, uint8_t* valueByte,
                          int32_t* value, const uint8_t cardId[4], uint8_t keyType,
                          const uint8_t key[6]) const;
    int32_t CardWriteValue(PortHandle hPort, uint16_t address, uint8_t block, uint8_t valueByte,
                           int32_t value, const uint8_t cardId[4], uint8_t keyType,
                           const uint8_t key[6]) const;
    int32_t CardValueCmd(PortHandle hPort, uint16_t address, uint8_t valueByte, uint8_t block,
                         uint8_t extra, int32_t value, const uint8_t cardId[4], uint8_t keyType,
                         const uint8_t key[6]) const;
};
