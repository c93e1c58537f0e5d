// The answers a test scripts for the questions and file dialogs of the
// commands, taken one by one.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <utility>

#include <wx/string.h>

namespace vornUiTest {

// The next scripted answer. A question or dialog the script did not expect
// fails the test and is answered T() (no, or cancel).
template <typename T>
T NextScripted(std::deque<T>& script, const wxString& what) {
  if (script.empty()) {
    ADD_FAILURE() << "unexpected " << what;
    return T();
  }
  T next = std::move(script.front());
  script.pop_front();
  return next;
}

}  // namespace vornUiTest
