/*
 * Runs a pane of glass or tiles that starts as one brush and turns into a grid of panels that
 * break one by one. The first attack, impact, touch or input calls ConvertToPanels, which works
 * out the face's axes, corner and panel sizes; the panel arithmetic below depends on these. Hits,
 * blasts, touching bodies and the "Shatter" input then turn positions into panel indices and break
 * panels through ShatterPane. Each broken panel schedules BreakThink, which recomputes how well
 * the remaining glass is held and breaks what is too weak, again and again until a pass breaks
 * nothing. The support array is the server's record, and a bit for each panel mirrors it to the
 * clients.
 */
#include "dlls/world/breakables/breakablesurface.h"

#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/saverestore/materialindex.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "dlls/world/breakables/windowpane.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/effectdata.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/network/sendproparrayastable.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

extern SendPropTable DT_BaseEntity;

namespace
{
// The variable of the glass's material that names the material of its cracked panels.
constexpr const char *CRACK_MATERIAL_VARIABLE = "$crackmaterial";
constexpr const char *BROKEN_GLASS_MATERIALS[] = {
	"models/brokenglass/glassbroken_solid", "models/brokenglass/glassbroken_01a", "models/brokenglass/glassbroken_01b",
	"models/brokenglass/glassbroken_01c",	"models/brokenglass/glassbroken_01d", "models/brokenglass/glassbroken_02a",
	"models/brokenglass/glassbroken_02b",	"models/brokenglass/glassbroken_02c", "models/brokenglass/glassbroken_02d",
	"models/brokenglass/glassbroken_03a",	"models/brokenglass/glassbroken_03b", "models/brokenglass/glassbroken_03c",
	"models/brokenglass/glassbroken_03d",
};

// A glass panel falls once its support drops below its fragility times this.
constexpr float SURFACE_FRAGILITY_SCALE = 0.01f * 0.2f;
// One pass of sagging: a panel held all round keeps a support of about 1.
constexpr float SURFACE_SUPPORT_SCALE = 4.0f / 27.0f;
// How hard bullets, cracks, blasts and the input push the shards.
constexpr float SURFACE_HIT_FORCE = 500.0f;
constexpr float SURFACE_CRACK_FORCE = 1000.0f;
constexpr float SURFACE_BLAST_FORCE = 3000.0f;
// A hit this near a panel's edge also breaks the neighbour on that side.
constexpr float SURFACE_EDGE_FRACTION = 0.2f;
// Shard sizes of single panels and of blasts; the size of a dropped pane's shatter.
constexpr float SURFACE_PANEL_SHARD = 4.0f;
constexpr float SURFACE_BLAST_SHARD = 7.0f;
constexpr float SURFACE_DROPPED_PANE = 12.0f;
// How fast a dropped pane spins, in degrees a second on each axis.
constexpr float SURFACE_DROP_SPIN = 120.0f;
// Tiles break only under bodies at least this fast; they are hit from behind.
constexpr float TILE_BREAK_SPEED = 500.0f;
constexpr float TILE_SHATTER_OFFSET = 8.0f;
constexpr float TILE_FORCE_SCALE = -0.75f;
// A body's push on the panels it touches, per unit of its speed.
constexpr float SURFACE_TOUCH_FORCE = 5.0f;
// The damage kinds of clubs and of sound waves besides the named ones.
constexpr int SURFACE_CLUB_DAMAGE = 0x80;
constexpr int SURFACE_SONIC_DAMAGE = 0x200;
// Impacts above this much damage hurt the surface.
constexpr float SURFACE_IMPACT_DAMAGE = 10.0f;

// A coordinate in panel units as a panel index, truncated toward zero; values
// far off the grid (and NaN) stay far off it.
int PanelIndex(float coordinate)
{
	constexpr float FAR_OFF = 4.0f * CBreakableSurface::MAX_NUM_PANELS;
	// The negated comparison also catches NaN, which compares false with everything and would
	// otherwise reach the integer cast, where its result is undefined. Because the cast truncates,
	// -0.5 becomes panel 0, not -1.
	if (!(coordinate > -FAR_OFF))
		return -static_cast<int>(FAR_OFF);
	return static_cast<int>(std::min(coordinate, FAR_OFF));
}

// The stride is the largest grid size, not the current width, so a panel's slot does not depend on
// how large the grid turned out. The networked bits are laid out differently, see SetSupport.
int SupportSlot(int w, int h)
{
	return w * CBreakableSurface::MAX_NUM_PANELS + h;
}
} // namespace

// GCC warns about offsetof on a class with virtual functions, and the table needs member offsets,
// so the warning is silenced just for this block. The field widths limit the values: panel counts
// travel in 8 unsigned bits (0 to 255) and the surface type in 2 (0 to 3).
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define SURFACE_OFFSET(member) static_cast<int>(offsetof(CBreakableSurface, member))

