/*
 * Repeats one entity's pose relative to a reference as another entity's pose relative to a second
 * reference, on a short think interval. Four names are kept beside four handles: the setters store
 * a name and resolve it at once, and MeasureThink works from the handles. Activation resolves all
 * four names and starts the think; the Enable and Disable inputs start and stop it later without
 * touching names or handles. Nothing moves until all four handles find an entity.
 */
#include "dlls/world/logic/logicmeasuremovement.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "qstdlib/strtools.h"

namespace
{
constexpr float MEASURE_MOVEMENT_INTERVAL = 0.015f;
constexpr const char *MEASURE_PLAYER_NAME = "!player";

// The first entity of the name, or null (and the warning) when there is none.
CBaseEntity *ResolveMeasureName(string_t name, const char *pszRole, bool warn)
{
	// An unset name is not an error, so it gives null without a warning.
	if (name == STRING_NONE)
		return nullptr;
	CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(name));
	if (!pEntity && warn)
		Warning("logic_measure_movement: Unable to find %s entity %s\n", pszRole, STRING(name));
	return pEntity;
}

string_t MeasurePooledOrNone(const char *pszName)
{
	// Null and empty text both become STRING_NONE, the value that the resolving code tests for.
	return pszName && pszName[0] ? AllocPooledString(pszName) : STRING_NONE;
}
} // namespace

ENTITY_FACTORY(logic_measure_movement, CLogicMeasureMovement);

DATADESC_BEGIN(CLogicMeasureMovement)
	DATADESC_KEY(m_strMeasureTarget, FIELD_STRING, "MeasureTarget"),
	DATADESC_KEY(m_strMeasureReference, FIELD_STRING, "MeasureReference"),
	DATADESC_KEY(m_strTargetReference, FIELD_STRING, "TargetReference"),
	DATADESC_MEMBER(m_hMeasureTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hMeasureReference, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hTargetReference, FIELD_EHANDLE),
	DATADESC_KEY(m_flScale, FIELD_FLOAT, "TargetScale"),
	DATADESC_KEY(m_nMeasureType, FIELD_INTEGER, "MeasureType"),
	DATADESC_THINK(MeasureThink),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetMeasureTarget", InputSetMeasureTarget),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetMeasureReference", InputSetMeasureReference),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetTarget", InputSetTarget),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetTargetReference", InputSetTargetReference),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetTargetScale", InputSetTargetScale),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
DATADESC_END(CLogicMeasureMovement)

void CLogicMeasureMovement::SetMeasureTarget(const char *pszName)
{
	m_strMeasureTarget = MeasurePooledOrNone(pszName);
	// The player may not exist yet when the name is set, so a failed lookup of that name stays
	// silent; MeasureThink tries it again.
	const bool warn = m_strMeasureTarget != STRING_NONE && Q_stricmp(STRING(m_strMeasureTarget), MEASURE_PLAYER_NAME) != 0;
	m_hMeasureTarget = ResolveMeasureName(m_strMeasureTarget, "measure target", warn);
}

void CLogicMeasureMovement::SetMeasureReference(const char *pszName)
{
	m_strMeasureReference = MeasurePooledOrNone(pszName);
	m_hMeasureReference = ResolveMeasureName(m_strMeasureReference, "measure reference", true);
}

void CLogicMeasureMovement::SetTarget(const char *pszName)
{
	m_target = MeasurePooledOrNone(pszName);
	m_hTarget = ResolveMeasureName(m_target, "movement target", true);
}

void CLogicMeasureMovement::SetTargetReference(const char *pszName)
{
	m_strTargetReference = MeasurePooledOrNone(pszName);
	m_hTargetReference = ResolveMeasureName(m_strTargetReference, "movement reference", true);
}

void CLogicMeasureMovement::Activate()
{
	BaseClass::Activate();
	// Each stored name goes through its own setter, which stores it again and fills the matching
	// handle.
	SetMeasureTarget(STRING(m_strMeasureTarget));
	SetMeasureReference(STRING(m_strMeasureReference));
	SetTarget(STRING(m_target));
	SetTargetReference(STRING(m_strTargetReference));
	SetThink(&CLogicMeasureMovement::MeasureThink);
	SetNextThink(CurrentTime() + MEASURE_MOVEMENT_INTERVAL);
}

