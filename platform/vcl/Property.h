// A property of a control: reads and writes go through its owner's getter and
// setter, so `rg->ItemIndex = 1` selects an item and runs its click handler as
// the class library does.
#pragma once

#include <functional>
#include <utility>

template <typename T>
class Property {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  Property(Getter get, Setter set) : get_(std::move(get)), set_(std::move(set)) {}
  // A read-only property: writing it is a programming error and does nothing.
  explicit Property(Getter get) : get_(std::move(get)), set_([](const T&) {}) {}
  Property(const Property&) = delete;

  operator T() const { return get_(); }
  T operator()() const { return get_(); }
  Property& operator=(const T& value) {
    set_(value);
    return *this;
  }
  Property& operator=(const Property& other) {
    set_(other.get_());
    return *this;
  }

 private:
  Getter get_;
  Setter set_;
};