SEND_TABLE_BEGIN(DT_BreakableSurface)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropInt("m_nNumWide", SURFACE_OFFSET(m_nNumWide), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nNumHigh", SURFACE_OFFSET(m_nNumHigh), sizeof(int), 8, SENDFLAG_UNSIGNED),
	SendPropFloatNoScale("m_flPanelWidth", SURFACE_OFFSET(m_flPanelWidth), sizeof(float)),
	SendPropFloatNoScale("m_flPanelHeight", SURFACE_OFFSET(m_flPanelHeight), sizeof(float)),
	MakeSendPropVector("m_vNormal", SURFACE_OFFSET(m_vNormal), sizeof(Vector), 0, SENDFLAG_COORD, 0.0f, 0.0f),
	MakeSendPropVector("m_vCorner", SURFACE_OFFSET(m_vCorner), sizeof(Vector), 0, SENDFLAG_COORD, 0.0f, 0.0f),
	MakeSendPropInt("m_bIsBroken", SURFACE_OFFSET(m_bIsBroken), sizeof(bool), 1, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nSurfaceType", SURFACE_OFFSET(m_nSurfaceType), sizeof(int), 2, SENDFLAG_UNSIGNED),
	MakeSendPropArrayAsTable("m_RawPanelBitVec", SURFACE_OFFSET(m_RawPanelBitVec), sizeof(bool),
							 CBreakableSurface::PANEL_SLOTS,
							 MakeSendPropInt("m_RawPanelBitVec", 0, sizeof(bool), 1, SENDFLAG_UNSIGNED)),
SEND_TABLE_END(DT_BreakableSurface);

#undef SURFACE_OFFSET
_Pragma("GCC diagnostic pop")

ENTITY_FACTORY(func_breakable_surf, CBreakableSurface);
SERVER_NETCLASS_REGISTER(CBreakableSurface, DT_BreakableSurface)

DATADESC_BEGIN(CBreakableSurface)
	DATADESC_MEMBER(m_nNumWide, FIELD_INTEGER),
	DATADESC_MEMBER(m_nNumHigh, FIELD_INTEGER),
	DATADESC_MEMBER(m_flPanelWidth, FIELD_FLOAT),
	DATADESC_MEMBER(m_flPanelHeight, FIELD_FLOAT),
	DATADESC_MEMBER(m_vNormal, FIELD_VECTOR),
	DATADESC_MEMBER(m_vCorner, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_bIsBroken, FIELD_BOOLEAN),
	DATADESC_KEY(m_nSurfaceType, FIELD_INTEGER, "surfacetype"),
	DATADESC_MEMBER(m_nNumBrokenPanes, FIELD_INTEGER),
	DATADESC_ARRAY(m_flSupport, FIELD_FLOAT, CBreakableSurface::PANEL_SLOTS),
	DATADESC_KEY(m_nFragility, FIELD_INTEGER, "fragility"),
	DATADESC_KEY(m_vLLVertex, FIELD_VECTOR, "lowerleft"),
	DATADESC_KEY(m_vULVertex, FIELD_VECTOR, "upperleft"),
	DATADESC_KEY(m_vLRVertex, FIELD_VECTOR, "lowerright"),
	DATADESC_KEY(m_vURVertex, FIELD_VECTOR, "upperright"),
	DATADESC_KEY(m_nQuadError, FIELD_INTEGER, "error"),
	DATADESC_ARRAY(m_RawPanelBitVec, FIELD_BOOLEAN, CBreakableSurface::PANEL_SLOTS),
	DATADESC_FUNCTION(BreakThink),
	DATADESC_CONTACT(SurfaceTouch),
	DATADESC_INPUT_HANDLER(FIELD_VECTOR, "Shatter", InputShatter),
DATADESC_END(CBreakableSurface)

int BreakableSurfacePanelCount(float length)
{
	// The fraction is dropped and the result is at least 1, so callers may divide by it. A length
	// of 2.9 panel sizes gives 2 panels, which ConvertToPanels then stretches to 1.45 sizes each.
	return std::clamp(PanelIndex(length * (1.0f / CBreakableSurface::PANEL_SIZE)), 1,
					  CBreakableSurface::MAX_NUM_PANELS);
}

void CBreakableSurface::OnRestore()
{
	BaseClass::OnRestore();
	// The saved counts bound loops that index the support array, so they are brought into range
	// before anything uses them, and before their product limits the broken count below.
	m_nNumWide = std::clamp(m_nNumWide, 0, MAX_NUM_PANELS);
	m_nNumHigh = std::clamp(m_nNumHigh, 0, MAX_NUM_PANELS);
	// Broken panes number between none and the whole grid; a blast weighs ten
	// times the count against the grid, which a count far below none overflows.
	m_nNumBrokenPanes = std::clamp(m_nNumBrokenPanes, 0, m_nNumWide * m_nNumHigh);
}

void CBreakableSurface::Spawn()
{
	BaseClass::Spawn();
	SetCollisionGroup(COLGROUP_SIGHT_LINE);
	m_bIsBroken = false;
	if (m_nQuadError == QUADERROR_MULTIPLE_FACES)
	{
		Warning("Rejecting func_breakablesurf.  Has multiple faces that aren't NODRAW.\n");
		UTIL_Remove(this);
		return;
	}
	if (m_nQuadError == QUADERROR_NOT_QUAD)
	{
		Warning("Rejecting func_breakablesurf.  Drawn face isn't a quad.\n");
		UTIL_Remove(this);
		return;
	}
	IQMaterial *pMaterial = SingleDrawnMaterial();
	if (!pMaterial)
	{
		UTIL_Remove(this);
		return;
	}
	const char *pszCrackMaterial = pMaterial->GetVariableText(CRACK_MATERIAL_VARIABLE);
	if (pszCrackMaterial && pszCrackMaterial[0])
		PrecacheMaterial(pszCrackMaterial);
	// True means intact. ConvertToPanels later gives all panels a support of 1, and since
	// SetSupport reports only bits that flip, that first fill causes no network change of its own.
	std::fill(std::begin(m_RawPanelBitVec), std::end(m_RawPanelBitVec), true);
}

// Returns null unless the model draws exactly one material; Spawn then removes the entity. Without
// a model interface pModel is null, so the second use of the interface is not reached.
IQMaterial *CBreakableSurface::SingleDrawnMaterial() const
{
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(GetModelIndex()) : nullptr;
	if (!pModel || g_pModelInfo->GetDrawnMaterialCount(pModel) != 1)
	{
		Warning("Encountered func_breakablesurf that has a material applied to more than one surface!\n");
		return nullptr;
	}
	return g_pModelInfo->GetDrawnMaterial(pModel, 0);
}

void CBreakableSurface::Precache()
{
	UTIL_PrecacheOther("window_pane");
	for (const char *pszMaterial : BROKEN_GLASS_MATERIALS)
		PrecacheMaterial(pszMaterial);
	BaseClass::Precache();
}

// The axes are those of someone looking straight at the front of the face: panel columns grow
// along right and rows along up.
void CBreakableSurface::FaceAxes(Vector &right, Vector &up) const
{
	AnglesToVectors(FaceAngles(), nullptr, &right, &up);
}

QAngle CBreakableSurface::FaceAngles() const
{
	QAngle angles;
	// The normal is negated because the angles look into the surface, while the normal points out
	// of it.
	VectorToAngles(-m_vNormal, angles);
	return angles;
}

// Makes the one-way change from a solid brush to a grid of panels; later calls return at once. It
// breaks no panel itself: the caller does that afterwards, using the grid set up here.
void CBreakableSurface::ConvertToPanels(CBaseEntity *pActivator, const Vector &force)
{
	if (m_bIsBroken)
		return;
	// The sound is given the physics object, so it must come before that object is destroyed at
	// the end of this method.
	PhysBreakSound(this, GetPhysicsObject(), GetAbsOrigin());
	// Set before "OnBreak" fires, so that anything the output triggers which leads back here finds
	// the surface already converted.
	SetNetworked(m_bIsBroken, true);
	SetHealth(0);
	m_OnBreak.FireOutput(pActivator ? pActivator : this, this);

	float sign = -1.0f;
	if (force.LengthSqr() > 0.001f && force.Dot(m_vNormal) < 0.0f)
	{
		m_vLLVertex += m_vNormal;
		m_vULVertex += m_vNormal;
		m_vLRVertex += m_vNormal;
		m_vURVertex += m_vNormal;
		sign = 1.0f;
	}
	// Both edges end at the lower left vertex: across runs there from the lower right, and
	// upwards, despite its name, from the upper left. With the corners named as seen from the
	// front, the cross product of left and down points at the viewer.
	Vector across = m_vLLVertex - m_vLRVertex;
	Vector upwards = m_vLLVertex - m_vULVertex;
	Vector normal = CrossProduct(across, upwards);
	VectorNormalize(normal);
	SetNetworked(m_vNormal, normal);
	Vector right;
	Vector up;
	FaceAxes(right, up);
	// If the first edge has almost no extent along the face's right axis, the quad's corners are
	// named a quarter turn round. Swapping the edges makes width and height match the axes that
	// the panel arithmetic uses.
	if (std::fabs(across.Dot(right)) < 0.5f)
	{
		const Vector oldAcross = across;
		across = upwards * sign;
		upwards = oldAcross * sign;
	}

	// Picks the vertex from which the face extends along both right and up, since panel (0, 0)
	// starts there. In the plain case across points left and upwards points down, both products
	// are negative, and the lower left vertex is taken.
	Vector corner;
	if (across.Dot(right) < 0.0f)
		corner = upwards.Dot(up) < 0.0f ? m_vLLVertex : m_vULVertex;
	else
		corner = upwards.Dot(up) < 0.0f ? m_vLRVertex : m_vURVertex;
	SetNetworked(m_vCorner, corner);

	const float width = across.Length();
	const float height = upwards.Length();
	// The counts come first: the panel sizes divide by them, and SetSupport uses the width to
	// place its bits.
	SetNetworked(m_nNumWide, BreakableSurfacePanelCount(width));
	SetNetworked(m_nNumHigh, BreakableSurfacePanelCount(height));
	SetNetworked(m_flPanelWidth, width / static_cast<float>(m_nNumWide));
	SetNetworked(m_flPanelHeight, height / static_cast<float>(m_nNumHigh));
	// Fills the whole array, not just the grid. Columns past the grid's width share bits with
	// later rows, which does not matter here because the same intact value is written everywhere.
	for (int w = 0; w < MAX_NUM_PANELS; ++w)
	{
		for (int h = 0; h < MAX_NUM_PANELS; ++h)
			SetSupport(w, h, 1.0f);
	}

	// From here on the surface no longer blocks bodies. It becomes a trigger, and whatever passes
	// through it reaches SurfaceTouch, which breaks the panels in its way.
	DropRestingEntities();
	DestroyPhysicsObject();
	CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CBreakableSurface::SurfaceTouch);
}

// Stores a panel's support and keeps its networked bit in step; a negative support means broken.
// Indices outside the array are ignored.
void CBreakableSurface::SetSupport(int w, int h, float support)
{
	if (w < 0 || h < 0 || w >= MAX_NUM_PANELS || h >= MAX_NUM_PANELS)
		return;
	m_flSupport[SupportSlot(w, h)] = support;
	// Bits are packed by the current width: in a grid 5 wide, panel (2, 3) has bit 2 + 3 * 5 = 17.
	// Changing the width afterwards would give the bits a different meaning.
	const int bit = w + h * m_nNumWide;
	if (bit < 0 || bit >= PANEL_SLOTS)
		return;
	const bool intact = support >= 0.0f;
	// BreakThink rewrites the support of all standing panels on each pass, so the network is told
	// only when a panel changes between intact and broken.
	if (m_RawPanelBitVec[bit] != intact)
	{
		m_RawPanelBitVec[bit] = intact;
		NetworkStateChanged();
	}
}

// A broken panel's -1 reads as 0, so it lends its neighbours nothing instead of pulling them down.
// The indices are not checked; callers must pass a panel in the grid.
float CBreakableSurface::GetSupport(int w, int h) const
{
	return std::max(0.0f, m_flSupport[SupportSlot(w, h)]);
}

// Panels outside the grid count as broken, which lets callers try neighbours past the border
// without checking. The exact comparison works because BreakPane stores this very value and
// computed supports are not negative.
bool CBreakableSurface::IsPanelBroken(int w, int h) const
{
	return !IsPanelInGrid(w, h) || m_flSupport[SupportSlot(w, h)] == -1.0f;
}

// Measures from the grid's corner in panels: the whole part is the panel, the fraction the place
// within it. A point 30 units along right with panels 12 wide gives u = 2.5, the middle of column
// 2. Distance from the plane is ignored, and a panel size of zero yields 0 instead of a division
// by zero.
void CBreakableSurface::PanelCoordinates(const Vector &point, float &u, float &v) const
{
	Vector right;
	Vector up;
	FaceAxes(right, up);
	const Vector offset = point - m_vCorner;
	u = m_flPanelWidth > 0.0f ? offset.Dot(right) / m_flPanelWidth : 0.0f;
	v = m_flPanelHeight > 0.0f ? offset.Dot(up) / m_flPanelHeight : 0.0f;
}

// Gives the panel's corner nearest the grid's origin, not its centre.
Vector CBreakableSurface::PanelPosition(int w, int h) const
{
	Vector right;
	Vector up;
	FaceAxes(right, up);
	return m_vCorner + right * (static_cast<float>(w) * m_flPanelWidth) +
		   up * (static_cast<float>(h) * m_flPanelHeight);
}

// Marks a panel broken, silently, and has BreakThink look at the rest as soon as possible. It
// counts the panel even if it was broken before, so callers must check first or correct the count
// afterwards, as BreakAllPanes does.
void CBreakableSurface::BreakPane(int w, int h)
{
	if (!IsPanelInGrid(w, h))
		return;
	++m_nNumBrokenPanes;
	SetSupport(w, h, -1.0f);
	SetThink(&CBreakableSurface::BreakThink);
	SetNextThink(CurrentTime());
}

// Returns true only when this call broke the panel, which ShatterFromHit uses to show its impact
// effect once.
bool CBreakableSurface::ShatterPane(int w, int h, const Vector &force, const Vector &forcePosition)
{
	if (IsPanelBroken(w, h))
		return false;
	BreakPane(w, h);
	SendShatter(PanelPosition(w, h), FaceAngles(), force, forcePosition, m_flPanelWidth, m_flPanelHeight,
				SURFACE_PANEL_SHARD);
	PlayDamageSound();
	return true;
}

// Breaks a panel that lost its hold: a small shatter without any push, plus a loose pane that
// tumbles with a random spin. The shatter has a fixed size, whatever the panel's own.
void CBreakableSurface::DropPane(int w, int h)
{
	if (IsPanelBroken(w, h))
		return;
	BreakPane(w, h);
	const Vector position = PanelPosition(w, h);
	const QAngle angles = FaceAngles();
	const Vector still(0.0f, 0.0f, 0.0f);
	SendShatter(position, angles, still, still, SURFACE_DROPPED_PANE, SURFACE_DROPPED_PANE, SURFACE_PANEL_SHARD);
	PlayDamageSound();
	if (CWindowPane *pPane = CreateWindowPane(position, angles))
	{
		pPane->SetLocalAngularVelocity(QAngle(EngineRandomFloat(-SURFACE_DROP_SPIN, SURFACE_DROP_SPIN),
											  EngineRandomFloat(-SURFACE_DROP_SPIN, SURFACE_DROP_SPIN),
											  EngineRandomFloat(-SURFACE_DROP_SPIN, SURFACE_DROP_SPIN)));
	}
}

void CBreakableSurface::BreakAllPanes()
{
	for (int w = 0; w < m_nNumWide; ++w)
	{
		for (int h = 0; h < m_nNumHigh; ++h)
			BreakPane(w, h);
	}
	// BreakPane also counted the panels that were already broken: with 20 of 100 gone, the count
	// would stand at 120 without this.
	m_nNumBrokenPanes = m_nNumWide * m_nNumHigh;
}

void CBreakableSurface::SendShatter(const Vector &position, const QAngle &angles, const Vector &force,
								   const Vector &forcePosition, float width, float height, float shardSize)
{
	if (!g_TempEnts)
		return;
	CPASFilter filter(position);
	// Tile shards start 8 units behind the face and fly against the given force at three quarters
	// of its strength, so a push of 500 becomes 375 the other way.
	if (m_nSurfaceType == SHATTERSURFACE_TILE)
	{
		g_TempEnts->ShatterSurface(filter, 0.0f, position - m_vNormal * TILE_SHATTER_OFFSET, angles,
								   force * TILE_FORCE_SCALE, forcePosition, width, height, shardSize, m_nSurfaceType,
								   89, 120, 83, 99, 76, 21);
		return;
	}
	g_TempEnts->ShatterSurface(filter, 0.0f, position, angles, force, forcePosition, width, height, shardSize,
							   m_nSurfaceType, 255, 255, 255, 255, 255, 255);
}

void CBreakableSurface::TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	if (!pTrace)
		return;
	// Damage below 1 truncates to 0 and leaves the health and its output alone, yet the hit still
	// converts the surface and can break panels.
	const int damage = FloatToIntTruncated(info.GetDamage());
	if (damage != 0)
	{
		SetHealth(ClampToInt(static_cast<long>(m_iHealth) - damage));
		m_OnHealthChanged.Set(static_cast<float>(m_iHealth), info.GetAttacker(), this);
	}
	// Conversion must come before the shattering below, which needs the grid. The force is the
	// path of the trace from start to end.
	if (!m_bIsBroken)
		ConvertToPanels(info.GetAttacker(), pTrace->m_vecEndPos - pTrace->m_vecStartPos);

	// A hit of both groups is treated as a bullet or club hit; damage of neither group converts
	// the surface but breaks no panel here.
	if (info.GetDamageType() & (DMG_BULLET | SURFACE_CLUB_DAMAGE))
		ShatterFromHit(direction, pTrace->m_vecEndPos, pTrace->m_Plane.m_vecNormal);
	else if (info.GetDamageType() & (DMG_BLAST | SURFACE_SONIC_DAMAGE))
		ShatterFromBlast(info, direction, pTrace->m_vecEndPos);
}

