#pragma once
// Sole owner of one platform handle: closes it when it goes out of scope, so
// no early return of a walk can leave a controller or hub open.

#include <utility>

#include "platform/platform.h"

namespace varnokt {

class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(platform::Handle h) : handle_(h) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, platform::kInvalidHandle)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, platform::kInvalidHandle);
    }
    return *this;
  }
  ~OwnedHandle() { close(); }

  platform::Handle get() const { return handle_; }
  bool valid() const { return platform::is_valid(handle_); }

  // Closes now (a controller's handle is given back as soon as its root-hub
  // name is read). A failed close is ignored: there is nothing left to do.
  void close() {
    if (valid()) platform::close_handle(handle_);
    handle_ = platform::kInvalidHandle;
  }

 private:
  platform::Handle handle_ = platform::kInvalidHandle;
};

}  // namespace varnokt
