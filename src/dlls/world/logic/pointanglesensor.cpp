/*
 * Compares the direction a target entity faces with the direction to a look-at entity, using the
 * cosine of the angle between them. Activate resolves both names to handles and starts the think,
 * which reschedules itself for as long as the target exists. Each think sends the target's forward
 * vector and tracks whether the facing output has fired. The Test input makes the same comparison
 * on demand, apart from that tracking.
 */
#include "dlls/world/logic/pointanglesensor.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace
{
float SensorDegreesToRadians(float degrees)
{
	return degrees * static_cast<float>(std::numbers::pi / 180.0);
}

float SensorRadiansToDegrees(float radians)
{
	return radians * static_cast<float>(180.0 / std::numbers::pi);
}

Vector SensorForwardOf(CBaseEntity *pEntity)
{
	Vector forward;
	AnglesToForward(pEntity->GetAbsAngles(), forward);
	return forward;
}
} // namespace

bool FacesWithin(CBaseEntity *pEntity, CBaseEntity *pLookAt, float tolerance, float *pDot)
{
	if (pDot)
		*pDot = 0.0f;
	if (!pEntity || !pLookAt)
		return false;
	Vector toLookAt = pLookAt->GetAbsOrigin() - pEntity->GetAbsOrigin();
	const float length = toLookAt.Length();
	// Scaling to length 1 makes the dot product a cosine. Two entities at the same origin have no
	// direction between them; the vector stays zero, the dot is 0, and only a tolerance of 0 or
	// less accepts it.
	if (length > 0.0f)
		toLookAt = toLookAt * (1.0f / length);
	const float dot = DotProduct(SensorForwardOf(pEntity), toLookAt);
	if (pDot)
		*pDot = dot;
	return dot >= tolerance;
}

ENTITY_FACTORY(point_anglesensor, CPointAngleSensor);

DATADESC_BEGIN(CPointAngleSensor)
	DATADESC_KEY(m_bDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_KEY(m_nLookAtName, FIELD_STRING, "lookatname"),
	DATADESC_MEMBER(m_hTargetEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hLookAtEntity, FIELD_EHANDLE),
	DATADESC_KEY(m_flDuration, FIELD_FLOAT, "duration"),
	DATADESC_MEMBER(m_flDotTolerance, FIELD_FLOAT),
	DATADESC_MEMBER(m_flFacingTime, FIELD_TIME),
	DATADESC_MEMBER(m_bFired, FIELD_BOOLEAN),
	DATADESC_OUTPUT(m_OnFacingLookat, "OnFacingLookat"),
	DATADESC_OUTPUT(m_OnNotFacingLookat, "OnNotFacingLookat"),
	DATADESC_OUTPUT(m_TargetDir, "TargetDir"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Test", InputTest),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetTargetEntity", InputSetTargetEntity),
DATADESC_END(CPointAngleSensor)

bool CPointAngleSensor::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "tolerance") != 0)
		return BaseClass::KeyValue(pszKeyName, pszValue);
	// The map gives degrees but the cosine is stored, so Think needs no inverse cosine. From 0 to
	// 180 degrees a wider angle means a smaller number: 60 becomes about 0.5, and FacesWithin
	// accepts dots from there up to 1.
	m_flDotTolerance = std::cos(SensorDegreesToRadians(static_cast<float>(std::atof(pszValue))));
	return true;
}

void CPointAngleSensor::Activate()
{
	BaseClass::Activate();
	// Only empty handles are looked up, so a target that is already set survives another Activate.
	if (!m_hTargetEntity.Get() && m_target != STRING_NONE)
		m_hTargetEntity = gEntList.FindEntityByName(nullptr, STRING(m_target));
	if (!m_hLookAtEntity.Get() && m_nLookAtName != STRING_NONE)
	{
		m_hLookAtEntity = gEntList.FindEntityByName(nullptr, STRING(m_nLookAtName));
		if (!m_hLookAtEntity.Get())
			DevMsg(1, "Angle sensor '%s' could not find look at entity '%s'.\n", GetDebugName(),
				   STRING(m_nLookAtName));
	}
	if (!m_bDisabled && m_hTargetEntity.Get())
		SetNextThink(CurrentTime());
}

