// The host's own client: it always takes the first player slot, so its entity
// index is 1.
#pragma once

constexpr int LOCAL_CLIENT_INDEX = 1;
