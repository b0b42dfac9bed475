/*
 * Keeps a climbable ladder as two mount points, a list of dismount points and an entry in the
 * shared list of usable ladders. Spawn sorts the two points by height, lifts them out of the
 * ground, tests them for room and then stores them relative to the origin; GetTopPosition and
 * GetBottomPosition turn them back into world positions. Activate walks the line between them and
 * gathers the dismount entities near it. Other code finds ladders through the list functions and
 * reports climbing through PlayerGotOn and PlayerGotOff, which fire the outputs.
 */
#include "dlls/world/ladders/funcladder.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/traces.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/ladders/infoladderdismount.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/viewvectors.h"
#include "interfaces/edict.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vectormath.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstddef>
#include <utility>

extern SendPropTable DT_BaseEntity;

ConVar sv_showladders("sv_showladders", "0", 0,
					  "Show bbox and dismount points for all ladders (must be set before level load.)\n");

namespace
{
// How far above a mount point the sweep that lifts it out of the ground starts.
constexpr float MOUNT_LIFT_HEIGHT = 4.0f;

// The "developer" level above which a ladder with a blocked mount point draws itself.
constexpr int BLOCKED_LADDER_DEVELOPER_LEVEL = 1;

// Sweeps the standing player's hull between the points.
void TracePlayerHull(const Vector &start, const Vector &end, const CBaseEntity *pIgnore, traceresult_t &trace)
{
	const ViewVectors &view = GameViewVectors();
	UTIL_TraceHull(start, end, view.m_vHullMin, view.m_vHullMax, MASK_PLAYER_MOVE_BRUSHES, pIgnore,
				   COLGROUP_PLAYER_MOVE, &trace);
}

// Sweeps the hull down onto the point and returns where it comes to rest. A point 1 unit below a
// floor starts 3 units above it and ends on the floor. When even the raised start is stuck, the
// sweep says nothing useful and the point is returned unchanged.
Vector LiftOutOfGround(const Vector &point, const CBaseEntity *pLadder)
{
	traceresult_t trace;
	TracePlayerHull(point + Vector(0.0f, 0.0f, MOUNT_LIFT_HEIGHT), point, pLadder, trace);
	return trace.m_bStartSolid ? point : trace.m_vecEndPos;
}
} // namespace

ENTITY_FACTORY(func_useableladder, CFuncLadder);

// The level may give "point0" and "point1" in either order, since Spawn sorts them by height.
DATADESC_BEGIN(CFuncLadder)
	DATADESC_MEMBER(m_vecLadderDir, FIELD_VECTOR),
	DATADESC_KEY(m_vecPlayerMountPositionTop, FIELD_VECTOR, "point0"),
	DATADESC_KEY(m_vecPlayerMountPositionBottom, FIELD_VECTOR, "point1"),
	DATADESC_KEY(m_bDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_MEMBER(m_bFakeLadder, FIELD_BOOLEAN),
	DATADESC_OUTPUT(m_OnPlayerGotOnLadder, "OnPlayerGotOnLadder"),
	DATADESC_OUTPUT(m_OnPlayerGotOffLadder, "OnPlayerGotOffLadder"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
DATADESC_END(CFuncLadder)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_FuncLadder)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropVector("m_vecPlayerMountPositionTop", offsetof(CFuncLadder, m_vecPlayerMountPositionTop),
					   sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropVector("m_vecPlayerMountPositionBottom", offsetof(CFuncLadder, m_vecPlayerMountPositionBottom),
					   sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropVector("m_vecLadderDir", offsetof(CFuncLadder, m_vecLadderDir), sizeof(Vector), 0, SENDFLAG_NOSCALE,
					   0.0f, 0.0f),
	MakeSendPropInt("m_bFakeLadder", offsetof(CFuncLadder, m_bFakeLadder), sizeof(bool), 1, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_FuncLadder);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CFuncLadder, DT_FuncLadder)

CFuncLadder::CFuncLadder()
{
	// The list holds plain pointers, so each ladder has to stay in it exactly as long as it
	// exists; the destructor takes it out.
	UsableLadders().push_back(this);
}

CFuncLadder::~CFuncLadder()
{
	std::vector<IUsableLadder *> &ladders = UsableLadders();
	// Compares as the interface type the list stores, since that base may lie at another address
	// than the whole object.
	ladders.erase(std::remove(ladders.begin(), ladders.end(), static_cast<IUsableLadder *>(this)), ladders.end());
}

int CFuncLadder::LadderListCount()
{
	return static_cast<int>(UsableLadders().size());
}

CFuncLadder *CFuncLadder::LadderListEntry(int index)
{
	if (index < 0 || index >= LadderListCount())
		return nullptr;
	// The downcast is unchecked: it relies on every entry in the list being a CFuncLadder.
	return static_cast<CFuncLadder *>(UsableLadders()[static_cast<size_t>(index)]);
}

void CFuncLadder::Spawn()
{
	BaseClass::Spawn();
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	SetModelIndex(0);
	m_ModelName = STRING_NONE;
	AddEffects(EF_HIDDEN);
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();

	// Up to the subtraction of the origin below, both points are world positions, which the hull
	// traces need.
	PlaceMountPoints(m_vecPlayerMountPositionBottom, m_vecPlayerMountPositionTop);
	// Both points are tested into variables of their own, so that a blocked bottom does not skip
	// the test and the warning for the top.
	const bool bBottomBlocked = IsMountPointBlocked(m_vecPlayerMountPositionBottom, "bottom");
	const bool bTopBlocked = IsMountPointBlocked(m_vecPlayerMountPositionTop, "top");
	const bool bBlocked = bBottomBlocked || bTopBlocked;
	if (bBlocked && GetDeveloperLevel() > BLOCKED_LADDER_DEVELOPER_LEVEL)
		m_debugOverlays |= OVERLAY_TEXT_BIT;

	// From here on the points are offsets from the origin: with the origin at height 64, a top at
	// 192 is stored as 128. Traces against the world must therefore come before this.
	const Vector origin = GetAbsOrigin();
	SetNetworked(m_vecPlayerMountPositionTop, m_vecPlayerMountPositionTop - origin);
	SetNetworked(m_vecPlayerMountPositionBottom, m_vecPlayerMountPositionBottom - origin);

	const ViewVectors &view = GameViewVectors();
	// The bounds enclose a standing player at either point. With a hull from 0 to 72 high and
	// points at heights 0 and 128, they reach from 0 to 200.
	Vector mins = m_vecPlayerMountPositionTop;
	Vector maxs = m_vecPlayerMountPositionTop;
	for (int axis = 0; axis < 3; ++axis)
	{
		mins[axis] = std::min(mins[axis], m_vecPlayerMountPositionBottom[axis]) + view.m_vHullMin[axis];
		maxs[axis] = std::max(maxs[axis], m_vecPlayerMountPositionBottom[axis]) + view.m_vHullMax[axis];
	}
	SetCollisionBounds(mins, maxs);
	SetNetworked(m_bFakeLadder, HasSpawnFlags(SF_LADDER_FAKE));
}

int CFuncLadder::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_PVSCHECK);
}