void CBreakableSurface::ShatterFromHit(const Vector &direction, const Vector &point, const Vector &hitNormal)
{
	float u;
	float v;
	PanelCoordinates(point, u, v);
	const int w = PanelIndex(u);
	const int h = PanelIndex(v);
	const Vector force = direction * SURFACE_HIT_FORCE;
	if (ShatterPane(w, h, force, point))
	{
		CEffectData data;
		data.m_vOrigin = point;
		data.m_vNormal = hitNormal;
		CPASFilter filter(point);
		filter.SetPredictionExempt(true);
		if (g_TempEnts)
			g_TempEnts->DispatchEffect(filter, 0.0f, point, "GlassImpact", data);
	}
	if (m_nSurfaceType == SHATTERSURFACE_TILE)
		return;

	// The fraction tells which edge the hit is near. At u = 3.9 the panel is 3 and the fraction
	// 0.9, above 0.8, so panel 4 breaks too unless 3 is the last column. Rows are tested
	// separately, so a hit near a corner can take a neighbour on each axis.
	const float fu = u - static_cast<float>(w);
	const float fv = v - static_cast<float>(h);
	if (fu > 1.0f - SURFACE_EDGE_FRACTION && w + 1 != m_nNumWide)
		ShatterPane(w + 1, h, force, point);
	else if (fu < SURFACE_EDGE_FRACTION && w != 0)
		ShatterPane(w - 1, h, force, point);
	if (fv > 1.0f - SURFACE_EDGE_FRACTION && h + 1 != m_nNumHigh)
		ShatterPane(w, h + 1, force, point);
	else if (fv < SURFACE_EDGE_FRACTION && h != 0)
		ShatterPane(w, h - 1, force, point);

	// Lets a crack run upwards: one hit in two also takes the panel above, and one in four the
	// panel above that. Rows past the top are ignored by ShatterPane.
	if (EngineRandomInt(0, 1) == 0)
	{
		const Vector crack = direction * SURFACE_CRACK_FORCE;
		ShatterPane(w, h + 1, crack, point);
		if (EngineRandomInt(0, 1) == 0)
			ShatterPane(w, h + 2, crack, point);
	}
}

