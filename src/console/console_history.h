#pragma once
// The transfer console's history: each command carried out, with its reply,
// oldest first. Only appended to; the UI thread alone touches it.

#include <string>
#include <vector>

namespace varnokt {

struct ConsoleEntry {
  std::string command;  // as submitted, trimmed
  std::string reply;
  friend bool operator==(const ConsoleEntry&, const ConsoleEntry&) = default;
};

struct ConsoleHistory {
  std::vector<ConsoleEntry> entries;
};

}  // namespace varnokt
