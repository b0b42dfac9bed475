#include "engine/services/enginetrace.h"

#include "engine/level/brush.h"
#include "engine/level/hostlevel.h"
#include "engine/level/segmentbox.h"
#include "engine/services/collisionframe.h"
#include "engine/services/spatialpartition.h"
#include "engine/services/surfacetable.h"
#include "interfaces/contents.h"
#include "interfaces/icollideable.h"
#include "interfaces/iserverunknown.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/itracefilter.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cstdint>

// Every handle entity of the server's solid list is a server entity.
const TraceEntitySide_t SERVER_TRACE_SIDE = {
	PARTLIST_SOLID,
	[](IHandleEntity *pHandleEntity) { return static_cast<IServerUnknown *>(pHandleEntity)->GetCollideable(); },
	[](IHandleEntity *pHandleEntity) { return static_cast<IServerUnknown *>(pHandleEntity)->GetBaseEntity(); },
	[]() -> CBaseEntity * {
		IServerUnknown *pWorld = HostLevel().WorldEntity();
		return pWorld ? pWorld->GetBaseEntity() : nullptr;
	},
};

const TraceEntitySide_t NO_CLIENT_TRACE_SIDE = {
	PARTLIST_CLIENT_SOLID,
	[](IHandleEntity *) -> ICollideable * { return nullptr; },
	[](IHandleEntity *) -> CBaseEntity * { return nullptr; },
	[]() -> CBaseEntity * { return nullptr; },
};

PUBLISH_INTERFACE(CEngineTrace, IEngineTraceServer, ENGINETRACESERVER_INTERFACE_VERSION);

namespace
{
CEngineTraceClient g_EngineTraceClient;
}

PUBLISH_INTERFACE_OBJECT(CEngineTraceClient, IEngineTraceClient, ENGINETRACECLIENT_INTERFACE_VERSION,
								  g_EngineTraceClient);

CEngineTraceClient::CEngineTraceClient() : CEngineTrace(m_ClientSide), m_ClientSide(NO_CLIENT_TRACE_SIDE)
{
}

void CEngineTraceClient::ClearEntitySide()
{
	m_ClientSide = NO_CLIENT_TRACE_SIDE;
}

CEngineTraceClient &EngineTraceClient()
{
	return g_EngineTraceClient;
}

