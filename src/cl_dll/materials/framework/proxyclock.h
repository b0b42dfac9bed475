// The clock the proxies compute from: the engine's global variables of the
// client (0 while the client has none).
#pragma once

float ProxyCurrentTime();
float ProxyFrameTime();