void CBreakableSurface::ShatterFromBlast(const CTakeDamageInfo &info, const Vector &direction, const Vector &point)
{
	if (m_nSurfaceType == SHATTERSURFACE_TILE)
	{
		CBaseEntity *pAttacker = info.GetAttacker();
		float u;
		float v;
		// The tiles are broken around the attacker's position projected onto the face; the hit
		// point serves when there is no attacker.
		PanelCoordinates(pAttacker ? pAttacker->GetAbsOrigin() : point, u, v);
		const int cu = PanelIndex(u);
		const int cv = PanelIndex(v);
		for (int w = cu - 4; w <= cu + 3; ++w)
		{
			for (int h = cv - 4; h <= cv + 3; ++h)
			{
				// The limit is rolled anew for each tile, which makes the hole ragged. Tiles at
				// most 1 step from the centre, counted along rows and columns, break on any roll;
				// 2 steps break on three rolls in four, 3 on two, 4 on one, and farther ones stay.
				if (std::abs(cu - w) + std::abs(cv - h) < EngineRandomInt(2, 5))
					ShatterPane(w, h, direction * SURFACE_HIT_FORCE, point);
			}
		}
		return;
	}

	const int panels = m_nNumWide * m_nNumHigh;
	if (m_nNumBrokenPanes >= panels)
		return;
	// The push follows the normal but takes its side from the blast's direction, so the shards
	// leave on the far side.
	const Vector force = m_vNormal * (m_vNormal.Dot(direction) > 0.0f ? SURFACE_BLAST_FORCE : -SURFACE_BLAST_FORCE);
	const QAngle angles = FaceAngles();
	// While under a tenth of the panels are gone, one shatter the size of the whole surface stands
	// for all of them. With 100 panels, 9 broken still take this path and 10 do not.
	if (m_nNumBrokenPanes * 10 < panels)
	{
		SendShatter(m_vCorner, angles, force, point, static_cast<float>(m_nNumWide) * m_flPanelWidth,
					static_cast<float>(m_nNumHigh) * m_flPanelHeight, SURFACE_BLAST_SHARD);
	}
	else
	{
		for (int w = 0; w < m_nNumWide; ++w)
		{
			int h = 0;
			while (h < m_nNumHigh)
			{
				if (IsPanelBroken(w, h))
				{
					++h;
					continue;
				}
				// Neighbouring intact panels of a column are sent as one tall strip to save
				// messages. In a column of 6 with panel 2 broken, panels 0 to 1 and 3 to 5 make
				// two strips.
				const int start = h;
				while (h < m_nNumHigh && !IsPanelBroken(w, h))
					++h;
				SendShatter(PanelPosition(w, start), angles, force, point, m_flPanelWidth,
							static_cast<float>(h - start) * m_flPanelHeight, SURFACE_BLAST_SHARD);
			}
		}
	}
	// Comes last, because the strips above are found by asking which panels are still intact.
	BreakAllPanes();
}