namespace
{
// Far more than a trace's stand-off and the rounding of its distances: a box
// this far from a ray is surely missed.
const Vector NEAR_MARGIN(1.0f, 1.0f, 1.0f);

// The surface name of a trace that hit nothing, and of entity boxes.
constexpr const char *EMPTY_SURFACE = "**empty**";
constexpr const char *STUDIO_SURFACE = "**studio**";

// The surface property index of a surface name, remembered by the name's
// address: the names traces carry are interned or constant, so an address
// always names the same text. Properties are only ever added, so a found index
// stays right; a name without properties is asked again once more were added.
class CSurfaceIndexCache
{
public:
	int IndexOf(const char *pszName)
	{
		const IQPhysicsSurfaceProps *pSurfaces = EngineSurfaceTable();
		const int nCount = pSurfaces ? pSurfaces->SurfacePropCount() : 0;
		Entry &entry = m_Entries[(reinterpret_cast<uintptr_t>(pszName) >> 3) % CACHE_SIZE];
		if (entry.m_pszName != pszName || (entry.m_nIndex < 0 && entry.m_nSurfaceCount != nCount))
			entry = {pszName, pSurfaces ? pSurfaces->GetSurfaceIndex(pszName) : -1, nCount};
		return entry.m_nIndex;
	}

private:
	static constexpr size_t CACHE_SIZE = 64;
	struct Entry
	{
		const char *m_pszName = nullptr;
		int m_nIndex = -1;
		int m_nSurfaceCount = -1;
	};
	Entry m_Entries[CACHE_SIZE];
};

int SurfaceIndexOf(const char *pszName)
{
	thread_local CSurfaceIndexCache s_Cache;
	return s_Cache.IndexOf(pszName);
}

BrushRay_t BrushRayOf(const raydesc_t &ray)
{
	return BrushRay_t{ray.m_vecStart, ray.m_vecDelta, ray.m_vecExtents, ray.m_bIsRay};
}

// A miss from the caller's start point (the box's start, not its centre).
void InitTrace(const raydesc_t &ray, traceresult_t &trace)
{
	trace = traceresult_t();
	trace.m_vecStartPos = ray.m_vecStart + ray.m_vecStartOffset;
	trace.m_vecEndPos = trace.m_vecStartPos + ray.m_vecDelta;
	trace.m_flFraction = 1.0f;
	trace.m_pszSurfaceName = EMPTY_SURFACE;
}

// Writes what a brush clip found into the trace; pFrame gives the space the clip
// was made in (null for world space).
void FillTrace(const raydesc_t &ray, const BrushTrace_t &clip, const CCollisionFrame *pFrame, traceresult_t &trace)
{
	trace.m_flFraction = clip.m_flFraction;
	trace.m_vecEndPos = trace.m_vecStartPos + ray.m_vecDelta * clip.m_flFraction;
	trace.m_bStartSolid = clip.m_bStartSolid;
	trace.m_bAllSolid = clip.m_bAllSolid;
	trace.m_flFractionLeftSolid = clip.m_flFractionLeftSolid;
	trace.m_nContents = clip.m_nContents;
	if (!clip.m_bHitPlane)
		return;

	ClipPlane &plane = trace.m_Plane;
	plane.m_vecNormal = pFrame ? pFrame->DirectionToWorld(clip.m_vecNormal) : clip.m_vecNormal;
	plane.m_flDist = pFrame ? clip.m_flDist + plane.m_vecNormal.Dot(pFrame->Origin()) : clip.m_flDist;
	plane.m_nType = pFrame && !pFrame->IsAxisAligned() ? PlaneTypeOf(plane.m_vecNormal) : clip.m_nPlaneType;
	plane.m_nSignBits = static_cast<uint8_t>(PlaneSignBits(plane));
	trace.m_pszSurfaceName = clip.m_pszSurfaceName;
	trace.m_nSurfaceFlags = static_cast<uint16_t>(clip.m_nSurfaceFlags);
	// A face named after a surface property has its properties; any other is "default".
	const int nSurfaceProps = SurfaceIndexOf(clip.m_pszSurfaceName);
	trace.m_nSurfaceProps = static_cast<short>(nSurfaceProps > 0 ? nSurfaceProps : 0);
}

// The brushes of the collideable's model, however it collides; null for a model of another kind.
const CBrushModel *ModelBrushesOf(ICollideable *pCollide)
{
	const modeldata_t *pModel = pCollide->GetCollisionModel();
	return pModel && pModel->m_nType == MODELKIND_BRUSH ? pModel->m_pBrushes : nullptr;
}

// The brushes an entity collides with, when it collides as a brush model.
const CBrushModel *BrushesOf(ICollideable *pCollide)
{
	SolidType_t solid = pCollide->GetSolid();
	if (solid != SOLIDTYPE_BRUSH && solid != SOLIDTYPE_PHYSICS)
		return nullptr;
	return ModelBrushesOf(pCollide);
}

// The space the collideable's shape is given in; plain boxes never turn.
CCollisionFrame FrameOf(ICollideable *pCollide)
{
	bool turns = pCollide->GetSolid() != SOLIDTYPE_BOX;
	return CCollisionFrame(pCollide->GetCollisionOrigin(), turns ? pCollide->GetCollisionAngles() : QAngle(0, 0, 0));
}

bool UsesOwnCollisionTest(ICollideable *pCollide, const raydesc_t &ray)
{
	int flags = pCollide->GetSolidFlags();
	return pCollide->GetSolid() == SOLIDTYPE_CUSTOM || (ray.m_bIsRay && (flags & SOLIDFLAG_CUSTOM_RAY_TEST)) ||
		   (!ray.m_bIsRay && (flags & SOLIDFLAG_CUSTOM_BOX_TEST));
}

// Clips the ray against one collideable into a trace set up by InitTrace; true
// when it was hit or started inside. The brush ray is the ray's own shape (a
// turned box for a swept collideable); the entity's own test gets the ray.
// pNearSlabs, when given, is the ray grown by NEAR_MARGIN: a box that stays
// farther away than that cannot be met, and is passed over without clipping.
bool ClipRayToCollideable(const raydesc_t &ray, const BrushRay_t &brushRay, unsigned int contentsMask,
						  ICollideable *pCollide, const CSegmentSlabs *pNearSlabs, traceresult_t &trace)
{
	if (UsesOwnCollisionTest(pCollide, ray))
		return pCollide->TestCollision(ray, contentsMask, trace) || trace.m_bStartSolid;
	if (pCollide->GetSolid() == SOLIDTYPE_NONE)
		return false;

	CCollisionFrame frame = FrameOf(pCollide);
	const CBrushModel *pBrushes = BrushesOf(pCollide);
	if (!pBrushes && pNearSlabs && frame.IsAxisAligned() && !brushRay.m_bTurned &&
		!pNearSlabs->Touches(frame.Origin() + pCollide->GetCollisionMins(),
							 frame.Origin() + pCollide->GetCollisionMaxs(), 1.0f))
		return false;
	BrushRay_t localRay = frame.ToLocal(brushRay);
	BrushTrace_t clip;
	if (pBrushes)
		pBrushes->ClipRay(localRay, contentsMask, clip);
	else
		ClipRayToBox(localRay, pCollide->GetCollisionMins(), pCollide->GetCollisionMaxs(), CONTENTS_SOLID,
					 STUDIO_SURFACE, clip);
	if (!clip.m_bStartSolid && !clip.m_bHitPlane)
		return false;
	if (clip.m_bStartSolid)
	{
		clip.m_flFraction = 0.0f;
		clip.m_bHitPlane = false;
	}
	FillTrace(ray, clip, &frame, trace);
	return true;
}

bool ClipRayToHandleEntity(const TraceEntitySide_t &side, const raydesc_t &ray, const BrushRay_t &brushRay,
						   unsigned int contentsMask, IHandleEntity *pHandleEntity, const CSegmentSlabs *pNearSlabs,
						   traceresult_t &trace)
{
	ICollideable *pCollide = pHandleEntity ? side.m_fnCollideableOf(pHandleEntity) : nullptr;
	if (!pCollide || !ClipRayToCollideable(ray, brushRay, contentsMask, pCollide, pNearSlabs, trace))
		return false;
	// An entity's own collision test may name another entity as the one hit
	// (a solid part names the model it belongs to).
	if (!trace.m_pEntity)
		trace.m_pEntity = side.m_fnEntityOf(pHandleEntity);
	return true;
}

// The box a static prop collides as: its model's bounds at the prop's place,
// turned with it; false when its model has no collision part (nothing
// collides with it, as in physics) or is not in the running level's table.
bool StaticPropBox(const StaticProp_t &prop, Vector &mins, Vector &maxs)
{
	CModelRegistry &models = HostLevel().Models();
	const modeldata_t *pModel = models.Get(models.FindIndex(prop.m_ModelName.c_str()));
	if (!pModel || !pModel->m_pStudio || pModel->m_pStudio->CollisionText().empty())
		return false;
	mins = pModel->m_pStudio->Mins();
	maxs = pModel->m_pStudio->Maxs();
	return true;
}

// Clips the ray against the static prop's box in its frame; true when the ray
// hits it or starts inside (at fraction 0 then).
bool ClipRayToStaticPropBox(const StaticProp_t &prop, const CCollisionFrame &frame, const BrushRay_t &brushRay,
							BrushTrace_t &clip)
{
	Vector mins;
	Vector maxs;
	if (!prop.m_bSolid || !StaticPropBox(prop, mins, maxs))
		return false;
	ClipRayToBox(frame.ToLocal(brushRay), mins, maxs, CONTENTS_SOLID, STUDIO_SURFACE, clip);
	if (!clip.m_bStartSolid && !clip.m_bHitPlane)
		return false;
	if (clip.m_bStartSolid)
	{
		clip.m_flFraction = 0.0f;
		clip.m_bHitPlane = false;
	}
	return true;
}

// Clips the ray against the level's solid static props, each by its box, and
// keeps a hit nearer than the trace's: the prop is part of the world, so the
// trace names the world entity, with the prop's index + 1 as its hitbox.
void ClipRayToStaticProps(const CLevel &level, const raydesc_t &ray, const BrushRay_t &brushRay,
						  unsigned int contentsMask, CBaseEntity *pWorldEntity, traceresult_t &trace)
{
	if (!(contentsMask & CONTENTS_SOLID))
		return;
	const std::vector<StaticProp_t> &props = level.StaticProps();
	for (size_t i = 0; i < props.size(); ++i)
	{
		const CCollisionFrame frame(props[i].m_vecOrigin, props[i].m_angRotation);
		BrushTrace_t clip;
		if (!ClipRayToStaticPropBox(props[i], frame, brushRay, clip))
			continue;
		if (!clip.m_bStartSolid && clip.m_flFraction >= trace.m_flFraction)
			continue;
		const bool bStartSolid = trace.m_bStartSolid || clip.m_bStartSolid;
		const bool bAllSolid = trace.m_bAllSolid || clip.m_bAllSolid;
		FillTrace(ray, clip, &frame, trace);
		trace.m_bStartSolid = bStartSolid;
		trace.m_bAllSolid = bAllSolid;
		trace.m_pEntity = pWorldEntity;
		trace.m_nHitbox = static_cast<int>(i) + 1;
	}
}

// Clips the ray against each solid entity the partition finds along it and keeps
// the nearest hit (the partition reads the trace's fraction to leave out what
// lies beyond it); a start inside any of them marks the trace. (Final: the
// partition's walk calls it directly.)
class CTraceEntityEnumerator final : public IPartitionEnumerator
{
public:
	CTraceEntityEnumerator(const TraceEntitySide_t &side, const raydesc_t &ray, const BrushRay_t &brushRay,
						   unsigned int contentsMask, ITraceFilter *pFilter, traceresult_t &trace)
		: m_Side(side), m_Ray(ray), m_BrushRay(brushRay), m_nContentsMask(contentsMask), m_pFilter(pFilter),
		  m_Trace(trace), m_NearSlabs(brushRay.m_vecStart, brushRay.m_vecDelta, BoundingExtents(brushRay) + NEAR_MARGIN)
	{
	}

