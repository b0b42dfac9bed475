/*
 * Makes a spring in the physics environment between two named objects, or between one and the
 * world, and passes later changes on to it. Spawn checks the keys and settles the natural length,
 * then Activate finds the objects, orders the two end points and creates the spring. The m_temp
 * values serve as the creation settings and afterwards mirror what the inputs set, which the debug
 * overlays read. An entity whose end point or objects are unusable removes itself in Activate, so
 * the other methods test m_pSpring before using it.
 */
#include "dlls/physics/constraints/physspring.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/constraints/constraintteleport.h"
#include "dlls/physics/constraints/constraintvalues.h"
#include "dlls/physics/environment/physicsqueries.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "interfaces/iqphysicsspring.h"
#include "ostrum1/mathlib/finitevalues.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cstdio>
#include <utility>

ENTITY_FACTORY(phys_spring, CPhysicsSpring);

// The spring itself is saved through the physics object operations, which is why Activate can find
// m_pSpring already set after a restore.
DATADESC_BEGIN(CPhysicsSpring)
	DATADESC_CUSTOM(m_pSpring, GetPhysObjSaveRestoreOps(PHYSSAVE_SPRING)),
	DATADESC_MEMBER(m_isLocal, FIELD_BOOLEAN),
	DATADESC_KEY(m_tempConstant, FIELD_FLOAT, "constant"),
	DATADESC_KEY(m_tempLength, FIELD_FLOAT, "length"),
	DATADESC_KEY(m_tempDamping, FIELD_FLOAT, "damping"),
	DATADESC_KEY(m_tempRelativeDamping, FIELD_FLOAT, "relativedamping"),
	DATADESC_KEY(m_nameAttachStart, FIELD_STRING, "attach1"),
	DATADESC_KEY(m_nameAttachEnd, FIELD_STRING, "attach2"),
	DATADESC_MEMBER(m_start, FIELD_POSITION_VECTOR),
	DATADESC_KEY(m_end, FIELD_POSITION_VECTOR, "springaxis"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpringConstant", InputSetSpringConstant),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpringDamping", InputSetSpringDamping),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpringLength", InputSetSpringLength),
DATADESC_END(CPhysicsSpring)

namespace
{
// Gives an unset name as empty text, so the lookups and the error message get a string in either
// case.
const char *SpringName(string_t name)
{
	return name != STRING_NONE ? STRING(name) : "";
}
} // namespace

// PhysDestroyLevelEnvironment sets physenv to null, so a spring entity that outlives the
// environment just drops its pointer instead of asking for the spring's destruction.
CPhysicsSpring::~CPhysicsSpring()
{
	if (m_pSpring && physenv)
		physenv->DestroySpring(m_pSpring);
	m_pSpring = nullptr;
}

void CPhysicsSpring::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	// The absolute position has to be up to date before it is stored as the start point.
	CalcAbsolutePosition();
	m_start = GetAbsOrigin();
	m_tempConstant = ConstraintNonNegativeValue(*this, "constant", m_tempConstant, DEFAULT_CONSTANT);
	m_tempDamping = ConstraintNonNegativeValue(*this, "damping", m_tempDamping, DEFAULT_DAMPING);
	m_tempRelativeDamping =
		ConstraintNonNegativeValue(*this, "relativedamping", m_tempRelativeDamping, DEFAULT_RELATIVE_DAMPING);
	m_tempLength = ConstraintNonNegativeValue(*this, "length", m_tempLength, 0.0f);
	// A length of 0 stands for the distance between the two points: an origin at (0, 0, 0) and an
	// end at (0, 0, 64) give 64. The keys must be checked first, since a rejected length arrives
	// here as 0.
	if (m_tempLength <= 0.0f)
		m_tempLength = (m_end - m_start).Length();
}

// Looks both names up and keeps their order when both are found. With one found, that object
// becomes the end whichever key named it, and the world is the start. With none found pEnd is
// null, which Activate must check.
void CPhysicsSpring::FindSpringEnds(IPhysicsObject *&pStart, IPhysicsObject *&pEnd)
{
	IPhysicsObject *pObjectA = FindPhysicsObjectByName(SpringName(m_nameAttachStart));
	IPhysicsObject *pObjectB = FindPhysicsObjectByName(SpringName(m_nameAttachEnd));
	if (pObjectA && pObjectB)
	{
		if (g_pNotify)
		{
			if (CBaseEntity *pEntityA = EntityOfObject(pObjectA))
				g_pNotify->AddEntity(this, pEntityA);
			if (CBaseEntity *pEntityB = EntityOfObject(pObjectB))
				g_pNotify->AddEntity(this, pEntityB);
		}
		pStart = pObjectA;
		pEnd = pObjectB;
		return;
	}
	pStart = PhysGetWorldObject();
	pEnd = pObjectA ? pObjectA : pObjectB;
}

