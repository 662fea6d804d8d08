#pragma once
// Which class probe the deep probe runs, by the device's class.

#include <span>

#include "jobs/shared_log.h"
#include "usb/classes/usb_class.h"
#include "usb/device/usb_device.h"

namespace varnokt {

// A class probe opens the device itself, writes its lines and releases the
// device before it returns, on every path.
using ClassProbeFn = void (*)(const UsbDevice& device, const LogSink& log);

struct ClassProbe {
  UsbClass device_class;
  ClassProbeFn run;
};

// The table, one row per class with a probe of its own.
std::span<const ClassProbe> class_probes();

// The row's probe; vendor_sweep for every class without a row, Unknown
// included.
ClassProbeFn class_probe_for(UsbClass device_class);

}  // namespace varnokt