	// The filter turns many elements away (a trace's own entity among them):
	// that answer takes no more than the filter's call.
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override
	{
		if (m_pFilter && !m_pFilter->ShouldHitEntity(pHandleEntity, static_cast<int>(m_nContentsMask)))
			return ITERATION_CONTINUE;
		return ClipToElement(pHandleEntity);
	}

private:
	// Kept out of EnumElement, so that the filter's rejections skip its frame.
	[[gnu::noinline]] IterationRetval_t ClipToElement(IHandleEntity *pHandleEntity)
	{
		traceresult_t entityTrace;
		InitTrace(m_Ray, entityTrace);
		if (!ClipRayToHandleEntity(m_Side, m_Ray, m_BrushRay, m_nContentsMask, pHandleEntity, &m_NearSlabs,
								   entityTrace))
			return ITERATION_CONTINUE;
		if (entityTrace.m_bAllSolid || entityTrace.m_bStartSolid || entityTrace.m_flFraction < m_Trace.m_flFraction)
		{
			bool startSolid = m_Trace.m_bStartSolid || entityTrace.m_bStartSolid;
			bool allSolid = m_Trace.m_bAllSolid || entityTrace.m_bAllSolid;
			m_Trace = entityTrace;
			m_Trace.m_bStartSolid = startSolid;
			m_Trace.m_bAllSolid = allSolid;
		}
		return m_Trace.m_bAllSolid ? ITERATION_STOP : ITERATION_CONTINUE;
	}

