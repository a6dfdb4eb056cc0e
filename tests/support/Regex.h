#pragma once

// g++ 12 warns falsely inside <regex> (its automaton's temporaries) when it optimises with the
// sanitisers. The warning is placed by where <regex> was read, so include this first: a file that does
// has that warning off.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <regex>
