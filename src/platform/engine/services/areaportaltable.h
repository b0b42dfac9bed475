// CAreaPortalTable: the engine's open flag per area-portal number, with the
// tick it last changed, and the plane of each portal taken from the brush of
// the level entity that carries that "portalnumber": the plane through the
// middle of the brush across its thinnest extent, facing the viewer.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <map>

class CLevel;

class CAreaPortalTable
{
public:
	// Sets the flag. The change tick is that of the last tick whose end left
	// the flag other than the tick before it: the server may set a flag more
	// than once in a tick (the viewer's side, then the portal's own state), and
	// only where it ends counts.
	void SetState(int nPortalNumber, bool bOpen, int nTick);
	// 1 open, 0 closed, -1 never set.
	int State(int nPortalNumber) const;
	// The tick the flag last changed; -1 never set.
	int ChangedTick(int nPortalNumber) const;
	// The portal's plane as seen from the origin: the normal points to the
	// viewer's side. False when the level has no brush of that number.
	bool Plane(const CLevel *pLevel, const Vector &vecViewOrigin, int nPortalNumber, Vector &vecNormal,
			   float &flDistance);
	// One line per portal number: "portal N: open|closed since tick T".
	void Print() const;
	// Forgets the flags and the level's portal brushes.
	void Clear();

private:
	struct PortalState_t
	{
		bool m_bOpen = false;
		int m_nChangedTick = 0;
		// The tick of the last write, and the flag and change tick as that
		// tick began.
		int m_nWriteTick = 0;
		bool m_bOpenBefore = false;
		int m_nChangedTickBefore = 0;
	};
	struct PortalBox_t
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
	};
	void ReadPortalBoxes(const CLevel *pLevel);

	std::map<int, PortalState_t> m_States;
	// The level whose boxes m_Boxes holds; they are read once per level.
	const CLevel *m_pBoxesLevel = nullptr;
	std::map<int, PortalBox_t> m_Boxes;
};