// Converts the surface for some kinds of damage but breaks no panels and takes no health;
// TraceAttack does both. It returns 0 on every path.
int CBreakableSurface::OnTakeDamage(const CTakeDamageInfo &info)
{
	if (m_bIsBroken)
		return 0;
	// An exact comparison: crush damage combined with another kind does not match and goes on to
	// the tests below. Tiles convert here for pure crush damage alone.
	if (info.GetDamageType() == DMG_CRUSH)
	{
		ConvertToPanels(info.GetAttacker(), info.GetDamageForce());
		return 0;
	}
	if (m_nSurfaceType == SHATTERSURFACE_TILE)
		return 0;
	if (info.GetDamageType() & DMG_BLAST)
	{
		CBaseEntity *pInflictor = info.GetInflictor();
		Vector towards = pInflictor ? pInflictor->GetAbsOrigin() - WorldSpaceCenter() : Vector(0.0f, 0.0f, 0.0f);
		VectorNormalize(towards);
		ConvertToPanels(info.GetAttacker(), towards);
	}
	else if (info.GetDamageType() & DMG_MELEE_CUT)
	{
		ConvertToPanels(info.GetAttacker(), info.GetDamageForce());
	}
	return 0;
}

void CBreakableSurface::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	// Only the whole brush is hurt by impacts. The normal is flipped when this entity is the first
	// of the pair, and 1 - index picks the other body, which counts as both inflictor and
	// attacker.
	if (!m_bIsBroken)
	{
		int damageType = 0;
		const float damage = CalculatePhysicsImpactDamage(index, *pEvent, 1.0f, false, damageType, nullptr);
		if (damage > SURFACE_IMPACT_DAMAGE)
		{
			Vector normal = pEvent->contactNormal;
			if (index == 0)
				normal = -normal;
			CBaseEntity *pOther = pEvent->pEntities[1 - index];
			const CTakeDamageInfo info(pOther, pOther, normal, pEvent->contactPoint, damage, damageType);
			PhysCallbackDamageFromCollision(this, info, *pEvent, index);
		}
	}
	BaseClass::PhysicsCollision(index, pEvent);
}

