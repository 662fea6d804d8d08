/*
 * Paces the runner's frames and prepares ImGui. Each loop pass reads the repaint and next-frame
 * requests, chooses how to wait with next_wait, lets the caller take events and begin a frame, and
 * applies queued input to ImGui. It then draws the frame and feeds the digest of the drawn output
 * back into the shared FramePacer. The pacer keeps polling while frames are owed after a wake, or
 * while the output keeps changing within its settle allowance. Otherwise it blocks until an event
 * arrives.
 */
#include "main/app_runner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <imgui.h>

#include "main/runner_frame.h"
#include "ui/fonts.h"
#include "ui/next_frame.h"

namespace varnokt {

namespace {

// Owed frames and a new allowance for settling, as after an event.
void owe_frames(FramePacer& pacer, int frames) {
  // Only raises the owed count, so a smaller debt never cuts a larger one short; the settle
  // allowance is refilled on every call.
  pacer.frames_left = std::max(pacer.frames_left, frames);
  pacer.settle_left = kMaxSettleFrames;
}

// Word by word: rotate, mix in, multiply by an odd constant.
struct Digest {
  std::uint64_t h = 0x243F6A8885A308D3ull;
  void word(std::uint64_t w) { h = (std::rotl(h, 23) ^ w) * 0x9E3779B97F4A7C15ull; }
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    // Whole 8-byte words are copied with memcpy, which avoids an unaligned read; the remaining 0
    // to 7 bytes go into a zero-filled tail.
    for (; i + 8 <= size; i += 8) {
      std::uint64_t w = 0;
      std::memcpy(&w, p + i, 8);
      word(w);
    }
    std::uint64_t tail = 0;
    if (i < size) std::memcpy(&tail, p + i, size - i);
    // The length is mixed into the last word, so inputs that differ only by trailing zero bytes
    // still differ: 11 bytes give one full word, then a 3-byte tail xored with 11 << 56.
    word(tail ^ (static_cast<std::uint64_t>(size) << 56));
  }
  void floats(float a, float b) {
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    // Packs the two exact bit patterns into one word, so any change in either float changes the
    // digest.
    word((static_cast<std::uint64_t>(x) << 32) | y);
  }
};

}  // namespace

WaitMode next_wait(FramePacer& pacer, bool repaint_requested, bool editing_text) {
  // A repaint request owes kFramesAfterWake frames, and this pass spends one of them just below.
  if (repaint_requested) owe_frames(pacer, kFramesAfterWake);
  if (pacer.frames_left > 0) {
    --pacer.frames_left;
    return WaitMode::Poll;
  }
  // With no frames owed, polling goes on only while the last frame differed from the one before
  // and the settle allowance lasts, so a changing picture is drawn out but a still one stops
  // polling.
  if (pacer.changed && pacer.settle_left > 0) return WaitMode::Poll;
  return editing_text ? WaitMode::WaitWithTimeout : WaitMode::Wait;
}

void events_taken(FramePacer& pacer, WaitMode how, bool event_handled) {
  // After a blocking wait, or when polling found something, kFramesAfterWake - 1 more frames are
  // owed; with the frame drawn in this pass that makes kFramesAfterWake, as for a repaint request.
  if (how != WaitMode::Poll || event_handled) owe_frames(pacer, kFramesAfterWake - 1);
}

void frame_drawn(FramePacer& pacer, std::uint64_t digest) {
  pacer.changed = digest != pacer.last_digest;
  pacer.last_digest = digest;
  if (pacer.settle_left > 0) --pacer.settle_left;
}

bool runner_loop_pass(RunnerLoop& loop, RepaintSignal& repaint, const PassSteps& steps) {
  const bool repaint_requested = take_repaint_request(repaint);
  const bool frame_wanted = take_next_frame_wanted();
  // Input still queued has not been seen yet.
  const bool frame_owed = repaint_requested || frame_wanted || input_queued(loop.input);
  const WaitMode how = next_wait(loop.pacer, frame_owed, ImGui::GetIO().WantTextInput);
  const EventsTaken events = steps.take_events(how);
  if (events.closing) return false;
  if (steps.key_held) release_modifiers_reported_up(loop.input, steps.key_held);
  if (steps.begin_frame) steps.begin_frame();
  // Any queued event applied to ImGui counts as handled input for the pacer.
  const bool input = apply_queued_input(loop.input, ImGui::GetIO()) > 0;
  events_taken(loop.pacer, how, events.handled || input);
  frame_drawn(loop.pacer, steps.draw());
  return true;
}

// Hashes what decides the picture: the display rectangle, the vertex and index bytes, and each
// command's clip rectangle, texture, offsets and count. Equal frames give equal digests, which is
// how frame_drawn sees that nothing changed.
std::uint64_t draw_data_digest(const ImDrawData& data) {
  Digest d;
  d.floats(data.DisplayPos.x, data.DisplayPos.y);
  d.floats(data.DisplaySize.x, data.DisplaySize.y);
  d.word(static_cast<std::uint64_t>(data.CmdListsCount));
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    d.bytes(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    d.bytes(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      d.floats(cmd.ClipRect.x, cmd.ClipRect.y);
      d.floats(cmd.ClipRect.z, cmd.ClipRect.w);
      d.word(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
      d.word((static_cast<std::uint64_t>(cmd.VtxOffset) << 32) | cmd.IdxOffset);
      d.word(cmd.ElemCount);
    }
  }
  return d.h;
}

void configure_imgui_io(ImGuiIO& io) {
  // Null names keep ImGui from reading or writing its settings file and its log file.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Arrow keys move the focus between widgets, Space activates the focused
  // one (a device row as a click would).
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
}

void create_imgui_context() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  configure_imgui_io(io);
  load_fonts(*io.Fonts);
}

std::uint64_t draw_app_frame(App& app, GuiContext& gui) {
  // The hook runs before NewFrame, so any change it makes to the IO is seen in this frame.
  app.input_hook(ImGui::GetIO());
  ImGui::NewFrame();
  app.update(gui);
  ImGui::Render();
  return draw_data_digest(*ImGui::GetDrawData());
}

}  // namespace varnokt
