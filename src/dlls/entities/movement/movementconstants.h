// Thresholds the movement code shares.
#pragma once

// A surface whose normal points up more steeply than this is a floor.
constexpr float FLOOR_NORMAL_Z = 0.7f;
