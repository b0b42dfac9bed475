/*
 * Turns simple arguments into calls on the effect dispatcher and the temporary entity system.
 * Water height comes from sampling point contents, and the bubbles use it to learn how far they
 * may rise.
 */
#include "cl_dll/clientframework/util/effectutil.h"

#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientworld/commonsprites.h"
#include "game_shared/effectdispatch.h"
#include "game_shared/simulation/waterheight.h"
#include "interfaces/contents.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kBubbleSearchHeight = 1024.0f;
constexpr float kBubbleSpeed = 8.0f;

// The whole part of a rate, held inside an int's range; 0 for no number.
int TruncatedRate(float rate)
{
	// The largest float below 2^31. Clamping to INT_MAX itself would round up to 2^31 as a float,
	// and converting that to int is undefined.
	constexpr float kLargest = 2147483520.0f;
	return std::isfinite(rate) ? static_cast<int>(std::clamp(rate, -kLargest, kLargest)) : 0;
}
} // namespace

void UTIL_Tracer(const Vector &start, const Vector &end, int entIndex, int attachment, float velocity, bool whiz,
				 const char *pszCustomTracerType)
{
	CEffectData data;
	data.m_vStart = start;
	data.m_vOrigin = end;
	data.m_nEntIndex = entIndex;
	data.m_flScale = velocity;
	if (whiz)
		data.m_fFlags |= TRACER_FLAG_WHIZ;
	// Attachment 0 counts as a real one; -1 alone leaves the flag and the index unset.
	if (attachment != -1)
	{
		data.m_fFlags |= TRACER_FLAG_USEATTACHMENT;
		data.m_nAttachmentIndex = attachment;
	}
	DispatchEffect(pszCustomTracerType ? pszCustomTracerType : "Tracer", data);
}

float UTIL_WaterSurfaceHeight(const Vector &position, float flMinZ, float flMaxZ)
{
	// The search varies z alone, so the surface is looked for straight above or below the
	// position's x and y.
	return WaterLevelBetween(flMinZ, flMaxZ, [&position](float z) {
		return (ClientPointContents(Vector(position.x, position.y, z)) & MASK_LIQUID) != 0;
	});
}

void UTIL_Bubbles(const Vector &mins, const Vector &maxs, int count)
{
	const Vector middle = (mins + maxs) * 0.5f;
	const float waterLevel = UTIL_WaterSurfaceHeight(middle, middle.z, middle.z + kBubbleSearchHeight);
	CPASFilter filter(middle);
	// The height is passed relative to the box's bottom. A box from z 100 to 200 searches from 150
	// to 1174; a surface found at 300 gives 200.
	TempEntsSystem().Bubbles(filter, 0.0f, mins, maxs, waterLevel - mins.z, g_sModelIndexBubbles, count,
							 kBubbleSpeed);
}

void UTIL_SpritePuff(const Vector &origin, float scale, float frameRate)
{
	C_RecipientFilter filter;
	filter.AddRecipientsByPVS(origin);
	TempEntsSystem().Sprite(filter, 0.0f, origin, g_sModelIndexSmoke, scale, TruncatedRate(frameRate));
}

void ScreenShake(const Vector &, float, float, float, float, ShakeCommand_t, bool)
{
}
