// CBaseEntity's input/output tracing (the timed lines of traced inputs and
// outputs) and the debug drawing its overlay bits select.
#include "dlls/entities/base/baseentity.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/text/numberconvert.h"

#include <cstdio>

namespace
{
constexpr size_t TRACE_LINE_SIZE = 1024;

// The name a trace shows for an entity: its name, else its class name; a missing
// caller shows as "<<null>>".
const char *TraceName(const CBaseEntity *pEntity)
{
	return pEntity ? pEntity->GetDebugName() : "<<null>>";
}

// An axis-aligned world box drawn around its centre.
void DrawWorldBox(const Vector &worldMins, const Vector &worldMaxs, int r, int g, int b)
{
	// The box is drawn from a centre and offsets from it, so world corners are made relative
	// first: corners (0,0,0) and (10,20,30) give centre (5,10,15) and offsets (-5,-10,-15) and
	// (5,10,15).
	const Vector center = (worldMins + worldMaxs) * 0.5f;
	DebugDrawBox(center, worldMins - center, worldMaxs - center, r, g, b, 0, 0.0f);
}
} // namespace

// Puts the newest line at the front, so DrawTimedOverlays lists it first. Both times are cut to
// whole seconds: a line added at 12.7 for 10 seconds starts at 12 and expires at 22. Null text is
// stored as an empty line.
void CBaseEntity::AddTimedOverlayText(const char *pszText, int duration)
{
	const float flNow = CurrentTime();
	m_TimedOverlayList.insert(m_TimedOverlayList.begin(),
							  TimedOverlayLine{pszText ? pszText : "",
											   FloatToIntTruncated(flNow + static_cast<float>(duration)),
											   FloatToIntTruncated(flNow)});
	// The oldest lines are at the back, so shrinking the list drops those.
	if (m_TimedOverlayList.size() > MAX_TIMED_OVERLAY_LINES)
		m_TimedOverlayList.resize(MAX_TIMED_OVERLAY_LINES);
}

// AcceptInput calls this before it converts the value, so the line shows the value in the type it
// was sent with. Types other than integer and string are traced without their value.
void CBaseEntity::AddTimedDebugMessage(const char *pszInputName, CBaseEntity *pCaller, const variant_t &value)
{
	char line[TRACE_LINE_SIZE];
	const char *pszCaller = TraceName(pCaller);
	switch (value.FieldType())
	{
	case FIELD_INTEGER:
		snprintf(line, sizeof(line), "%3.1f  (%s,%d) <-- (%s)\n", CurrentTime(), pszInputName, value.Int(), pszCaller);
		AddTimedOverlayText(line, 10);
		break;
	case FIELD_STRING:
		snprintf(line, sizeof(line), "%3.1f  (%s,%s) <-- (%s)\n", CurrentTime(), pszInputName,
				 STRING(value.StringID()), pszCaller);
		AddTimedOverlayText(line, 10);
		break;
	default:
		snprintf(line, sizeof(line), "%3.1f  (%s) <-- (%s)\n", CurrentTime(), pszInputName, pszCaller);
		AddTimedOverlayText(line, 10);
		break;
	}
}

void CBaseEntity::AddTimedOutputMessage(const CEventAction &action)
{
	char line[TRACE_LINE_SIZE];
	const char *pszTarget = STRING(action.m_iTarget);
	const char *pszInput = STRING(action.m_iTargetInput);
	// An output without a delay leaves the delay out of its line.
	if (action.m_flDelay == 0.0f)
	{
		snprintf(line, sizeof(line), "%3.1f  (%s) --> (%s)\n", CurrentTime(), pszInput, pszTarget);
		AddTimedOverlayText(line, 10);
	}
	else
	{
		snprintf(line, sizeof(line), "%3.1f  (%s) --> (%s),%.1f) \n", CurrentTime(), pszInput, pszTarget,
				 action.m_flDelay);
		AddTimedOverlayText(line, 10);
	}
}

// The timed lines are handled whatever the bits say, so lines already recorded still age and
// expire after tracing is switched off. The other drawings each depend on their own bits, and
// those drawn here are given a duration of zero, so they have to be issued again on each call.
void CBaseEntity::DrawDebugGeometryOverlays()
{
	DrawTimedOverlays();
	DrawDebugTextOverlays();
	if (m_debugOverlays & OVERLAY_NAME_BIT)
		DebugDrawEntityText(entindex(), 0, GetDebugName(), 0.0f, 255, 255, 255, 255);
	if (m_debugOverlays & OVERLAY_BBOX_BIT)
		DrawBBoxOverlay();
	if (m_debugOverlays & OVERLAY_ABSBOX_BIT)
		DrawAbsBoxOverlay();
	if (m_debugOverlays & OVERLAY_PIVOT_BIT)
		DrawPivotOverlay();
	// The mass centre is kept in the physics object's local space and must be brought into world
	// space before the cross is drawn. Either the box bit or the pivot bit asks for it.
	if ((m_debugOverlays & (OVERLAY_BBOX_BIT | OVERLAY_PIVOT_BIT)) && m_pPhysicsObject)
	{
		Vector massCenter;
		m_pPhysicsObject->LocalToWorld(&massCenter, m_pPhysicsObject->GetMassCenterLocalSpace());
		DebugDrawCross3D(massCenter, 12.0f, 255, 0, 0, false, 0.0f);
	}
	if ((m_debugOverlays & OVERLAY_BLOCKS_LOS) && BlocksLOS())
		DebugDrawEntityBounds(this, 255, 255, 255, 0, 0.0f);
}

