/*
 * Tests run_program against a recording runner that keeps the application name, the window options
 * and whether a creation function came with its call, then returns a chosen outcome. Error output
 * goes to a temporary file that is read back as text. A second group decodes the embedded icon and
 * checks it three ways: single pixels at shape edges, the set of colours across every pixel, and
 * an empty icon for bytes that do not decode.
 */
#include "main/startup.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "window/window_icon.h"

namespace varnokt {
namespace {

// What a test runner saw of its call.
struct RunnerCall {
  std::string app_name;
  WindowOptions options;
  bool has_create = false;
};

AppRunner recording_runner(std::optional<RunnerCall>& call, Result<void> outcome) {
  // The lambda holds call by reference, so the optional must outlive every use of the returned
  // runner.
  return [&call, outcome](std::string_view name, const WindowOptions& options, const CreateAppFn& create) {
    call = RunnerCall{std::string(name), options, static_cast<bool>(create)};
    return outcome;
  };
}

struct ErrorStream {
  // std::tmpfile can return null, which is why the destructor checks before closing.
  std::FILE* file = std::tmpfile();
  ~ErrorStream() {
    if (file != nullptr) std::fclose(file);
  }
  ErrorStream() = default;
  // Copying is deleted so the one FILE* is closed exactly once.
  ErrorStream(const ErrorStream&) = delete;
  ErrorStream& operator=(const ErrorStream&) = delete;
  // Flushes pending writes, rewinds to the start and reads byte by byte until EOF, so the result
  // is everything written since the file was opened.
  std::string text() const {
    std::fflush(file);
    std::rewind(file);
    std::string out;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) out.push_back(static_cast<char>(c));
    return out;
  }
};

TEST(RunProgram, AFailedRunWritesOneErrorLineAndExitsWithOne) {
  ErrorStream err;
  ASSERT_NE(err.file, nullptr);
  std::optional<RunnerCall> call;
  // The runner's failure should reach the stream with an "Error: " prefix and a newline, and the
  // status should be 1.
  const int status = run_program(recording_runner(call, fail("cannot create the window: {}", "no GLX")), err.file);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.text(), "Error: cannot create the window: no GLX\n");
}

TEST(RunProgram, ANormalCloseExitsWithZeroAndWritesNothing) {
  ErrorStream err;
  ASSERT_NE(err.file, nullptr);
  std::optional<RunnerCall> call;
  // A default-constructed Result<void> is the success outcome, so nothing is written and the
  // status is 0.
  EXPECT_EQ(run_program(recording_runner(call, {}), err.file), 0);
  EXPECT_EQ(err.text(), "");
}

TEST(RunProgram, HandsTheRunnerTheNameTheWindowOptionsAndTheCreationFunction) {
  ErrorStream err;
  std::optional<RunnerCall> call;
  run_program(recording_runner(call, {}), err.file);
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->app_name, "Varnokt");
  EXPECT_TRUE(call->has_create);
  const WindowOptions& o = call->options;
  EXPECT_EQ(o.title, "Varnokt");
  // Tying both sides compares width and height in one expectation.
  EXPECT_EQ(std::tie(o.inner_width, o.inner_height), std::make_tuple(1280, 800));
  EXPECT_EQ(std::tie(o.min_inner_width, o.min_inner_height), std::make_tuple(900, 600));
  EXPECT_EQ(std::tie(o.icon.width, o.icon.height), std::make_tuple(256, 256));
  EXPECT_EQ(o.icon.rgba.size(), 256u * 256u * 4u);
}

// --- The icon, as the executable carries it -----------------------------

struct Pixel {
  std::uint8_t r, g, b, a;
  friend bool operator==(const Pixel&, const Pixel&) = default;
  friend auto operator<=>(const Pixel&, const Pixel&) = default;
};

constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kDisc{30, 136, 229, 255};
constexpr Pixel kTrident{236, 239, 241, 255};

Pixel pixel_at(const WindowIcon& icon, int x, int y) {
  // Pixels are row-major with four bytes each; for (10, 128) in a 256-wide icon, (128 * 256 + 10)
  // * 4 = 131112.
  const auto i = static_cast<std::size_t>((y * icon.width + x) * 4);
  return {icon.rgba[i], icon.rgba[i + 1], icon.rgba[i + 2], icon.rgba[i + 3]};
}

