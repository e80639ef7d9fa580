#pragma once
// The store pages this build was configured with (LANESPLIT_MORE_URL and
// LANESPLIT_RATE_URL); a button whose page is not set is not shown.

namespace content {

bool hasMorePage();
bool hasRatePage();

}  // namespace content