bool CFuncLadder::IsMountPointBlocked(const Vector &point, const char *pszWhich)
{
	traceresult_t trace;
	// A sweep of no length only asks whether the hull is stuck where it stands; the ladder itself
	// is ignored.
	TracePlayerHull(point, point, this, trace);
	if (!trace.m_bStartSolid)
		return false;
	char szBlocker[256] = "NULL";
	if (trace.m_pEntity)
		Q_snprintf(szBlocker, sizeof(szBlocker), "%s/%s", trace.m_pEntity->GetClassname(),
				   STRING(trace.m_pEntity->GetEntityName()));
	DevMsg(1, "Warning, funcladder with blocked %s point (%.2f %.2f %.2f) stuck in (%s)\n", pszWhich, point.x, point.y,
		   point.z, szBlocker);
	return true;
}

void CFuncLadder::PlaceMountPoints(const Vector &a, const Vector &b)
{
	// Works on copies, because Spawn passes the very members that are written below; through the
	// references, the first write could change the second point.
	Vector top = a;
	Vector bottom = b;
	if (bottom.z > top.z)
		std::swap(top, bottom);
	SetNetworked(m_vecPlayerMountPositionTop, LiftOutOfGround(top, this));
	SetNetworked(m_vecPlayerMountPositionBottom, LiftOutOfGround(bottom, this));
}

void CFuncLadder::Activate()
{
	BaseClass::Activate();
	// Done here and not in Spawn, because the search needs the dismount entities to be in the
	// entity list already.
	CollectDismounts();
	if (sv_showladders.GetInt() != 0)
		m_debugOverlays |= OVERLAY_TEXT_BIT;
}

Vector CFuncLadder::MountPointToWorld(const Vector &point)
{
	// The offset is added without turning it by the ladder's own angles; only the parent's
	// transform is applied, so the points follow a parent that moves.
	const Vector local = GetLocalOrigin() + point;
	CBaseEntity *pParent = GetMoveParent();
	if (!pParent)
		return local;
	Vector world;
	TransformPoint(local, pParent->EntityToWorldTransform(), world);
	return world;
}

void CFuncLadder::GetTopPosition(Vector &top)
{
	top = MountPointToWorld(m_vecPlayerMountPositionTop);
}

void CFuncLadder::GetBottomPosition(Vector &bottom)
{
	bottom = MountPointToWorld(m_vecPlayerMountPositionBottom);
}

void CFuncLadder::GetSpan(Vector &span)
{
	Vector top;
	Vector bottom;
	GetTopPosition(top);
	GetBottomPosition(bottom);
	span = top - bottom;
}

