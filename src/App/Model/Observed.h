#pragma once

#include <utility>

namespace hoardwell {

// Stores a field's new value and tells its observers only when the value changed.
template <class Owner, class Field, class Value>
void assignObserved(Owner& owner, Field& field, Value&& value, void (Owner::*changed)()) {
    if (field == value) return;
    field = std::forward<Value>(value);
    (owner.*changed)();
}

}  // namespace hoardwell
