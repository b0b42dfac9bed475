// The usable ladder's network class "CFuncLadder" with its receive table
// "DT_FuncLadder", its level-text name "func_useableladder", and how its
// mount points are placed.
#include "cl_dll/clientworld/c_funcladder.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "dlls/entities/base/entityflags.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/mapdata/keyparsing.h"
#include "game_shared/viewvectors.h"
#include "interfaces/contents.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace
{
// How far above a mount point the hull sweep that sets it down starts.
constexpr float kLadderMountDropHeight = 4.0f;

// The point where a standing player's hull swept down onto it stops; the
// point itself when the hull starts in a solid.
Vector SettleLadderMountPoint(const Vector &point)
{
	// The sweep can only raise a point, by at most 4 units, and never lowers it. A point at z 64
	// is swept from 68: a hull stopped at 66 gives 66, and an unhindered one ends at 64.
	const ViewVectors &view = GameViewVectors();
	CClientTraceFilterSimple filter(nullptr, COLGROUP_PLAYER_MOVE);
	traceresult_t trace;
	ClientTraceHull(point + Vector(0.0f, 0.0f, kLadderMountDropHeight), point, view.m_vHullMin, view.m_vHullMax,
					MASK_PLAYER_MOVE_BRUSHES, &filter, trace);
	return trace.m_bStartSolid ? point : trace.m_vecEndPos;
}

C_BaseEntity *CreateMapLadder()
{
	return new C_FuncLadder;
}

// The initializer runs for its side effect, adding the level-text name to the class map during
// static initialization; the stored 1 has no meaning.
[[maybe_unused]] const int s_nMapLadderRegistered = [] {
	GetClassMap().Add("func_useableladder", "CFuncLadder", static_cast<int>(sizeof(C_FuncLadder)), CreateMapLadder);
	return 1;
}();
} // namespace

// The table does not carry m_bDisabled; within this class the "StartDisabled" key and the two
// inputs set it.
RECEIVE_TABLE_BEGIN_DERIVED(DT_FuncLadder, DT_BaseEntity)
	MakeRecvPropVector("m_vecPlayerMountPositionTop", offsetof(C_FuncLadder, m_vecPlayerMountPositionTop)),
	MakeRecvPropVector("m_vecPlayerMountPositionBottom", offsetof(C_FuncLadder, m_vecPlayerMountPositionBottom)),
	MakeRecvPropVector("m_vecLadderDir", offsetof(C_FuncLadder, m_vecLadderDir)),
	MakeRecvPropBool("m_bFakeLadder", offsetof(C_FuncLadder, m_bFakeLadder)),
RECEIVE_TABLE_END(DT_FuncLadder);

CLIENT_NETCLASS_REGISTER(C_FuncLadder, DT_FuncLadder, CFuncLadder)

DATADESC_BEGIN(C_FuncLadder)
	DATADESC_MEMBER(m_vecPlayerMountPositionTop, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecPlayerMountPositionBottom, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecLadderDir, FIELD_VECTOR),
	DATADESC_MEMBER(m_bFakeLadder, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bDisabled, FIELD_BOOLEAN),
DATADESC_END(C_FuncLadder)

C_FuncLadder::C_FuncLadder()
{
	// Done in the constructor so that ladders made from the network and from the level's text are
	// both listed, whether or not Spawn runs.
	UsableLadders().push_back(this);
}

C_FuncLadder::~C_FuncLadder()
{
	std::vector<IUsableLadder *> &ladders = UsableLadders();
	// The list holds interface pointers, and the interface is a second base, so the search needs
	// this object's address as an IUsableLadder. Erasing moves later ladders down one place, so an
	// index holds only until a ladder is destroyed.
	const auto it = std::find(ladders.begin(), ladders.end(), static_cast<IUsableLadder *>(this));
	if (it != ladders.end())
		ladders.erase(it);
}

int C_FuncLadder::GetLadderCount()
{
	return static_cast<int>(UsableLadders().size());
}

C_FuncLadder *C_FuncLadder::GetLadder(int index)
{
	if (index < 0 || index >= GetLadderCount())
		return nullptr;
	// The downcast is unchecked: it relies on the list holding nothing but C_FuncLadder objects,
	// which is what the constructor adds.
	return static_cast<C_FuncLadder *>(UsableLadders()[static_cast<size_t>(index)]);
}

void C_FuncLadder::Spawn()
{
	// The base runs first so that the settings below have the last word.
	BaseClass::Spawn();
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	SetCollisionGroup(COLGROUP_ANY);
	SetModelName(STRING_NONE);
	AddEffects(EF_HIDDEN);
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	// The bottom goes in as the first point, so when both heights are equal the "point1" position
	// becomes the top. Otherwise SetEndPoints sorts them by height, whichever key the level gave
	// them under.
	SetEndPoints(m_vecPlayerMountPositionBottom, m_vecPlayerMountPositionTop);
}

bool C_FuncLadder::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// Keeps a null value away from the parsers below, since atoi must not be given null.
	const char *pszText = pszValue ? pszValue : "";
	if (pszKeyName && Q_stricmp(pszKeyName, "point0") == 0)
	{
		UTIL_StringToVector(&m_vecPlayerMountPositionTop.x, pszText);
		return true;
	}
	if (pszKeyName && Q_stricmp(pszKeyName, "point1") == 0)
	{
		UTIL_StringToVector(&m_vecPlayerMountPositionBottom.x, pszText);
		return true;
	}
	if (pszKeyName && Q_stricmp(pszKeyName, "StartDisabled") == 0)
	{
		// Any nonzero number disables the ladder; text that does not start with a number counts as
		// 0 and leaves it enabled.
		m_bDisabled = std::atoi(pszText) != 0;
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void C_FuncLadder::GetTopPosition(Vector &top)
{
	ParentSpaceToWorld(GetLocalOrigin() + m_vecPlayerMountPositionTop, top);
}

void C_FuncLadder::GetBottomPosition(Vector &bottom)
{
	ParentSpaceToWorld(GetLocalOrigin() + m_vecPlayerMountPositionBottom, bottom);
}

void C_FuncLadder::ComputeLadderDir(Vector &dir)
{
	Vector top;
	Vector bottom;
	GetTopPosition(top);
	GetBottomPosition(bottom);
	// Not normalized: its length is the distance between the mount points. The member
	// m_vecLadderDir is neither read nor written here.
	dir = top - bottom;
}

C_BaseEntity *C_FuncLadder::GetDismount(int index) const
{
	if (index < 0 || index >= GetDismountCount())
		return nullptr;
	return m_Dismounts[static_cast<size_t>(index)].Get();
}

bool C_FuncLadder::GetDismountPosition(int index, Vector &position)
{
	// On failure the caller's position is left as it was, so the result must be checked before
	// using it.
	const C_BaseEntity *pDismount = GetDismount(index);
	if (!pDismount)
		return false;
	position = pDismount->GetAbsOrigin();
	return true;
}

void C_FuncLadder::SetEndPoints(const Vector &first, const Vector &second)
{
	// Copies are needed because Spawn passes the two members themselves by reference, and the
	// first store below would otherwise change the second point before it is used.
	Vector top = first;
	Vector bottom = second;
	if (bottom.z > top.z)
		std::swap(top, bottom);
	m_vecPlayerMountPositionTop = SettleLadderMountPoint(top);
	m_vecPlayerMountPositionBottom = SettleLadderMountPoint(bottom);
}
