/*
 * Turns two build-time strings into yes-or-no answers: an empty string means no page.
 */
#include "content/store_pages.hpp"

#include <string_view>

namespace content {

bool hasMorePage() { return !std::string_view(LANESPLIT_MORE_URL).empty(); }
bool hasRatePage() { return !std::string_view(LANESPLIT_RATE_URL).empty(); }

}  // namespace content
