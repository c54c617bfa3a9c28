/*
 * Sends every log message to one replaceable sink, which is kept with its mutex in a slot built on
 * first use; the default sink prints each message as one line on standard error. write holds the
 * non-recursive mutex for the whole sink call, so sinks run one at a time, and a sink that called
 * write again would try to take the same mutex. writef formats into a string first. LineStream
 * turns stream output into one write for each line.
 */
#include "platform/log/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <streambuf>

namespace zel::log {

namespace {

void toStandardError(Category, Level, std::string_view message) {
    std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
}

struct SinkSlot {
    std::mutex mutex;
    Sink sink = toStandardError;
};

SinkSlot &slot() {
    static SinkSlot s;
    return s;
}

}  // namespace

const char *categoryName(Category category) {
    switch (category) {
    case Category::Devices: return "devices";
    case Category::Files: return "files";
    case Category::Ini: return "ini";
    case Category::Text: return "text";
    case Category::Ui: return "ui";
    case Category::Video: return "video";
    case Category::Camlib: return "camlib";
    case Category::Capture: return "capture";
    }
    return "?";
}

Sink setSink(Sink sink) {
    std::lock_guard lock(slot().mutex);
    Sink previous = std::move(slot().sink);
    // An empty sink brings back the default, so the slot never holds an empty function; the old
    // sink is returned so a caller can restore it.
    slot().sink = sink ? std::move(sink) : Sink(toStandardError);
    return previous;
}

void write(Category category, Level level, std::string_view message) {
    std::lock_guard lock(slot().mutex);  // one message at a time, lines never interleave
    slot().sink(category, level, message);
}

void writef(Category category, Level level, const char *format, ...) {
    va_list args, copy;
    va_start(args, format);
    va_copy(copy, args);
    // The first vsnprintf call, with no buffer, only measures, and it uses a copy because it
    // consumes its argument list. A formatting error logs an empty message.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    write(category, level, text);
}

class LineStream::Buffer : public std::streambuf {
public:
    Buffer(Category category, Level level) : category_(category), level_(level) {}
    // A final line without a newline is still written when the stream is destroyed.
    ~Buffer() override {
        if (!line_.empty()) log::write(category_, level_, line_);
    }

protected:
    // The buffer has no put area, so every character arrives here. A newline writes the collected
    // line without the newline, and end-of-file does nothing.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (traits_type::to_char_type(c) == '\n') {
            log::write(category_, level_, line_);
            line_.clear();
        } else {
            line_ += traits_type::to_char_type(c);
        }
        return c;
    }

private:
    Category category_;
    Level level_;
    std::string line_;
};

LineStream::LineStream(Category category, Level level)
    : std::ostream(nullptr), buffer_(std::make_unique<Buffer>(category, level)) {
    // The ostream base is built before the buffer_ member, so it starts with no buffer and is
    // pointed at buffer_ once buffer_ exists.
    rdbuf(buffer_.get());
}

LineStream::~LineStream() = default;

}  // namespace zel::log
