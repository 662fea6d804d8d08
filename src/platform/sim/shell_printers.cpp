// The stand-in's answer to the printer probe's fallback: the system's USB
// printers in Format-List's shape, as Windows PowerShell writes it to a pipe
// (a blank line first, one between objects, two at the end, CRLF lines,
// names padded to the longest).
#include <fmt/format.h>

#include "platform/sim/machine_impl.h"
#include "support/text.h"

namespace varnokt::sim {
namespace {

// Its own copy of the program's command, so that a typo in either shows;
// leaked, as the other copies are, for threads still running during exit.
const std::string& kPrinterListCommand = *new const std::string(
    "Get-Printer | Where-Object { $_.PortName -like 'USB*' } | Select-Object Name, DriverName, PortName | Format-List");

}  // namespace

void Machine::add_printer(Printer p) {
  std::scoped_lock lock(impl_->mu);
  impl_->printers.push_back(std::move(p));
}

std::optional<std::string> answer_printer_list(const Machine::Impl& m, const std::string& command) {
  if (command != kPrinterListCommand) return std::nullopt;
  std::vector<std::string> objects;
  for (const auto& p : m.printers) {
    if (!ascii_upper(p.port).starts_with("USB")) continue;
    objects.push_back(
        fmt::format("Name       : {}\r\nDriverName : {}\r\nPortName   : {}\r\n", p.name, p.driver, p.port));
  }
  if (objects.empty()) return std::string{};
  return fmt::format("\r\n{}\r\n\r\n", fmt::join(objects, "\r\n"));
}

}  // namespace varnokt::sim
