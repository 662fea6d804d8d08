#include "probe/class_probes.h"

#include <algorithm>

#include "probe/generic.h"
#include "probe/hid.h"

namespace varnokt {
namespace {

// Adding a class probe is one row here.
constexpr ClassProbe kClassProbes[] = {
    {UsbClass::Hid, probe_hid},
};

}  // namespace

std::span<const ClassProbe> class_probes() { return kClassProbes; }

ClassProbeFn class_probe_for(UsbClass device_class) {
  const auto row = std::ranges::find(kClassProbes, device_class, &ClassProbe::device_class);
  return row == std::end(kClassProbes) ? vendor_sweep : row->run;
}

}  // namespace varnokt
