// Text and JSON renderings of an operation's outputs.

#include "Outputs.h"

#include <cstdio>

#include "Arguments.h"

namespace talvex::cli {
namespace {

// Picks the rendering by kind, since only the members that belong to that kind are filled. Bytes
// takes front(), which relies on the single entry that Outputs::Bytes pushes, even for an empty
// byte string.
std::string TextValue(const OutputValue& value) {
    switch (value.kind) {
        case OutputValue::Kind::Number:
            return std::to_string(value.number);
        case OutputValue::Kind::Bytes:
            return ToHex(value.bytes.front());
        case OutputValue::Kind::BytesList: {
            std::string text = "[";
            for (size_t i = 0; i < value.bytes.size(); ++i) {
                text += (i == 0 ? "" : " ") + ToHex(value.bytes[i]);
            }
            return text + "]";
        }
        case OutputValue::Kind::BytesByAddress: {
            std::string text = "[";
            for (size_t i = 0; i < value.bytes.size(); ++i) {
                // The loop runs over bytes and indexes addresses alongside, so there must be at
                // least as many addresses as byte strings. An entry reads address, colon, hex; no
                // entries give "[]".
                text += (i == 0 ? "" : " ") + std::to_string(value.addresses[i]) + ":" +
                        ToHex(value.bytes[i]);
            }
            return text + "]";
        }
    }
    return {};
}

// Follows the same kinds as TextValue, but numbers stay bare while hex goes through JsonString,
// because JSON has no literal for bytes.
std::string JsonValue(const OutputValue& value) {
    switch (value.kind) {
        case OutputValue::Kind::Number:
            return std::to_string(value.number);
        case OutputValue::Kind::Bytes:
            return JsonString(ToHex(value.bytes.front()));
        case OutputValue::Kind::BytesList: {
            std::string json = "[";
            for (size_t i = 0; i < value.bytes.size(); ++i) {
                json += (i == 0 ? "" : ",") + JsonString(ToHex(value.bytes[i]));
            }
            return json + "]";
        }
        case OutputValue::Kind::BytesByAddress: {
            std::string json = "{";
            for (size_t i = 0; i < value.bytes.size(); ++i) {
                // JSON object keys must be strings, so the address is quoted here although it is a
                // number.
                json += (i == 0 ? "" : ",") + JsonString(std::to_string(value.addresses[i])) + ":" +
                        JsonString(ToHex(value.bytes[i]));
            }
            return json + "}";
        }
    }
    return "null";
}

}  // namespace

// Kind stays at its default, Number. Like the other adders it appends, so the order of the calls
// is the order in which both renderings show the outputs.
void Outputs::Number(std::string name, int64_t value) {
    OutputValue v;
    v.name = std::move(name);
    v.number = value;
    m_values.push_back(std::move(v));
}

void Outputs::Bytes(std::string name, std::vector<uint8_t> value) {
    OutputValue v;
    v.name = std::move(name);
    v.kind = OutputValue::Kind::Bytes;
    // A single byte string is stored as a list of one, so that all byte kinds share the same
    // member.
    v.bytes.push_back(std::move(value));
    m_values.push_back(std::move(v));
}

void Outputs::BytesList(std::string name, std::vector<std::vector<uint8_t>> values) {
    OutputValue v;
    v.name = std::move(name);
    v.kind = OutputValue::Kind::BytesList;
    v.bytes = std::move(values);
    m_values.push_back(std::move(v));
}

// The two vectors run in parallel: addresses[i] is the key of values[i]. Their lengths are not
// compared here, so the caller has to pass matching ones.
void Outputs::BytesByAddress(std::string name, std::vector<int64_t> addresses,
                             std::vector<std::vector<uint8_t>> values) {
    OutputValue v;
    v.name = std::move(name);
    v.kind = OutputValue::Kind::BytesByAddress;
    v.addresses = std::move(addresses);
    v.bytes = std::move(values);
    m_values.push_back(std::move(v));
}

std::vector<std::vector<uint8_t>> SplitBytes(const uint8_t* bytes, int count, int size) {
    std::vector<std::vector<uint8_t>> list;
    // Each entry is a copy of its own slice: with size 8, entry 0 takes bytes 0 to 7 and entry 1
    // bytes 8 to 15. The caller must provide count * size readable bytes; a count of zero or less
    // gives an empty list.
    for (int i = 0; i < count; ++i) list.emplace_back(bytes + size * i, bytes + size * (i + 1));
    return list;
}

std::string FormatTextLine(const std::string& command, int32_t result, const Outputs& outputs,
                           std::optional<uint8_t> status) {
    // A non-zero status outranks the result: result 17 with status 0x01 reads "refused", not "ok".
    // Without a status the sign of the result alone decides.
    const bool refused = status && *status != 0;
    const char* outcome = refused ? ": refused" : result <= 0 ? ": failed" : ": ok";
    std::string line = command + outcome + ", result " + std::to_string(result);
    // A refusal is itself an answer, so this remark is kept for failures that are not refusals.
    if (result <= 0 && !refused) line += " (no accepted answer)";
    if (status) {
        char text[32];
        std::snprintf(text, sizeof text, ", answer status 0x%02X", static_cast<unsigned>(*status));
        line += text;
    }
    // The first output follows a colon and later ones a comma; with no outputs neither is written,
    // so the line does not end in a dangling separator.
    const char* separator = ": ";
    // Everything collected is shown whatever the result, so the caller decides beforehand whether
    // the outputs of a failed operation belong in the line.
    for (const OutputValue& value : outputs.Values()) {
        line += separator + value.name + " " + TextValue(value);
        separator = ", ";
    }
    return line;
}

// Carries the bare result and status without the words ok, failed or refused, leaving that
// judgement to the consumer. Outputs sit in the same object as the fixed keys, so an output name
// must differ from "command", "result" and "answerStatus".
std::string FormatJsonLine(const std::string& command, int32_t result, const Outputs& outputs,
                           std::optional<uint8_t> status) {
    std::string json =
        "{\"command\":" + JsonString(command) + ",\"result\":" + std::to_string(result);
    if (status) json += ",\"answerStatus\":" + std::to_string(*status);
    for (const OutputValue& value : outputs.Values()) {
        json += "," + JsonString(value.name) + ":" + JsonValue(value);
    }
    return json + "}";
}

// Both wordings name the same suspects in a different order. Silence puts the address first, while
// bytes that formed no answer put the baud rate first and the address last.
std::string NoAnswerHint(const std::string& command, size_t bytesReceived,
                         const LineSettings& line) {
    const std::string address =
        "the reader address (--address, " + std::to_string(line.address) + " here)";
    const std::string baud =
        "the baud rate (--baud, " + line.baud + " here; it must be the reader's)";
    const std::string others =
        "that no other program has " + line.port + " open (on Linux: fuser -v " + line.port + ")";
    const std::string head = "talvexctl: " + command + ": ";
    if (bytesReceived == 0) {
        return head + "nothing came back: check " + address +
               ", that the reader is connected and powered, " + baud + " and " + others;
    }
    return head + std::to_string(bytesReceived) +
           " bytes came back, none of them an answer: check " + baud + ", " + others + " and " +
           address;
}

std::string JsonString(const std::string& text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // characters below. As unsigned values they are copied unchanged, which keeps UTF-8 text
        // intact.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (u < 0x20) {
            json += "\\u00";
            json += kDigits[u >> 4];
            json += kDigits[u & 0x0F];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

}  // namespace talvex::cli