	const TraceEntitySide_t &m_Side;
	const raydesc_t &m_Ray;
	const BrushRay_t &m_BrushRay;
	unsigned int m_nContentsMask;
	ITraceFilter *m_pFilter;
	traceresult_t &m_Trace;
	const CSegmentSlabs m_NearSlabs;
};

// Ors together the contents of the solid brush entities holding a point.
class CPointContentsEnumerator : public IPartitionEnumerator
{
public:
	CPointContentsEnumerator(const TraceEntitySide_t &side, const Vector &point) : m_Side(side), m_vecPoint(point) {}

	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override
	{
		ICollideable *pCollide = m_Side.m_fnCollideableOf(pHandleEntity);
		const CBrushModel *pBrushes = pCollide ? BrushesOf(pCollide) : nullptr;
		if (pBrushes)
		{
			m_nContents |= pBrushes->PointContents(FrameOf(pCollide).PointToLocal(m_vecPoint));
		}
		return ITERATION_CONTINUE;
	}

	int Contents() const { return m_nContents; }

private:
	const TraceEntitySide_t &m_Side;
	Vector m_vecPoint;
	int m_nContents = 0;
};
} // namespace

bool ClipRayToStaticProp(int nStaticPropIndex, const raydesc_t &ray, unsigned int contentsMask,
						 traceresult_t &trace)
{
	const CLevel *pLevel = HostLevel().Level();
	if (!pLevel || !(contentsMask & CONTENTS_SOLID) || nStaticPropIndex < 0 ||
		nStaticPropIndex >= static_cast<int>(pLevel->StaticProps().size()))
		return false;
	const StaticProp_t &prop = pLevel->StaticProps()[static_cast<size_t>(nStaticPropIndex)];
	const CCollisionFrame frame(prop.m_vecOrigin, prop.m_angRotation);
	BrushTrace_t clip;
	if (!ClipRayToStaticPropBox(prop, frame, BrushRayOf(ray), clip))
		return false;
	InitTrace(ray, trace);
	FillTrace(ray, clip, &frame, trace);
	trace.m_nHitbox = nStaticPropIndex + 1;
	return true;
}

