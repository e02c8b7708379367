// The engine's one log channel. The platform layer reports each problem once, with
// context (file, place, what was expected); game rules never log.
#pragma once

#include <functional>
#include <string>

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(const std::string& message);
void Warning(const std::string& message);
void Error(const std::string& message);
// Replaces where messages go (stderr by default); tests use it to capture them.
// Returns the previous sink. An empty function restores stderr.
using Sink = std::function<void(LogLevel, const std::string&)>;
Sink SetSink(Sink sink);
// Messages at Warning or Error since start (or the last ResetCounts()).
int WarningCount();
int ErrorCount();
void ResetCounts();
// Info messages are dropped unless verbose (the app turns it on with --verbose).
void SetVerbose(bool verbose);
}  // namespace Log

// Text from a file or the command line as it may stand in a message: control bytes
// (a NUL would end the message early on a terminal) written as \xNN, and anything
// longer than `maxChars` cut to its start and end around "...", so a 10 MB path or
// line never fills the log.
std::string Quoted(const std::string& text, size_t maxChars = 80);
