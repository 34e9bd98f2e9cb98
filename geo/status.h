// How terrain, the earth's geometry and the studies over them say that
// something failed: a Result holds a value or the Error that stands for it,
// a Status holds nothing or an Error. One type for every failure, so no
// caller has to tell an empty string, a null pointer, a flag and an
// exception apart.
//
// An Error's message is one line without the program name or a line end
// (`terrain file "a.tif": not found`). It quotes what the user gave as it
// was given; whoever shows it on a terminal makes it safe to show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zamborix {

struct Error {
  // USAGE: the request itself cannot be met as asked (a file type the
  // output cannot have, a path that cannot be written); the command line
  // ends with its usage status. FAILED: the request was fine, but the
  // data, the files or the system did not allow an answer.
  enum class Kind : uint8_t { FAILED, USAGE };
  Kind kind = Kind::FAILED;
  std::string message;

  static Error failed(std::string message) { return {Kind::FAILED, std::move(message)}; }
  static Error usage(std::string message) { return {Kind::USAGE, std::move(message)}; }
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(Error error) : error_(std::move(error)) {}  // NOLINT: implicit

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace zamborix
