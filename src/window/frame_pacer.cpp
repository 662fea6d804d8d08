/*
 * Decides, pass by pass, whether the loop polls or sleeps, from FramePacer's owed frames, settle
 * allowance and changed flag. next_wait spends an owed frame, or keeps polling while the picture
 * still changes and allowance is left. Activity refills both counters through owe_frames.
 * frame_drawn compares the frame's digest with the last one and spends allowance. The digest
 * hashes the draw data, so equal draw data gives equal digests.
 */
#include "window/frame_pacer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <imgui.h>

namespace varnokt {

namespace {

// Owed frames and a new allowance for settling, as after an event.
void owe_frames(FramePacer& pacer, int frames) {
  // Max, so a new request never shortens frames already owed: 1 owed and 3 asked gives 3, while 5
  // owed stays 5.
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
    for (; i + 8 <= size; i += 8) {
      std::uint64_t w = 0;
      std::memcpy(&w, p + i, 8);
      word(w);
    }
    std::uint64_t tail = 0;
    if (i < size) std::memcpy(&tail, p + i, size - i);
    // The 0 to 7 leftover bytes are zero-padded, and the size's low byte is mixed into the top
    // byte. This way, buffers differing only by trailing zeros hash apart, and even an empty
    // buffer adds a word.
    word(tail ^ (static_cast<std::uint64_t>(size) << 56));
  }
  void floats(float a, float b) {
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    // Raw bit patterns, so two floats hash alike only when their bits match.
    word((static_cast<std::uint64_t>(x) << 32) | y);
  }
};

}  // namespace

WaitMode next_wait(FramePacer& pacer, bool repaint_requested, bool editing_text) {
  // Example: with 0 owed, a repaint raises it to 3, and this returns Poll with 2 left. The next
  // two passes poll too, and only then do the settle check and the sleep apply.
  if (repaint_requested) owe_frames(pacer, kFramesAfterWake);
  if (pacer.frames_left > 0) {
    --pacer.frames_left;
    return WaitMode::Poll;
  }
  if (pacer.changed && pacer.settle_left > 0) return WaitMode::Poll;
  return editing_text ? WaitMode::WaitWithTimeout : WaitMode::Wait;
}

void events_taken(FramePacer& pacer, WaitMode how, bool event_handled) {
  // One less than kFramesAfterWake, since the frame drawn right after these events is the first: a
  // Wait that returns leaves 2, giving three frames in all.
  if (how != WaitMode::Poll || event_handled) owe_frames(pacer, kFramesAfterWake - 1);
}

void frame_drawn(FramePacer& pacer, std::uint64_t digest) {
  // last_digest starts at 0 and changed at true, so the first frames count as changing.
  pacer.changed = digest != pacer.last_digest;
  pacer.last_digest = digest;
  if (pacer.settle_left > 0) --pacer.settle_left;
}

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
      // Both offsets go into one word: vertex offset high, index offset low.
      d.word((static_cast<std::uint64_t>(cmd.VtxOffset) << 32) | cmd.IdxOffset);
      d.word(cmd.ElemCount);
    }
  }
  return d.h;
}

}  // namespace varnokt
