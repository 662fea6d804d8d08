#include "usb/classes/transfer_type.h"

namespace varnokt {

std::string_view transfer_type_name(TransferType type) {
  switch (type) {
    case TransferType::Control: return "Control";
    case TransferType::Isochronous: return "Isochronous";
    case TransferType::Bulk: return "Bulk";
    case TransferType::Interrupt: return "Interrupt";
  }
  return "Control";  // unreachable: every value of the two bits is named above
}

}  // namespace varnokt