void CPointAngleSensor::Think()
{
	CBaseEntity *pTarget = m_hTargetEntity.Get();
	// Returning without a new think time ends the polling once the target is gone;
	// InputSetTargetEntity can start it again with a new target.
	if (!pTarget)
		return;
	m_TargetDir.Set(SensorForwardOf(pTarget), this, this);

	if (CBaseEntity *pLookAt = m_hLookAtEntity.Get())
	{
		if (FacesWithin(pTarget, pLookAt, m_flDotTolerance))
		{
			// m_bFired allows one m_OnFacingLookat per spell of facing; it is cleared when the
			// target is found facing away.
			if (!m_bFired)
			{
				// Zero means that no start time is noted. With a duration of 0 the output fires in
				// the same think that notes the start.
				if (m_flFacingTime == 0.0f)
					m_flFacingTime = CurrentTime();
				if (m_flFacingTime + m_flDuration <= CurrentTime())
				{
					m_OnFacingLookat.FireOutput(this, this);
					m_bFired = true;
				}
			}
		}
		else if (m_bFired)
		{
			m_bFired = false;
			m_flFacingTime = 0.0f;
		}
	}
	SetNextThink(CurrentTime());
}

void CPointAngleSensor::InputEnable(inputparams_t &)
{
	m_bDisabled = false;
	// Without a target there is nothing to poll, so only the flag changes, and
	// InputSetTargetEntity starts the think when it finds one.
	if (m_hTargetEntity.Get())
		SetNextThink(CurrentTime());
}

void CPointAngleSensor::InputDisable(inputparams_t &)
{
	m_bDisabled = true;
	SetNextThink(NEVER_THINK_TIME);
}

void CPointAngleSensor::InputToggle(inputparams_t &params)
{
	if (m_bDisabled)
		InputEnable(params);
	else
		InputDisable(params);
}

void CPointAngleSensor::InputTest(inputparams_t &params)
{
	// This works while the sensor is disabled too, and leaves m_bFired and the facing time alone.
	// If either entity is missing, FacesWithin is false and m_OnNotFacingLookat fires.
	if (FacesWithin(m_hTargetEntity.Get(), m_hLookAtEntity.Get(), m_flDotTolerance))
		m_OnFacingLookat.FireOutput(params.pActivator, this);
	else
		m_OnNotFacingLookat.FireOutput(params.pActivator, this);
}

void CPointAngleSensor::InputSetTargetEntity(inputparams_t &params)
{
	const char *pszName = params.value.String();
	// An empty name clears the target and stops the think, while m_bDisabled keeps its value.
	if (!pszName || !pszName[0])
	{
		m_target = STRING_NONE;
		m_hTargetEntity = nullptr;
		SetNextThink(NEVER_THINK_TIME);
		return;
	}
	m_target = AllocPooledString(pszName);
	// The activator is passed along with the name for the search. If nothing is found the handle
	// becomes null, and a think that is still due stops by itself.
	m_hTargetEntity = gEntList.FindEntityByName(nullptr, pszName, params.pActivator);
	if (!m_bDisabled && m_hTargetEntity.Get())
		SetNextThink(CurrentTime());
}

int CPointAngleSensor::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	float dot = 0.0f;
	const bool facing = FacesWithin(m_hTargetEntity.Get(), m_hLookAtEntity.Get(), m_flDotTolerance, &dot);
	char text[256];
	auto draw = [&]() { DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255); };
	// acos is defined only from -1 to 1, and rounding can push the dot of two unit vectors
	// slightly past 1, hence the clamp. When an entity is missing the dot is 0, so the angle reads
	// 90.00.
	snprintf(text, sizeof(text), "delta ang (dot)    : %.2f (%f)", SensorRadiansToDegrees(std::acos(std::clamp(dot, -1.0f, 1.0f))), dot);
	draw();
	snprintf(text, sizeof(text), "tolerance ang (dot): %.2f (%f)", SensorRadiansToDegrees(std::acos(std::clamp(m_flDotTolerance, -1.0f, 1.0f))),
			 m_flDotTolerance);
	draw();
	snprintf(text, sizeof(text), "facing: %s", facing ? "yes" : "no");
	draw();
	return line;
}