void CBreakableSurface::SurfaceTouch(CBaseEntity *pOther)
{
	if (!pOther)
		return;
	const Vector velocity = pOther->GetAbsVelocity();
	// A slow body leaves tiles alone entirely, not even converting the surface.
	if (m_nSurfaceType == SHATTERSURFACE_TILE && velocity.Length() < TILE_BREAK_SPEED)
		return;

	const Vector force = velocity * SURFACE_TOUCH_FORCE;
	if (!m_bIsBroken)
		ConvertToPanels(pOther, force);

	Vector mins;
	Vector maxs;
	pOther->CollisionProp()->WorldSpaceAABB(pOther->CollisionProp()->OBBMins(), pOther->CollisionProp()->OBBMaxs(),
											&mins, &maxs);
	float minU = 1e9f;
	float maxU = -1e9f;
	float minV = 1e9f;
	float maxV = -1e9f;
	// Projects the eight corners of the body's box onto the grid, each bit of the counter choosing
	// one axis: corner 5 is the largest x, the smallest y and the largest z. The extremes bound
	// the panels it covers.
	for (int corner = 0; corner < 8; ++corner)
	{
		const Vector point((corner & 1) ? maxs.x : mins.x, (corner & 2) ? maxs.y : mins.y,
						   (corner & 4) ? maxs.z : mins.z);
		float u;
		float v;
		PanelCoordinates(point, u, v);
		minU = std::min(minU, u);
		maxU = std::max(maxU, u);
		minV = std::min(minV, v);
		maxV = std::max(maxV, v);
	}
	// The ranges are cut to the grid and exclude their upper end. A body from u = 1.3 to 3.2 gives
	// 1 and 4, so columns 1, 2 and 3 break.
	const int wMin = PanelIndex(std::floor(std::max(0.0f, minU)));
	const int wMax = PanelIndex(std::ceil(std::min(static_cast<float>(m_nNumWide), maxU)));
	const int hMin = PanelIndex(std::floor(std::max(0.0f, minV)));
	const int hMax = PanelIndex(std::ceil(std::min(static_cast<float>(m_nNumHigh), maxV)));
	const Vector position = pOther->GetAbsOrigin();
	for (int h = hMin; h < hMax; ++h)
	{
		if (EngineRandomInt(0, 1) == 0)
			ShatterPane(wMin - 1, h, force, position);
		for (int w = wMin; w < wMax; ++w)
			ShatterPane(w, h, force, position);
		if (EngineRandomInt(0, 1) == 0)
			ShatterPane(wMax + 1, h, force, position);
	}
}

