#pragma once

// Tag for building a saved record with no start-up side effects, to be filled from a file.
struct BlankRecord {};
