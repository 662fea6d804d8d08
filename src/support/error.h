#pragma once
// An operation that can fail returns Result<T>: the value, or one formatted
// message that the caller prints ("Error: {}", "Cannot open: {}", ...).

#include <expected>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace varnokt {

struct Error {
  std::string message;
};

template <class T>
using Result = std::expected<T, Error>;

template <class... Args>
std::unexpected<Error> fail(fmt::format_string<Args...> f, Args&&... args) {
  return std::unexpected(Error{fmt::format(f, std::forward<Args>(args)...)});
}

}  // namespace varnokt
