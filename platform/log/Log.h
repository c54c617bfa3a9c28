#pragma once
// The one place where the libraries report what went wrong beside their return values: each
// message carries a category and a level and goes to a replaceable sink; the default sink
// writes the message as one line to standard error, exactly as given.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "zel/export.h"

namespace zel::log {

enum class Level { Info, Warning, Error };

// Which part of the system speaks.
enum class Category { Devices, Files, Ini, Text, Ui, Video, Camlib, Capture };

ZEL_PLATFORM_API const char *categoryName(Category category);

// Receives each message without its line end; may be called from any thread, one message at
// a time. A sink must not log itself.
using Sink = std::function<void(Category, Level, std::string_view message)>;

// Replaces the sink; an empty sink restores the default. Returns the previous sink.
ZEL_PLATFORM_API Sink setSink(Sink sink);

ZEL_PLATFORM_API void write(Category category, Level level, std::string_view message);
[[gnu::format(printf, 3, 4)]] ZEL_PLATFORM_API void writef(Category category, Level level, const char *format, ...);

// An output stream for code that reports through std::ostream: each finished line becomes
// one message.
class ZEL_PLATFORM_API LineStream : public std::ostream {
public:
    LineStream(Category category, Level level);
    ~LineStream() override;

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
};

}  // namespace zel::log