int CBaseEntity::DrawDebugTextOverlays()
{
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return 1;
	char line[512];
	snprintf(line, sizeof(line), "(%d) Name: %s (%s)", entindex(), GetDebugName(), GetClassname());
	DebugDrawEntityText(entindex(), 1, line, 0.0f, 255, 255, 255, 255);
	snprintf(line, sizeof(line), "Model:%s", STRING(GetModelName()));
	DebugDrawEntityText(entindex(), 2, line, 0.0f, 255, 255, 255, 255);
	return 3;
}

void CBaseEntity::DrawTimedOverlays()
{
	if (m_debugOverlays & OVERLAY_MESSAGE_BIT)
	{
		char line[512];
		snprintf(line, sizeof(line), "[%s]", GetDebugName());
		DebugDrawEntityText(entindex(), 0, line, 0.0f, 255, 255, 255, 255);
	}
	// While the event queue is paused no line expires or fades, so a trace can be read at leisure.
	const bool paused = g_InputEventQueue.IsPaused();
	const float flNow = CurrentTime();
	// The comparison is strict: a line that expires at 22 stays through 22.0 and goes at the first
	// time after it.
	std::erase_if(m_TimedOverlayList, [&](const TimedOverlayLine &line) {
		return !paused && static_cast<float>(line.m_nExpireTime) < flNow;
	});
	int lineNumber = 1;
	for (const TimedOverlayLine &line : m_TimedOverlayList)
	{
		int age = 0;
		// Age runs from 0 to 255 over the line's life. Started at 12 and expiring at 22, a line at
		// time 17 has age 127 and is drawn with alpha 128. Equal start and expiry times would
		// divide by zero, so such a line keeps age 0.
		if (!paused && line.m_nExpireTime != line.m_nStartTime)
			age = static_cast<int>((flNow - static_cast<float>(line.m_nStartTime)) /
								   static_cast<float>(line.m_nExpireTime - line.m_nStartTime) * 255.0f);
		// From age 50, about a fifth of its life, a line turns to the darker colour. A negative
		// age, from a clock earlier than the start time, counts as 0 so that alpha stays within
		// 255.
		const bool old = age >= 50;
		DebugDrawEntityText(entindex(), lineNumber++, line.m_Text.c_str(), 0.0f, old ? 185 : 255, old ? 145 : 205,
							old ? 145 : 205, 255 - (age < 0 ? 0 : age));
	}
}

void CBaseEntity::DrawBBoxOverlay()
{
	if (!edict())
		return;
	DebugDrawEntityBounds(this, 255, 100, 0, 0, 0.0f);
	// An entity with separate trigger bounds gets a second, cyan box, since those bounds can
	// differ from its collision box.
	if (CollisionProp()->GetSolidFlags() & SOLIDFLAG_USE_TRIGGER_BOUNDS)
	{
		Vector worldMins, worldMaxs;
		CollisionProp()->GetWorldSurroundingBounds(&worldMins, &worldMaxs);
		DrawWorldBox(worldMins, worldMaxs, 0, 255, 255);
	}
}

void CBaseEntity::DrawAbsBoxOverlay()
{
	if (!edict())
		return;
	Vector worldMins, worldMaxs;
	// The object's own box is turned into the axis-aligned world box that encloses it, so a
	// rotated entity shows a larger box here than its collision box.
	CollisionProp()->WorldSpaceAABB(CollisionProp()->OBBMins(), CollisionProp()->OBBMaxs(), &worldMins, &worldMaxs);
	// A sleeping physics object is drawn in dull olive, anything else in green.
	if (m_pPhysicsObject && m_pPhysicsObject->IsAsleep())
		DrawWorldBox(worldMins, worldMaxs, 90, 120, 0);
	else
		DrawWorldBox(worldMins, worldMaxs, 0, 200, 0);
}

// Draws three 20-unit axes from the origin: forward in red, right in green and up in blue.
void CBaseEntity::DrawPivotOverlay()
{
	if (!edict())
		return;
	Vector forward, right, up;
	GetVectors(&forward, &right, &up);
	const Vector &origin = GetAbsOrigin();
	DebugDrawLine(origin, origin + forward * 20.0f, 255, 0, 0, true, 0.0f);
	DebugDrawLine(origin, origin + right * 20.0f, 0, 255, 0, true, 0.0f);
	DebugDrawLine(origin, origin + up * 20.0f, 0, 0, 255, true, 0.0f);
}
