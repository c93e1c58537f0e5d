// The host layer's debug trace channel. Every message starts with the name of
// the operation that writes it and is cut to 1023 characters. Nothing here
// reaches the user: the messages go to standard error, and only while the
// environment variable VORN_TRACE is set (to anything but "0").
#pragma once

#include <cstdarg>
#include <cstddef>

constexpr std::size_t kHostTraceBufferSize = 1024;

// Formats one message into buffer (always NUL-terminated, cut when too long)
// and returns the number of characters stored.
std::size_t HostTrace_Format(char (&buffer)[kHostTraceBufferSize], const char* format, std::va_list args);

// Formats and writes one message when tracing is on; a missing final newline is added.
void HostTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool HostTrace_IsEnabled();
