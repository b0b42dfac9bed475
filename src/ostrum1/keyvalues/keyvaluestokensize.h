// The room for one name or value token while key-value text or binary data is
// read: longer tokens are cut to fit.
#pragma once

constexpr int KEYVALUES_TOKEN_SIZE = 1024;
