/*
 * Checks the text captures_to_json builds from a list of transfers. The output has a fixed key
 * order and two-space indents, an absent request is written as null, and an empty list is written
 * as bare brackets.
 */
#include "capture/capture_json.h"

#include <gtest/gtest.h>

namespace varnokt {
namespace {

CapturedTransfer bulk_in_record() {
  return {1700000000123, "IN", 0, std::nullopt, 9, "5b302062797465735d", "bulk-in 81 64"};
}

TEST(CaptureJson, IsAnArrayOfTransfersIndentedOneLevelLess) {
  // The request 0x09 is written as the decimal 9.
  CapturedTransfer out{5, "OUT", 0, 0x09, 28, "5b", "ctrl 40 09 0001 0000"};
  const CapturedTransfer both[] = {bulk_in_record(), out};
  EXPECT_EQ(captures_to_json(both), R"([
  {
    "ts_ms": 1700000000123,
    "direction": "IN",
    "endpoint": 0,
    "request": null,
    "length": 9,
    "payload": "5b302062797465735d",
    "label": "bulk-in 81 64"
  },
  {
    "ts_ms": 5,
    "direction": "OUT",
    "endpoint": 0,
    "request": 9,
    "length": 28,
    "payload": "5b",
    "label": "ctrl 40 09 0001 0000"
  }
])");
  // An empty input gives "[]" with no newline inside, unlike the indented form above.
  EXPECT_EQ(captures_to_json({}), "[]");
}

}  // namespace
}  // namespace varnokt
