// The length of one game tick on the client, in seconds: the step of predicted
// commands, thinks, networked times and interpolation settings.
#pragma once

constexpr float CLIENT_TICK_INTERVAL = 0.015f;