void CFuncLadder::DismountSearchPoints(std::vector<Vector> &points)
{
	Vector top;
	Vector bottom;
	GetTopPosition(top);
	GetBottomPosition(bottom);
	Vector direction = top - bottom;
	// A ladder longer than the world is searched only along the world's extent.
	const float length = std::min(VectorNormalize(direction), MAX_SEARCHED_LENGTH);
	// The ends come first, so dismounts near the top, then those near the bottom, get the lowest
	// indexes.
	points = {top, bottom};
	// Adds points from the bottom upwards, stopping short of the full length because the top is
	// already listed. If the step were 32, a length of 100 would add points at 32, 64 and 96, and
	// a length of 96 only 32 and 64. A ladder of no length adds none.
	for (int step = 1; length - DISMOUNT_SEARCH_STEP * static_cast<float>(step) > 0.0f; ++step)
		points.push_back(bottom + direction * (DISMOUNT_SEARCH_STEP * static_cast<float>(step)));
}

void CFuncLadder::CollectDismounts()
{
	// Starts afresh, so a repeated activation does not keep entries from the earlier one.
	m_Dismounts.clear();
	std::vector<Vector> points;
	DismountSearchPoints(points);
	for (const Vector &point : points)
		AddDismountsNear(point);
}

void CFuncLadder::AddDismountsNear(const Vector &searchPoint)
{
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassnameWithin(nullptr, "info_ladder_dismount", searchPoint,
																	  DISMOUNT_SEARCH_RADIUS);
		 pEntity; pEntity = gEntList.FindEntityByClassnameWithin(pEntity, "info_ladder_dismount", searchPoint,
																  DISMOUNT_SEARCH_RADIUS))
	{
		// Another kind filed under the class name (a level block naming two
		// classes) is no dismount point.
		auto *pDismount = dynamic_cast<CInfoLadderDismount *>(pEntity);
		// A dismount without a target serves any ladder near enough; one with a target serves only
		// the ladder it names.
		if (!pDismount || (pEntity->m_target != STRING_NONE && pEntity->GetNextTarget() != this))
			continue;
		// Search spheres around neighbouring points can overlap, so the same dismount may be found
		// more than once.
		const bool bListed = std::any_of(m_Dismounts.begin(), m_Dismounts.end(),
										 [pDismount](const CHandle<CInfoLadderDismount> &hDismount)
										 { return hDismount.Get() == pDismount; });
		if (!bListed)
			m_Dismounts.emplace_back(pDismount);
	}
}

CInfoLadderDismount *CFuncLadder::DismountAt(int index)
{
	if (index < 0 || index >= DismountCount())
		return nullptr;
	// Null also when the dismount was removed after it was collected. Its slot stays, so the other
	// indexes keep their meaning.
	return m_Dismounts[static_cast<size_t>(index)].Get();
}

bool CFuncLadder::GetDismountPosition(int index, Vector &position)
{
	CInfoLadderDismount *pDismount = DismountAt(index);
	// False leaves the position untouched and does not mark the end of the list: a removed
	// dismount can have live ones after it, so loops should run to DismountCount.
	if (!pDismount)
		return false;
	position = pDismount->GetAbsOrigin();
	return true;
}

void CFuncLadder::PlayerGotOn(CBasePlayer *pPlayer)
{
	// The player is passed as the activator and the ladder as the caller.
	m_OnPlayerGotOnLadder.FireOutput(pPlayer, this);
}

void CFuncLadder::PlayerGotOff(CBasePlayer *pPlayer)
{
	m_OnPlayerGotOffLadder.FireOutput(pPlayer, this);
}

void CFuncLadder::InputEnable(inputparams_t &)
{
	m_bDisabled = false;
}

void CFuncLadder::InputDisable(inputparams_t &)
{
	// Only sets the flag: the ladder stays in the shared list, and a player already on it is not
	// taken off here.
	m_bDisabled = true;
}

void CFuncLadder::DrawDebugGeometryOverlays()
{
	const ViewVectors &view = GameViewVectors();
	Vector top;
	Vector bottom;
	GetTopPosition(top);
	GetBottomPosition(bottom);
	// The top is drawn in red and the bottom in blue, each as the space a standing player needs
	// there.
	DebugDrawBox(top, view.m_vHullMin, view.m_vHullMax, 255, 0, 0, 127, 0.0f);
	DebugDrawBox(bottom, view.m_vHullMin, view.m_vHullMax, 0, 0, 255, 127, 0.0f);
	// The bounds were built from offsets, so they are drawn around the origin.
	DebugDrawBox(GetAbsOrigin(), CollisionProp()->OBBMins(), CollisionProp()->OBBMaxs(), 200, 180, 63, 63, 0.0f);
	for (int index = 0; index < DismountCount(); ++index)
	{
		if (CInfoLadderDismount *pDismount = DismountAt(index))
			DebugDrawBox(pDismount->GetAbsOrigin(), CInfoLadderDismount::FOOTPRINT_MINS,
						 CInfoLadderDismount::FOOTPRINT_MAXS, 150, 0, 0, 63, 0.0f);
	}
	BaseClass::DrawDebugGeometryOverlays();
}
