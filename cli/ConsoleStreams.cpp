// std::cout and std::cerr through ConsoleText's Write where they are consoles.

#include <iostream>
#include <streambuf>
#include <string>

#include "ConsoleText.h"

namespace talvex::console {
namespace {

// What an iostream writes, collected and written through Write at each flush (std::cerr
// flushes after every <<).
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(std::FILE* stream) : m_stream(stream) {}

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        m_pending += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        m_pending.append(text, static_cast<size_t>(count));
        return count;
    }
    int sync() override {
        const bool written = Write(m_stream, m_pending);
        m_pending.clear();
        return written ? 0 : -1;
    }

  private:
    std::FILE* m_stream;
    std::string m_pending;
};

void Route(std::ostream& stream, std::FILE* file) {
    if (!IsConsole(file)) return;
    stream.flush();
    // Never freed: the C++ library flushes std::cout and std::cerr after every static object
    // is gone.
    stream.rdbuf(new ConsoleBuffer(file));
}

}  // namespace

void RouteStandardStreams() {
    Route(std::cout, stdout);
    Route(std::cerr, stderr);
}

}  // namespace talvex::console
