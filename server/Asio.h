#pragma once

// asio picks its allocator from a standard-library macro at the point it is included. A standard
// header first makes every file pick the same one; mixed picks free memory with the wrong call.
#include <cstddef>

#include <asio.hpp>