struct ProbeCase {
  const char* what;
  int x, y;
  Pixel expected;
};

// Most edge probes come paired with the pixel just outside, such as the disc at x = 10 and clear
// at x = 9, so a shape moved by one pixel fails.
const ProbeCase kProbes[] = {
    {"corner", 0, 0, kClear},
    {"far corner", 255, 255, kClear},
    {"disc left edge", 10, 128, kDisc},
    {"left of the disc", 9, 128, kClear},
    {"disc right edge", 246, 128, kDisc},
    {"right of the disc", 247, 128, kClear},
    {"disc top edge", 128, 10, kDisc},
    {"above the disc", 128, 9, kClear},
    {"disc bottom edge", 128, 246, kDisc},
    {"below the disc", 128, 247, kClear},
    {"above the arrow point", 128, 34, kDisc},
    {"arrow point", 128, 35, kTrident},
    {"arrowhead left end", 111, 65, kTrident},
    {"left of the arrowhead", 110, 65, kDisc},
    {"arrowhead right end", 145, 65, kTrident},
    {"shaft", 128, 120, kTrident},
    {"shaft left edge", 116, 100, kTrident},
    {"left of the shaft", 115, 100, kDisc},
    {"shaft right edge", 140, 100, kTrident},
    {"right of the shaft", 141, 100, kDisc},
    {"bar left end", 57, 167, kTrident},
    {"left of the bar", 56, 167, kDisc},
    {"bar right end", 199, 167, kTrident},
    {"base middle", 128, 222, kTrident},
    {"base widest", 72, 222, kTrident},
    {"base's rounded corner", 72, 209, kDisc},
    {"below the base", 128, 235, kDisc},
    {"left arm", 57, 120, kTrident},
    {"square", 45, 46, kTrident},
    {"right arm", 199, 120, kTrident},
    {"knob centre", 199, 68, kTrident},
    {"knob's bounding corner", 176, 46, kDisc},
    {"between arm and shaft", 90, 120, kDisc},
};

class IconProbe : public ::testing::TestWithParam<ProbeCase> {
 protected:
  static const WindowIcon& icon() {
    // The function-local static decodes the icon once and shares it across all parameterised
    // cases.
    static const WindowIcon decoded = decode_icon(embedded_icon_png());
    return decoded;
  }
};

TEST_P(IconProbe, Pixel) {
  // The size is checked before pixel_at, which indexes rgba without bounds checks.
  ASSERT_EQ(icon().width, 256);
  ASSERT_EQ(icon().height, 256);
  const ProbeCase& c = GetParam();
  EXPECT_EQ(pixel_at(icon(), c.x, c.y), c.expected) << c.what << " at (" << c.x << ", " << c.y << ")";
}

INSTANTIATE_TEST_SUITE_P(Icon, IconProbe, ::testing::ValuesIn(kProbes));

TEST(Icon, HoldsExactlyThreeColours) {
  const WindowIcon icon = decode_icon(embedded_icon_png());
  ASSERT_EQ(icon.rgba.size(), 256u * 256u * 4u);
  std::set<Pixel> colours;
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x) colours.insert(pixel_at(icon, x, y));
  // std::set orders Pixel through its defaulted operator<=>, so any fourth colour makes the sets
  // differ.
  EXPECT_EQ(colours, (std::set<Pixel>{kClear, kDisc, kTrident}));
}

TEST(Icon, BytesThatDoNotDecodeGiveAnEmptyIcon) {
  const auto png = embedded_icon_png();
  const std::uint8_t not_png[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  // The three inputs are an empty span, non-PNG bytes and the first half of the valid PNG.
  for (const auto bytes : {std::span<const std::uint8_t>(), std::span<const std::uint8_t>(not_png),
                           png.first(png.size() / 2)}) {
    const WindowIcon icon = decode_icon(bytes);
    EXPECT_TRUE(icon.rgba.empty());
    EXPECT_EQ(icon.width, 0);
    EXPECT_EQ(icon.height, 0);
  }
}

}  // namespace
}  // namespace varnokt
