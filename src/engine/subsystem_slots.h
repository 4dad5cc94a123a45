// The state of the subsystems built on an interpreter (click areas, buffers, the plot grid, ...):
// one object of each type, made on first use and kept as long as the interpreter.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace varneth {

class SubsystemSlots {
 public:
  template <class T>
  T& Get() {
    std::shared_ptr<void>& slot = slots_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace varneth