// A restored spring is already made; it only registers for its ends'
// teleports again, as a freshly made one did.
void CPhysicsSpring::Activate()
{
	BaseClass::Activate();
	if (m_pSpring)
	{
		// Asks the spring for its ends instead of looking the names up again, so registration
		// follows the objects it really joins.
		IPhysicsObject *pStart = m_pSpring->GetStartObject();
		IPhysicsObject *pEnd = m_pSpring->GetEndObject();
		CBaseEntity *pStartEntity = EntityOfObject(pStart);
		CBaseEntity *pEndEntity = EntityOfObject(pEnd);
		if (g_pNotify && pStartEntity && pEndEntity)
		{
			g_pNotify->AddEntity(this, pStartEntity);
			g_pNotify->AddEntity(this, pEndEntity);
		}
		return;
	}
	// An end that is no position would put no numbers into the solver.
	if (!IsFinite(m_end))
	{
		Warning("phys_spring %s: its \"springaxis\" end is no position; no spring is made\n", GetDebugName());
		UTIL_Remove(this);
		return;
	}
	IPhysicsObject *pStart = nullptr;
	IPhysicsObject *pEnd = nullptr;
	FindSpringEnds(pStart, pEnd);
	// Fails without an environment, without a found object, or when both ends are the same object,
	// as when both keys name one entity.
	if (!physenv || !pEnd || pStart == pEnd)
	{
		DevMsg("ERROR: Can't init spring %s from \"%s\" to \"%s\"\n", GetDebugName(), SpringName(m_nameAttachStart),
			   SpringName(m_nameAttachEnd));
		UTIL_Remove(this);
		return;
	}

	// The start is the point nearer to the first object.
	Vector endPosition;
	pEnd->GetPosition(&endPosition, nullptr);
	// The second object's position alone decides: the points swap unless it is farther from
	// m_start than from m_end. With that object at height 100, m_start at 100 and m_end at 0, the
	// test 0 > 10000 fails and they swap. A tie swaps too. The natural length from Spawn still
	// holds, as the distance is the same both ways.
	if (!((endPosition - m_start).LengthSqr() > (endPosition - m_end).LengthSqr()))
		std::swap(m_start, m_end);

	springdesc_t spring;
	spring.constant = m_tempConstant;
	spring.naturalLength = m_tempLength;
	spring.damping = m_tempDamping;
	spring.relativeDamping = m_tempRelativeDamping;
	spring.startPosition = m_start;
	spring.endPosition = m_end;
	// Both points are world positions, so the library must not read them as offsets within the
	// objects.
	spring.useLocalPositions = false;
	spring.onlyStretch = HasSpawnFlags(kSpringFlagOnlyStretch);
	m_pSpring = physenv->CreateSpring(pStart, pEnd, spring);
}

void CPhysicsSpring::NotifySystemEvent(CBaseEntity *pNotify, notify_system_event_t eventType,
									   const notify_system_event_params_t &params)
{
	// An event can reach the entity while it has no spring, and the ends below are read from the
	// spring itself.
	if (!m_pSpring)
		return;
	PhysFollowTeleport(m_nLastTeleportTick, m_pSpring->GetStartObject(), m_pSpring->GetEndObject(), pNotify,
					   eventType, params);
}

// Passes the current value as the fallback for a bad number. The result is stored before the
// spring is tested, so an input that comes before Activate still shapes the spring when it is
// made.
void CPhysicsSpring::InputSetSpringConstant(inputparams_t &params)
{
	m_tempConstant = ConstraintNonNegativeValue(*this, "SetSpringConstant", params.value.Float(), m_tempConstant);
	if (m_pSpring)
		m_pSpring->SetConstant(m_tempConstant);
}

// Changes the plain damping; the relative damping has no input and keeps its value from Spawn.
void CPhysicsSpring::InputSetSpringDamping(inputparams_t &params)
{
	m_tempDamping = ConstraintNonNegativeValue(*this, "SetSpringDamping", params.value.Float(), m_tempDamping);
	if (m_pSpring)
		m_pSpring->SetDamping(m_tempDamping);
}

// A length of 0 is taken as it is here, unlike in Spawn, where it stands for the distance between
// the points.
void CPhysicsSpring::InputSetSpringLength(inputparams_t &params)
{
	m_tempLength = ConstraintNonNegativeValue(*this, "SetSpringLength", params.value.Float(), m_tempLength);
	if (m_pSpring)
		m_pSpring->SetNaturalLength(m_tempLength);
}

// Continues below the base class's text and returns the next free line, so a further override can
// go on from there.
int CPhysicsSpring::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	const float values[3] = {m_tempConstant, m_tempLength, m_tempDamping};
	const char *const labels[3] = {"Constant", "Length", "Damping"};
	for (int i = 0; i < 3; ++i)
	{
		char text[64];
		// Gives text such as "Constant: 150.00". Even the largest float, with 39 digits before the
		// point, makes 52 characters and fits the buffer.
		std::snprintf(text, sizeof(text), "%s: %3.2f", labels[i], values[i]);
		DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	}
	return line;
}

// Blue up to the natural length, red for the stretch beyond it.
void CPhysicsSpring::DrawDebugGeometryOverlays()
{
	if ((m_debugOverlays & OVERLAY_BBOX_BIT) && m_pSpring)
	{
		// An end whose body is gone stays at the spring entity.
		Vector start = GetAbsOrigin();
		Vector end = start;
		m_pSpring->GetEndpoints(&start, &end);
		Vector direction = end - start;
		VectorNormalize(direction);
		// In a spring shorter than its natural length this point lies beyond the end. With length
		// 100 and ends 60 apart, blue runs 100 units and red comes back over the last 40.
		const Vector mid = start + direction * m_tempLength;
		DebugDrawLine(start, mid, 0, 0, 255, false, 0.0f);
		DebugDrawLine(mid, end, 255, 0, 0, false, 0.0f);
	}
	BaseClass::DrawDebugGeometryOverlays();
}