int CEngineTrace::GetPointContents(const Vector &point)
{
	++m_nStats[TRACE_STAT_COUNTER_POINTCONTENTS];
	++m_nStats[TRACE_STAT_COUNTER_ENUMERATE];
	CPointContentsEnumerator enumerator(m_Side, point);
	g_SpatialPartition.EnumerateElementsInBox(m_Side.m_nSolidLists, point, point, false, &enumerator);
	return HostLevel().WorldPointContents(point) | enumerator.Contents();
}

int CEngineTrace::GetCollideablePointContents(ICollideable *pCollide, const Vector &point)
{
	++m_nStats[TRACE_STAT_COUNTER_POINTCONTENTS];
	const CBrushModel *pBrushes = pCollide ? ModelBrushesOf(pCollide) : nullptr;
	return pBrushes ? pBrushes->PointContents(FrameOf(pCollide).PointToLocal(point)) : 0;
}

void CEngineTrace::ClipRayToEntity(const raydesc_t &ray, unsigned int contentsMask, IHandleEntity *pEntity,
								   traceresult_t *pTrace)
{
	++m_nStats[TRACE_STAT_COUNTER_TRACERAY];
	InitTrace(ray, *pTrace);
	if (pEntity)
		ClipRayToHandleEntity(m_Side, ray, BrushRayOf(ray), contentsMask, pEntity, nullptr, *pTrace);
}

