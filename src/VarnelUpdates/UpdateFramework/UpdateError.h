#pragma once

#include <stdexcept>

namespace hoardwell::updates {

// A failure of the update framework; what() is the text shown to people.
class UpdateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace hoardwell::updates
