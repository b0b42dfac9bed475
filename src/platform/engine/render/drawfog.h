// The fog a recorded fog item sets. The render context records its own state
// (text "": values mode, start, end, red, green, blue, fog z; mode 1 is
// linear, 0 off); the render view records a water volume's fog it selects
// (text "water fog" or "water height fog": values start, end, red, green,
// blue and, for height fog, the water's top), which is linear. Colours are
// 0 to 1 a channel.
#pragma once

#include "engine/render/drawlist.h"

struct DrawFog_t
{
	bool m_bOn = false;
	float m_flStart = 0.0f;
	float m_flEnd = 0.0f;
	float m_flColour[3] = {0.0f, 0.0f, 0.0f};
};

// The fog of a fog item; false for an item of another kind or without the
// values of its layout.
bool ReadDrawFog(const DrawItem_t &item, DrawFog_t &fog);

