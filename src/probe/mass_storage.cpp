#include "probe/mass_storage.h"

#include <algorithm>

#include "support/text.h"

namespace varnokt {
namespace {

std::string field(std::span<const std::uint8_t> data, std::size_t from, std::size_t to) {
  if (data.size() <= from) return {};
  return trim(utf8_lossy(data.subspan(from, std::min(to, data.size()) - from)));
}

}  // namespace

InquiryTexts inquiry_texts(std::span<const std::uint8_t> data) {
  return {field(data, 8, 16), field(data, 16, 32), field(data, 32, 36)};
}

std::optional<std::uint8_t> status_wrapper_status(std::span<const std::uint8_t> reply) {
  if (reply.size() != kStatusWrapperLength) return std::nullopt;
  if (!std::equal(reply.begin(), reply.begin() + 4, "USBS")) return std::nullopt;
  return reply[12];
}

}  // namespace varnokt
