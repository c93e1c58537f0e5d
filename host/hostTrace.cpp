// The debug trace channel on standard error.
#include "host/hostTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::size_t HostTrace_Format(char (&buffer)[kHostTraceBufferSize], const char* format, std::va_list args) {
  int n = std::vsnprintf(buffer, kHostTraceBufferSize, format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return std::strlen(buffer);
}

bool HostTrace_IsEnabled() {
  // Read once: tracing is decided when the program starts.
  static const bool enabled = [] {
    const char* value = std::getenv("VORN_TRACE");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return enabled;
}

void HostTrace(const char* format, ...) {
  if (!HostTrace_IsEnabled()) return;
  char buffer[kHostTraceBufferSize];
  std::va_list args;
  va_start(args, format);
  std::size_t length = HostTrace_Format(buffer, format, args);
  va_end(args);
  std::fputs(buffer, stderr);
  if (length == 0 || buffer[length - 1] != '\n') std::fputc('\n', stderr);
}