void CLogicMeasureMovement::MeasureTransform(CBaseEntity *pEntity, Matrix3x4 &out)
{
	// Eye mode builds the matrix from eye angles and eye position; any other type value uses the
	// entity's own transform. This applies to the measured entity only, as both references use
	// their entity transforms.
	if (m_nMeasureType == MEASURE_EYE_POSITION)
		AnglesOriginToMatrix3x4(pEntity->EyeAngles(), pEntity->EyePosition(), out);
	else
		CopyMatrix3x4(pEntity->EntityToWorldTransform(), out);
}

void CLogicMeasureMovement::MeasureThink()
{
	// The next think is set before the early return below, so a missing entity skips one update
	// and does not end the thinking.
	SetNextThink(CurrentTime() + MEASURE_MOVEMENT_INTERVAL);
	// Only the player name is looked up again here. The other names are resolved when they are
	// set, so an entity that appears later under one of them is not picked up by thinking alone.
	if (!m_hMeasureTarget.Get() && m_strMeasureTarget != STRING_NONE &&
		Q_stricmp(STRING(m_strMeasureTarget), MEASURE_PLAYER_NAME) == 0)
		m_hMeasureTarget = ResolveMeasureName(m_strMeasureTarget, "measure target", false);

	CBaseEntity *pMeasureTarget = m_hMeasureTarget.Get();
	CBaseEntity *pMeasureReference = m_hMeasureReference.Get();
	CBaseEntity *pTarget = m_hTarget.Get();
	CBaseEntity *pTargetReference = m_hTargetReference.Get();
	if (!pMeasureTarget || !pMeasureReference || !pTarget || !pTargetReference)
		return;

	Matrix3x4 measured;
	MeasureTransform(pMeasureTarget, measured);
	Matrix3x4 toMeasured;
	InvertMatrix3x4(measured, toMeasured);
	Matrix3x4 reference;
	// Gives the measure reference's pose in the measured entity's space: the inverse of the
	// measured transform times the reference transform.
	ConcatMatrices3x4(toMeasured, pMeasureReference->EntityToWorldTransform(), reference);
	// A scale of 0, the default, means no scaling and also avoids a division by zero; 1 would
	// change nothing. Only the translation column is divided, so rotation is copied in full.
	if (m_flScale != 0.0f && m_flScale != 1.0f)
	{
		Vector translation;
		GetMatrixColumn(reference, 3, translation);
		SetMatrixColumn(translation * (1.0f / m_flScale), 3, reference);
	}
	Matrix3x4 relative;
	// Inverting turns the pose round, into the measured entity as seen from its reference. Without
	// rotation, a reference at x 100 and a measured entity at x 180 give -80 above; a scale of 4
	// makes it -20, and the inverse is 20. A target reference at x 500 then puts the target at x
	// 520.
	InvertMatrix3x4(reference, relative);
	Matrix3x4 placed;
	ConcatMatrices3x4(pTargetReference->EntityToWorldTransform(), relative, placed);

	Vector origin;
	GetMatrixColumn(placed, 3, origin);
	QAngle angles;
	Matrix3x4ToAngles(placed, angles);
	pTarget->SetAbsOrigin(origin);
	pTarget->SetAbsAngles(angles);
}

void CLogicMeasureMovement::InputSetMeasureTarget(inputparams_t &params)
{
	SetMeasureTarget(params.value.String());
	// A new measure target also resolves the target and target reference names again, which can
	// pick up entities created since. The measure reference keeps its handle.
	SetTarget(STRING(m_target));
	SetTargetReference(STRING(m_strTargetReference));
}

void CLogicMeasureMovement::InputSetMeasureReference(inputparams_t &params)
{
	SetMeasureReference(params.value.String());
}

void CLogicMeasureMovement::InputSetTarget(inputparams_t &params)
{
	SetTarget(params.value.String());
}

void CLogicMeasureMovement::InputSetTargetReference(inputparams_t &params)
{
	SetTargetReference(params.value.String());
}

void CLogicMeasureMovement::InputSetTargetScale(inputparams_t &params)
{
	m_flScale = params.value.Float();
}

void CLogicMeasureMovement::InputEnable(inputparams_t &)
{
	// The think function has to be set again as well as the time, because InputDisable clears
	// both.
	SetThink(&CLogicMeasureMovement::MeasureThink);
	SetNextThink(CurrentTime() + MEASURE_MOVEMENT_INTERVAL);
}

void CLogicMeasureMovement::InputDisable(inputparams_t &)
{
	SetThink(nullptr);
	SetNextThink(NEVER_THINK_TIME);
}
