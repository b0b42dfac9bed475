/*
 * Keeps two things by portal number: an open flag with its change tick, and a box taken from the
 * level's brushes. SetState fills the flags, which State, ChangedTick and Print read. Plane works
 * from the boxes, reading them when it is given another level than last time. Neither half needs
 * the other, so a portal may have a plane but no state, or the reverse.
 */
#include "engine/services/areaportaltable.h"

#include "engine/level/level.h"
#include "ostrum0/dbg.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
// The portal number a level entity carries, or false when it has none that reads.
bool PortalNumberOf(const MapEntity_t &entity, int &nPortalNumber)
{
	const char *pszNumber = entity.ValueForKey("portalnumber");
	if (!pszNumber)
		return false;
	char *pszEnd = nullptr;
	// strtol sets errno on overflow but does not reset it on success, so an older error would
	// otherwise count against this number.
	errno = 0;
	const long number = std::strtol(pszNumber, &pszEnd, 10);
	// Text without leading digits is refused, but text after them is ignored: "12a" reads as 12.
	if (pszEnd == pszNumber || errno != 0 || number < 0 || number > INT_MAX)
		return false;
	nPortalNumber = static_cast<int>(number);
	return true;
}

int ThinnestAxis(const Vector &size)
{
	int axis = 0;
	for (int i = 1; i < 3; ++i)
	{
		// A tie keeps the lower axis: a size of 64 x 8 x 8 gives axis 1.
		if (size[i] < size[axis])
			axis = i;
	}
	return axis;
}
} // namespace

void CAreaPortalTable::SetState(int nPortalNumber, bool bOpen, int nTick)
{
	// The first write of a number counts as a change at that tick, whichever way the flag is set.
	auto [it, bAdded] = m_States.try_emplace(nPortalNumber, PortalState_t{bOpen, nTick, nTick, bOpen, nTick});
	if (bAdded)
		return;
	PortalState_t &state = it->second;
	// The first write in a new tick saves how the flag stood before it; further writes in that
	// tick leave the saved values alone.
	if (state.m_nWriteTick != nTick)
	{
		state.m_nWriteTick = nTick;
		state.m_bOpenBefore = state.m_bOpen;
		state.m_nChangedTickBefore = state.m_nChangedTick;
	}
	state.m_bOpen = bOpen;
	// A flag that ends where the tick began gets its old change tick back: open since tick 3, then
	// closed and reopened in tick 10, it still says 3. Left closed, it says 10.
	state.m_nChangedTick = bOpen == state.m_bOpenBefore ? state.m_nChangedTickBefore : nTick;
}

int CAreaPortalTable::State(int nPortalNumber) const
{
	const auto it = m_States.find(nPortalNumber);
	return it == m_States.end() ? -1 : (it->second.m_bOpen ? 1 : 0);
}

int CAreaPortalTable::ChangedTick(int nPortalNumber) const
{
	const auto it = m_States.find(nPortalNumber);
	return it == m_States.end() ? -1 : it->second.m_nChangedTick;
}

void CAreaPortalTable::ReadPortalBoxes(const CLevel *pLevel)
{
	m_Boxes.clear();
	m_pBoxesLevel = pLevel;
	if (!pLevel)
		return;
	for (const MapEntity_t &entity : pLevel->Entities())
	{
		int nPortalNumber = 0;
		// When several entities carry the same number, the first one with brushes supplies the
		// box.
		if (entity.m_Brushes.empty() || !PortalNumberOf(entity, nPortalNumber) || m_Boxes.count(nPortalNumber))
			continue;
		// Starts from a real brush, not from zeros, which would pull the box towards the world's
		// origin.
		PortalBox_t box{entity.m_Brushes.front().m_Brush.Mins(), entity.m_Brushes.front().m_Brush.Maxs()};
		for (const MapBrush_t &brush : entity.m_Brushes)
		{
			for (int i = 0; i < 3; ++i)
			{
				box.m_vecMins[i] = std::min(box.m_vecMins[i], brush.m_Brush.Mins()[i]);
				box.m_vecMaxs[i] = std::max(box.m_vecMaxs[i], brush.m_Brush.Maxs()[i]);
			}
		}
		m_Boxes.emplace(nPortalNumber, box);
	}
}

bool CAreaPortalTable::Plane(const CLevel *pLevel, const Vector &vecViewOrigin, int nPortalNumber, Vector &vecNormal,
							 float &flDistance)
{
	// Only the pointer is compared; Clear resets it to null, so the next call with a level reads
	// the boxes afresh.
	if (pLevel != m_pBoxesLevel)
		ReadPortalBoxes(pLevel);
	const auto it = m_Boxes.find(nPortalNumber);
	if (it == m_Boxes.end())
		return false;
	const PortalBox_t &box = it->second;
	const int axis = ThinnestAxis(box.m_vecMaxs - box.m_vecMins);
	const float middle = 0.5f * (box.m_vecMins[axis] + box.m_vecMaxs[axis]);
	vecNormal = Vector(0.0f, 0.0f, 0.0f);
	// A viewer exactly on the middle plane gets the positive normal.
	vecNormal[axis] = vecViewOrigin[axis] < middle ? -1.0f : 1.0f;
	// Points on the plane have this dot product with the normal. For a brush from x 100 to 108
	// seen from x 50, the middle is 104, the normal (-1, 0, 0) and the distance -104.
	flDistance = vecNormal[axis] * middle;
	return true;
}

void CAreaPortalTable::Print() const
{
	if (m_States.empty())
		Msg("No area portal has a state\n");
	for (const auto &[nPortalNumber, state] : m_States)
		Msg("portal %d: %s since tick %d\n", nPortalNumber, state.m_bOpen ? "open" : "closed", state.m_nChangedTick);
}

void CAreaPortalTable::Clear()
{
	m_States.clear();
	m_Boxes.clear();
	m_pBoxesLevel = nullptr;
}
