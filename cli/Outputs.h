#pragma once
// The decoded outputs of one operation and their two renderings: one line of text, or one
// JSON object {"command": ..., "result": ..., "answerStatus": ..., outputs by name}. Byte strings
// appear as hex.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvex::cli {

/// One named output of an operation.
struct OutputValue {
    enum class Kind { Number, Bytes, BytesList, BytesByAddress };
    std::string name;
    Kind kind = Kind::Number;
    int64_t number = 0;
    std::vector<std::vector<uint8_t>> bytes;  // one entry for Bytes, each entry for the lists
    std::vector<int64_t> addresses;           // BytesByAddress: the key of each entry
};

/// The outputs an operation delivered, in the order they are shown.
class Outputs {
  public:
    void Number(std::string name, int64_t value);
    void Bytes(std::string name, std::vector<uint8_t> value);
    void BytesList(std::string name, std::vector<std::vector<uint8_t>> values);
    void BytesByAddress(std::string name, std::vector<int64_t> addresses,
                        std::vector<std::vector<uint8_t>> values);

    const std::vector<OutputValue>& Values() const { return m_values; }

  private:
    std::vector<OutputValue> m_values;
};

/// count byte strings of size bytes each, cut from bytes (UIDs, card identifiers).
std::vector<std::vector<uint8_t>> SplitBytes(const uint8_t* bytes, int count, int size);

/// "get-alarm: ok, result 17, answer status 0x00: channelSelection 2, b20Alarm 80, paAlarm 180";
/// "refused" instead of "ok" or "failed" when the answer's status is not 0x00. Without a status
/// (the answer carries none, or none came) that part is left out.
std::string FormatTextLine(const std::string& command, int32_t result, const Outputs& outputs,
                           std::optional<uint8_t> status = std::nullopt);
/// {"command":"get-alarm","result":17,"answerStatus":0,"channelSelection":2,...}
std::string FormatJsonLine(const std::string& command, int32_t result, const Outputs& outputs,
                           std::optional<uint8_t> status = std::nullopt);

/// Where a command was sent, for the words of a failure.
struct LineSettings {
    std::string port;
    std::string baud;
    uint16_t address = 0;
};

/// What to check when command got no accepted answer, for standard error; worded by whether
/// bytes came back after its last request (bytesReceived): "talvexctl: get-alarm: nothing came
/// back: check the reader address (--address, 1 here), ...".
std::string NoAnswerHint(const std::string& command, size_t bytesReceived,
                         const LineSettings& line);

/// A JSON string literal with the quotes.
std::string JsonString(const std::string& text);

}  // namespace talvex::cli
