/*
 * Places a player's flashlight as either a projected light from the shadow manager or a dynamic
 * light from the engine. The owner switches it on and then calls PlaceLight repeatedly;
 * r_newflashlight is read on each call, and the chosen path creates or updates its own light and
 * removes the other kind. Both paths trace ahead of the eye: the projected light uses the result
 * to aim and back away from walls, the dynamic one to find its spot and brightness. Switching off
 * or destroying the effect removes both.
 */
#include "cl_dll/view/flashlighteffect.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/view/flashlightconvars.h"
#include "cl_dll/view/tracefilterskipplayerandviewmodel.h"
#include "interfaces/flashlightstate.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
// The projected light's trace sweeps a box of this half-size through what
// blocks sight and shots.
constexpr float FLASHLIGHT_TRACE_HALF_SIZE = 4.0f;
constexpr unsigned int FLASHLIGHT_TRACE_MASK = 0x2004081u;
// Closer than this to a wall the light backs away by what is missing, easing
// toward it by this share each frame.
constexpr float FLASHLIGHT_PULLBACK_RANGE = 128.0f;
constexpr float FLASHLIGHT_PULLBACK_EASE = 0.3f;
// The dynamic light: its radius, the distance beyond which it dims with the
// square of the distance, and how long it outlives its last placement.
constexpr float DYNAMIC_FLASHLIGHT_RADIUS = 80.0f;
constexpr float DYNAMIC_FLASHLIGHT_FULL_RANGE = 500.0f;
constexpr float DYNAMIC_FLASHLIGHT_LIFETIME = 0.2f;
constexpr unsigned int DYNAMIC_FLASHLIGHT_TRACE_MASK = 0xFFFFFFFFu;

float FlashlightClockNow()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// The pull-back eased toward the one a trace of that length asks for.
float EasedPullBack(float pullBack, float traceLength)
{
	// A trace of 48 asks for a pull-back of 80; starting from 1, one step gives 1 + 79 * 0.3 =
	// 24.7 and the next about 41.3. At exactly 128 the target is already 0, so it does not jump
	// where the range ends.
	const float target = traceLength <= FLASHLIGHT_PULLBACK_RANGE ? FLASHLIGHT_PULLBACK_RANGE - traceLength : 0.0f;
	return pullBack + (target - pullBack) * FLASHLIGHT_PULLBACK_EASE;
}

void DrawFlashlightTrace(const Vector &origin, const Vector &hit)
{
	if (!g_pDebugOverlay)
		return;
	const Vector extent(FLASHLIGHT_TRACE_HALF_SIZE, FLASHLIGHT_TRACE_HALF_SIZE, FLASHLIGHT_TRACE_HALF_SIZE);
	g_pDebugOverlay->AddBoxOverlay(hit, -extent, extent, QAngle(0.0f, 0.0f, 0.0f), 0, 0, 255, 16, 0.0f);
	g_pDebugOverlay->AddLineOverlay(origin, hit, 255, 0, 0, false, 0.0f);
}

// One field of view serves both axes, so the frustum is as wide as it is high.
FlashlightState_t FlashlightStateFromConvars(const Vector &direction, const Vector &origin)
{
	FlashlightState_t state;
	state.m_vecDirection = direction;
	state.m_vecOrigin = origin;
	state.m_flNearDistance = r_flashlightnear.GetFloat();
	state.m_flFarDistance = r_flashlightfar.GetFloat();
	state.m_flHorizontalFov = r_flashlightfov.GetFloat();
	state.m_flVerticalFov = r_flashlightfov.GetFloat();
	state.m_flQuadraticAttenuation = r_flashlightquadratic.GetFloat();
	state.m_flLinearAttenuation = r_flashlightlinear.GetFloat();
	state.m_flConstantAttenuation = r_flashlightconstant.GetFloat();
	return state;
}
} // namespace

CFlashlightEffect::CFlashlightEffect(int entityIndex) : m_nOwnerIndex(entityIndex)
{
	// The variable defaults to 1 and its callback runs on changes, so the limit is applied here
	// before the first light is placed.
	RestrictFlashlightToHardware();
}

CFlashlightEffect::~CFlashlightEffect()
{
	RemoveLight();
}

// Creates no light; the next PlaceLight does. The pull-back restarts at 1 so that a retreat from
// an earlier wall is not carried over.
void CFlashlightEffect::SwitchOn()
{
	m_bOn = true;
	m_flPullBack = 1.0f;
}

void CFlashlightEffect::SwitchOff()
{
	if (!m_bOn)
		return;
	m_bOn = false;
	RemoveLight();
}

void CFlashlightEffect::PlaceLight(const Vector &position, const Vector &forward, const Vector &, const Vector &up,
								   int distance)
{
	if (!m_bOn)
		return;
	if (r_newflashlight.GetInt() != 0)
		PlaceProjectedLight(position, forward, up);
	else
		PlaceDynamicLight(position, forward, distance);
}

