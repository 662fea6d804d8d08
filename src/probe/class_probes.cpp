/*
 * Picks the probe to run for a device's USB class from one constant table, falling back to the
 * vendor sweep for any class without a row.
 */
#include "probe/class_probes.h"

#include <algorithm>

#include "probe/ccid_probe.h"
#include "probe/generic.h"
#include "probe/hid.h"
#include "probe/imaging.h"
#include "probe/mass_storage.h"
#include "probe/printer.h"

namespace varnokt {
namespace {

// Adding a class probe is one row here.
constexpr ClassProbe kClassProbes[] = {
    {UsbClass::Hid, probe_hid},
    {UsbClass::Imaging, probe_ptp},
    {UsbClass::Printer, probe_printer},
    {UsbClass::MassStorage, probe_mass_storage},
    {UsbClass::SmartCard, probe_ccid},
};

}  // namespace

// The span views a namespace-scope constant array, so it stays valid for the whole program.
std::span<const ClassProbe> class_probes() { return kClassProbes; }

ClassProbeFn class_probe_for(UsbClass device_class) {
  // A linear search in table order; if a class appeared in two rows, the first would win.
  const auto row = std::ranges::find(kClassProbes, device_class, &ClassProbe::device_class);
  return row == std::end(kClassProbes) ? vendor_sweep : row->run;
}

}  // namespace varnokt