// Adds up what the eight neighbours lend a panel. The one below counts most and the upper
// diagonals least; outside the grid the frame holds as well as an intact panel. Held all round,
// the sum is 1.01 + 1.25 + 4 + 0.5 = 6.76, and BreakThink's factor of 4/27 brings it to about 1.
float CBreakableSurface::NeighbourSupport(int w, int h) const
{
	const auto at = [this](int nw, int nh, float outside, float scale, float add) {
		return IsPanelInGrid(nw, nh) ? GetSupport(nw, nh) * scale + add : outside;
	};
	return at(w, h + 1, 1.01f, 1.0f, 0.01f) + at(w, h - 1, 1.25f, 1.25f, 0.0f) + at(w - 1, h, 1.0f, 1.0f, 0.0f) +
		   at(w + 1, h, 1.0f, 1.0f, 0.0f) + at(w - 1, h - 1, 1.0f, 1.0f, 0.0f) + at(w + 1, h - 1, 1.0f, 1.0f, 0.0f) +
		   at(w + 1, h + 1, 0.25f, 0.25f, 0.0f) + at(w - 1, h + 1, 0.25f, 0.25f, 0.0f);
}

void CBreakableSurface::BreakThink()
{
	if (m_nSurfaceType == SHATTERSURFACE_TILE)
		return;
	// The new supports are worked out from the old ones before any is stored; writing them in
	// place would make the result depend on the order in which panels are visited.
	float next[PANEL_SLOTS] = {};
	for (int w = 0; w < m_nNumWide; ++w)
	{
		for (int h = 0; h < m_nNumHigh; ++h)
		{
			if (!IsPanelBroken(w, h))
				next[SupportSlot(w, h)] = NeighbourSupport(w, h);
		}
	}
	// A fragility of 100 gives a threshold of 0.2. With 0, no support falls below it, so the glass
	// does not sag at all.
	const float threshold = static_cast<float>(m_nFragility) * SURFACE_FRAGILITY_SCALE;
	const Vector still(0.0f, 0.0f, 0.0f);
	for (int w = 0; w < m_nNumWide; ++w)
	{
		for (int h = 0; h < m_nNumHigh; ++h)
		{
			if (IsPanelBroken(w, h))
				continue;
			// A panel that lost just the one below has (6.76 - 1.25) * 4/27, about 0.82. One with
			// all eight neighbours broken keeps about 0.0015, less than the 0.002 that a fragility
			// of 1 demands.
			const float support = next[SupportSlot(w, h)] * SURFACE_SUPPORT_SCALE;
			SetSupport(w, h, support);
			if (support >= threshold)
				continue;
			if (EngineRandomInt(0, 1) == 0)
				DropPane(w, h);
			else
				ShatterPane(w, h, still, still);
			// A fallen panel weakens its neighbours, so another pass follows. A pass in which
			// nothing falls schedules none, and the glass rests until the next panel breaks.
			SetNextThink(CurrentTime());
		}
	}
}

