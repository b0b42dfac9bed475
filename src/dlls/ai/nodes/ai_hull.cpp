/*
 * Holds the fixed table of hull sizes and answers every hull query from it. Each accessor goes
 * through one lookup that first brings the index into range, so callers need no check of their
 * own. The table is constant, so the references and name pointers handed out stay valid for the
 * whole run.
 */
#include "dlls/ai/nodes/ai_hull.h"

#include "qstdlib/strtools.h"

namespace
{
struct AI_HullInfo
{
	// One bit per hull, 1 shifted left by the index: index 4 has 0x10.
	int m_nBit;
	const char *m_pszName;
	Vector m_vecMins;
	Vector m_vecMaxs;
	Vector m_vecSmallMins;
	Vector m_vecSmallMaxs;
};

// Rows must stay in Hull_t order, because the enum value is used directly as the row number.
const AI_HullInfo g_Hulls[NUM_HULLS] = {
	{0x1, "HUMAN_HULL", Vector(-13, -13, 0), Vector(13, 13, 72), Vector(-8, -8, 0), Vector(8, 8, 72)},
	{0x2, "SMALL_CENTERED_HULL", Vector(-20, -20, -20), Vector(20, 20, 20), Vector(-12, -12, -12),
	 Vector(12, 12, 12)},
	{0x4, "WIDE_HUMAN_HULL", Vector(-15, -15, 0), Vector(15, 15, 72), Vector(-10, -10, 0), Vector(10, 10, 72)},
	{0x8, "TINY_HULL", Vector(-12, -12, 0), Vector(12, 12, 24), Vector(-12, -12, 0), Vector(12, 12, 24)},
	{0x10, "WIDE_SHORT_HULL", Vector(-35, -35, 0), Vector(35, 35, 32), Vector(-20, -20, 0), Vector(20, 20, 32)},
	{0x20, "MEDIUM_HULL", Vector(-16, -16, 0), Vector(16, 16, 64), Vector(-8, -8, 0), Vector(8, 8, 64)},
	{0x40, "TINY_CENTERED_HULL", Vector(-8, -8, -4), Vector(8, 8, 4), Vector(-8, -8, -4), Vector(8, 8, 4)},
	{0x80, "LARGE_HULL", Vector(-40, -40, 0), Vector(40, 40, 100), Vector(-40, -40, 0), Vector(40, 40, 100)},
	{0x100, "LARGE_CENTERED_HULL", Vector(-38, -38, -38), Vector(38, 38, 38), Vector(-30, -30, -30),
	 Vector(30, 30, 30)},
};
// The hull of the index; one outside the table (only a damaged save holds one)
// reads as the human hull.
const AI_HullInfo &HullAt(int hull)
{
	// NO_HULL (10) falls outside 0..8 too, so it reads as the human hull.
	return g_Hulls[hull >= 0 && hull < NUM_HULLS ? hull : HULL_HUMAN];
}
} // namespace

const Vector &AI_HullMins(int hull)
{
	return HullAt(hull).m_vecMins;
}

const Vector &AI_HullMaxs(int hull)
{
	return HullAt(hull).m_vecMaxs;
}

const Vector &AI_HullSmallMins(int hull)
{
	return HullAt(hull).m_vecSmallMins;
}

const Vector &AI_HullSmallMaxs(int hull)
{
	return HullAt(hull).m_vecSmallMaxs;
}

float AI_HullWidth(int hull)
{
	return HullAt(hull).m_vecMaxs.x - HullAt(hull).m_vecMins.x;
}

float AI_HullLength(int hull)
{
	return HullAt(hull).m_vecMaxs.y - HullAt(hull).m_vecMins.y;
}

float AI_HullHeight(int hull)
{
	// Measured from the bottom of the box, not from the origin: the small centred hull gives 20 -
	// (-20) = 40.
	return HullAt(hull).m_vecMaxs.z - HullAt(hull).m_vecMins.z;
}

int AI_HullBit(int hull)
{
	return HullAt(hull).m_nBit;
}

const char *AI_HullName(int hull)
{
	return HullAt(hull).m_pszName;
}

int AI_HullFromName(const char *pszName)
{
	// The 0 returned here equals HULL_HUMAN, so a caller cannot tell a failed lookup from the
	// human hull.
	if (!pszName)
		return 0;
	for (int hull = 0; hull < NUM_HULLS; ++hull)
	{
		if (Q_stricmp(pszName, HullAt(hull).m_pszName) == 0)
			return hull;
	}
	return 0;
}
