// State flags (m_fFlags) that world entities set.
#pragma once

// A brush entity that acts as part of the world's geometry.
constexpr int FL_WORLDBRUSH = 0x1000000;
