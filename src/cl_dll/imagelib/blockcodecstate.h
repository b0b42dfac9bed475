// The block codec's settings kept between compressions.
#pragma once

namespace ImageLib
{
// The alpha reference SetBlockAlphaReference last set (0 until then).
int GetBlockAlphaReference();
} // namespace ImageLib