void CEngineTrace::TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *pFilter,
							traceresult_t *pTrace)
{
	TraceShape(ray, BrushRayOf(ray), contentsMask, pFilter, pTrace);
}

void CEngineTrace::TraceShape(const raydesc_t &ray, const BrushRay_t &brushRay, unsigned int contentsMask,
							  ITraceFilter *pFilter, traceresult_t *pTrace)
{
	++m_nStats[TRACE_STAT_COUNTER_TRACERAY];
	traceresult_t &trace = *pTrace;
	InitTrace(ray, trace);
	TraceType_t type = pFilter ? pFilter->GetTraceType() : TRACETYPE_EVERYTHING;

	const CLevel *pLevel = HostLevel().Level();
	if (type != TRACETYPE_ENTITIES_ONLY && pLevel)
	{
		BrushTrace_t clip;
		pLevel->World().ClipRay(brushRay, contentsMask, clip);
		FillTrace(ray, clip, nullptr, trace);
		if (clip.m_bHitPlane || clip.m_bStartSolid)
			trace.m_pEntity = m_Side.m_fnWorldEntity();
		ClipRayToStaticProps(*pLevel, ray, brushRay, contentsMask, m_Side.m_fnWorldEntity(), trace);
	}
	if (type == TRACETYPE_WORLD_ONLY || trace.m_bAllSolid)
		return;

	++m_nStats[TRACE_STAT_COUNTER_ENUMERATE];
	// Entities are looked for with boxes grown by the stand-off: one that the ray
	// stops DIST_EPSILON short of still counts.
	const Vector epsilon(DIST_EPSILON, DIST_EPSILON, DIST_EPSILON);
	CTraceEntityEnumerator enumerator(m_Side, ray, brushRay, contentsMask, pFilter, trace);
	g_SpatialPartition.EnumerateElementsAlongSegment(m_Side.m_nSolidLists, ray.m_vecStart, ray.m_vecDelta,
												   ray.m_vecExtents + epsilon, false, &enumerator, &trace.m_flFraction);
}

// The collideable's box at the angles (turned for every solid type but the plain
// box) swept from start to end. The ray handed to filters and the entities' own
// tests is the box around the turned box.
void CEngineTrace::SweepCollideable(ICollideable *pCollide, const Vector &start, const Vector &end,
									const QAngle &angles, unsigned int contentsMask, ITraceFilter *pFilter,
									traceresult_t *pTrace)
{
	const Vector &mins = pCollide->GetCollisionMins();
	const Vector &maxs = pCollide->GetCollisionMaxs();
	raydesc_t ray;
	ray.Init(start, end, mins, maxs);
	CCollisionFrame frame(Vector(0.0f, 0.0f, 0.0f), angles);
	if (pCollide->GetSolid() == SOLIDTYPE_BOX || frame.IsAxisAligned() || ray.m_bIsRay)
	{
		TraceRay(ray, contentsMask, pFilter, pTrace);
		return;
	}

	BrushRay_t turned = BrushRayOf(ray);
	turned.m_bTurned = true;
	for (int axis = 0; axis < 3; ++axis)
	{
		Vector unit(0.0f, 0.0f, 0.0f);
		unit[axis] = 1.0f;
		turned.m_vecAxes[axis] = frame.DirectionToWorld(unit);
	}
	Vector center = frame.DirectionToWorld((mins + maxs) * 0.5f);
	turned.m_vecStart = start + center;
	Vector reach = BoundingExtents(turned);
	ray.Init(start, end, center - reach, center + reach);
	TraceShape(ray, turned, contentsMask, pFilter, pTrace);
}

int CEngineTrace::GetStatByIndex(int index, bool clear)
{
	if (index < 0 || index >= 3)
		return 0;
	int value = m_nStats[index];
	if (clear)
		m_nStats[index] = 0;
	return value;
}
