#include "engine/services/partitiongrid.h"

CPartitionGrid::CPartitionGrid() : m_Columns(COLUMNS * COLUMNS) {}

// Calls apply with each list of entries the placement names: its columns, or
// the list of wide elements.
template <typename Apply> void CPartitionGrid::ForEachList(const Placement &placement, const Apply &apply)
{
	if (placement.m_bWide)
	{
		apply(m_Wide);
		return;
	}
	for (int y = placement.m_nY0; y <= placement.m_nY1; ++y)
	{
		for (int x = placement.m_nX0; x <= placement.m_nX1; ++x)
			apply(Column(x, y));
	}
}

void CPartitionGrid::Insert(int id, const Vector &mins, const Vector &maxs)
{
	if (id >= static_cast<int>(m_Placements.size()))
		m_Placements.resize(id + 1);
	Placement placement = PlacementOf(mins, maxs);
	const Placement &filed = m_Placements[id];
	bool sameColumns = filed.m_bFiled && filed.m_bWide == placement.m_bWide && filed.m_nX0 == placement.m_nX0 &&
					   filed.m_nY0 == placement.m_nY0 && filed.m_nX1 == placement.m_nX1 && filed.m_nY1 == placement.m_nY1;
	if (!sameColumns)
	{
		Unfile(id);
		++m_nVersion;
	}
	auto file = [&](std::vector<Entry> &entries) {
		for (Entry &entry : entries)
		{
			if (sameColumns && entry.m_nElement == id)
			{
				entry.m_vecMins = ToSlabVector(mins);
				entry.m_vecMaxs = ToSlabVector(maxs);
				return;
			}
		}
		entries.push_back({ToSlabVector(mins), ToSlabVector(maxs), id});
	};
	ForEachList(placement, file);
	placement.m_bFiled = true;
	m_Placements[id] = placement;
}

void CPartitionGrid::Remove(int id)
{
	if (!Contains(id))
		return;
	Unfile(id);
	++m_nVersion;
}

bool CPartitionGrid::Contains(int id) const
{
	return id >= 0 && id < static_cast<int>(m_Placements.size()) && m_Placements[id].m_bFiled;
}

CPartitionGrid::Placement CPartitionGrid::PlacementOf(const Vector &mins, const Vector &maxs) const
{
	Placement placement;
	placement.m_nX0 = ColumnOf(mins.x);
	placement.m_nY0 = ColumnOf(mins.y);
	placement.m_nX1 = ColumnOf(maxs.x);
	placement.m_nY1 = ColumnOf(maxs.y);
	bool inside = mins.x >= -HALF_WORLD && mins.y >= -HALF_WORLD && maxs.x < HALF_WORLD && maxs.y < HALF_WORLD;
	placement.m_bWide = !inside || placement.m_nX1 - placement.m_nX0 >= MAX_COLUMNS_PER_AXIS ||
						placement.m_nY1 - placement.m_nY0 >= MAX_COLUMNS_PER_AXIS;
	return placement;
}

// Takes the element's entries out of its columns or the list of wide elements.
void CPartitionGrid::Unfile(int id)
{
	Placement &placement = m_Placements[id];
	if (!placement.m_bFiled)
		return;
	auto unfile = [id](std::vector<Entry> &entries) {
		for (Entry &entry : entries)
		{
			if (entry.m_nElement == id)
			{
				entry = entries.back();
				entries.pop_back();
				return;
			}
		}
	};
	ForEachList(placement, unfile);
	placement.m_bFiled = false;
}