void CFlashlightEffect::PlaceProjectedLight(const Vector &position, const Vector &forward, const Vector &up)
{
	// The start is shifted along the up axis, 20 units below the eye by default, while the end is
	// measured from the eye itself. The beam therefore slants back to the line of sight and meets
	// it at the far distance.
	const Vector start = position + up * r_flashlightoffsety.GetFloat();
	const Vector end = position + forward * r_flashlightfar.GetFloat();
	const Vector extent(FLASHLIGHT_TRACE_HALF_SIZE, FLASHLIGHT_TRACE_HALF_SIZE, FLASHLIGHT_TRACE_HALF_SIZE);
	CTraceFilterSkipPlayerAndViewModel filter;
	traceresult_t trace;
	ClientTraceHull(start, end, -extent, extent, FLASHLIGHT_TRACE_MASK, &filter, trace);

	const Vector toHit = trace.m_vecEndPos - start;
	m_flPullBack = EasedPullBack(m_flPullBack, toHit.Length());
	Vector direction = toHit;
	VectorNormalize(direction);
	// When the trace ends where it began, there is no direction to take from it, so the view's
	// forward is used.
	if (direction == Vector(0.0f, 0.0f, 0.0f))
		direction = forward;
	// The light moves back along its own beam, which keeps it aimed at the hit point while its
	// cone widens on a near wall.
	const Vector origin = start - direction * m_flPullBack;
	if (r_flashlightvisualizetrace.GetInt() != 0)
		DrawFlashlightTrace(origin, trace.m_vecEndPos);

	ShineProjectedLight(FlashlightStateFromConvars(direction, origin), true);
	RemoveDynamicLight();
}

// A first call always creates the light from the state. After that, r_flashlightlockposition
// freezes it at its last state if the caller honours the lock, yet the projected texture is still
// refreshed on each call.
void CFlashlightEffect::ShineProjectedLight(const FlashlightState_t &state, bool bHonourLock)
{
	CClientShadowMgr &shadows = ClientShadowMgr();
	if (m_hProjectedLight == CLIENTSHADOW_INVALID_HANDLE)
		m_hProjectedLight = shadows.CreateFlashlight(state);
	else if (!bHonourLock || r_flashlightlockposition.GetInt() == 0)
		shadows.UpdateFlashlightState(m_hProjectedLight, state);
	shadows.UpdateProjectedTexture(m_hProjectedLight, true);
}

void CFlashlightEffect::PlaceDynamicLight(const Vector &position, const Vector &forward, int distance)
{
	// Done before the engine check, so the projected light goes out even when no dynamic light can
	// be made.
	RemoveProjectedLight();
	if (!g_pEngineEffects)
		return;
	// A key other than the owner's means the engine's light now serves someone else, so a new one
	// is allocated rather than overwriting it.
	if (!m_pDynamicLight || m_pDynamicLight->m_nKey != m_nOwnerIndex)
	{
		m_pDynamicLight = g_pEngineEffects->AllocDynamicLight(m_nOwnerIndex, position, DYNAMIC_FLASHLIGHT_RADIUS,
															 DYNAMIC_FLASHLIGHT_LIFETIME);
		m_pDynamicLight->m_nFlags = 0;
	}
	m_pDynamicLight->m_vecDirection = forward;

	const float reach = static_cast<float>(distance);
	CTraceFilterSkipPlayerAndViewModel filter;
	traceresult_t trace;
	ClientTraceLine(position, position + forward * reach, DYNAMIC_FLASHLIGHT_TRACE_MASK, &filter, trace);
	m_pDynamicLight->m_vecOrigin = trace.m_vecEndPos;

	// Up to 500 units the light is at full level; beyond, it falls with the square of the
	// distance. A reach of 2000 and a fraction of 0.5 trace 1000 units, so scale is 0.5 and the
	// level 0.25 * 255, cut to 63.
	const float traced = trace.m_flFraction * reach;
	const float scale = traced < DYNAMIC_FLASHLIGHT_FULL_RANGE ? 1.0f : DYNAMIC_FLASHLIGHT_FULL_RANGE / traced;
	const auto level = static_cast<unsigned char>(scale * scale * 255.0f);
	m_pDynamicLight->m_flRadius = DYNAMIC_FLASHLIGHT_RADIUS;
	m_pDynamicLight->m_nRed = level;
	m_pDynamicLight->m_nGreen = level;
	m_pDynamicLight->m_nBlue = level;
	m_pDynamicLight->m_nExponent = 0;
	// Each placement extends the life by 0.2 s, so the light expires by itself if placements stop.
	m_pDynamicLight->m_flDieTime = FlashlightClockNow() + DYNAMIC_FLASHLIGHT_LIFETIME;
}

void CFlashlightEffect::RemoveDynamicLight()
{
	if (!m_pDynamicLight)
		return;
	// The light is ended by its die time, not freed, and only while its key is still the owner's.
	// The pointer is dropped in either case.
	if (m_pDynamicLight->m_nKey == m_nOwnerIndex)
		m_pDynamicLight->m_flDieTime = FlashlightClockNow();
	m_pDynamicLight = nullptr;
}

void CFlashlightEffect::RemoveProjectedLight()
{
	if (m_hProjectedLight == CLIENTSHADOW_INVALID_HANDLE)
		return;
	ClientShadowMgr().DestroyFlashlight(m_hProjectedLight);
	// The invalid handle makes the next ShineProjectedLight create a new light instead of updating
	// a destroyed one.
	m_hProjectedLight = CLIENTSHADOW_INVALID_HANDLE;
}

// Each call returns early when its light is absent, so this may run in any state and more than
// once.
void CFlashlightEffect::RemoveLight()
{
	RemoveDynamicLight();
	RemoveProjectedLight();
}
