/*
 * Sends each message through one function that counts it, then hands it to the installed sink or
 * prints it to stderr. The sink, both counters and the verbose flag are process-wide state.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace {
Log::Sink g_sink;
int g_warnings = 0;
int g_errors = 0;
bool g_verbose = false;

// Counting comes before the sink, so captured messages still count. The verbose filter applies to
// stderr only: a sink receives Info messages either way.
void Emit(LogLevel level, const std::string& message) {
  if (level == LogLevel::Warning) ++g_warnings;
  if (level == LogLevel::Error) ++g_errors;
  if (g_sink) {
    g_sink(level, message);
    return;
  }
  if (level == LogLevel::Info && !g_verbose) return;
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
}
}  // namespace

void Log::Info(const std::string& m) { Emit(LogLevel::Info, m); }
void Log::Warning(const std::string& m) { Emit(LogLevel::Warning, m); }
void Log::Error(const std::string& m) { Emit(LogLevel::Error, m); }
Log::Sink Log::SetSink(Sink sink) {
  Sink old = std::move(g_sink);
  g_sink = std::move(sink);
  return old;
}
int Log::WarningCount() { return g_warnings; }
int Log::ErrorCount() { return g_errors; }
void Log::ResetCounts() { g_warnings = g_errors = 0; }
void Log::SetVerbose(bool v) { g_verbose = v; }

std::string Quoted(const std::string& text, size_t maxChars) {
  auto escape = [](const std::string& in) {
    std::string out;
    out.reserve(in.size());
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are kept; as negative chars they
    // would pass the < 0x20 test.
    for (unsigned char c : in) {
      if (c < 0x20 || c == 0x7f) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(c));
        out += buf;
      } else {
        out += char(c);
      }
    }
    return out;
  };
  // Below 3, maxChars - 3 would wrap round to a huge size; at 8, half is 2.
  if (maxChars < 8) maxChars = 8;
  if (text.size() <= maxChars) {
    std::string e = escape(text);
    if (e.size() <= maxChars + 3 * 8) return e;
  }
  // Keep the start and the end (a path's file name is at its end).
  const size_t half = (maxChars - 3) / 2;
  return escape(text.substr(0, half)) + "..." + escape(text.substr(text.size() - half));
}