// Breaks the panels around a point: x and y place it as fractions of the grid's width and height,
// and z is the radius in world units.
void CBreakableSurface::InputShatter(inputparams_t &params)
{
	const Vector shatter = params.value.GetVector();
	if (!m_bIsBroken)
		ConvertToPanels(nullptr, Vector(0.0f, 0.0f, 0.0f));
	// A quad with no width or height has panels of size zero, by which the ranges below would
	// divide.
	if (m_flPanelWidth <= 0.0f || m_flPanelHeight <= 0.0f)
		return;
	const float radius = shatter.z;
	const float cw = shatter.x * static_cast<float>(m_nNumWide);
	const float ch = shatter.y * static_cast<float>(m_nNumHigh);
	// The range is only a bounding square with an excluded end. On a grid 10 wide with panels of
	// 12, x = 0.5 and radius 24 give centre 5 and columns 3 to 7.
	const int wStart = std::max(0, PanelIndex(cw - radius / m_flPanelWidth));
	const int wEnd = std::min(m_nNumWide, PanelIndex(cw + radius / m_flPanelWidth) + 1);
	const int hStart = std::max(0, PanelIndex(ch - radius / m_flPanelHeight));
	const int hEnd = std::min(m_nNumHigh, PanelIndex(ch + radius / m_flPanelHeight) + 1);
	const Vector force = m_vNormal * SURFACE_HIT_FORCE;
	for (int i = wStart; i < wEnd; ++i)
	{
		for (int j = hStart; j < hEnd; ++j)
		{
			// Measures from the panel's centre, hence the half. In that example column 3 lies 18
			// units away and may break, while column 7 lies 30 away and stays.
			const float dx = (static_cast<float>(i) + 0.5f - cw) * m_flPanelWidth;
			const float dy = (static_cast<float>(j) + 0.5f - ch) * m_flPanelHeight;
			if (dx * dx + dy * dy <= radius * radius)
				ShatterPane(i, j, force, PanelPosition(i, j));
		}
	}
}
