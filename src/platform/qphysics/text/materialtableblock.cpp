/*
 * Fills a material table from pairs of entry number and surface, where the surface is an index or
 * a name to look up. The pairs are gathered first and stored only when the whole block is good, so
 * a refused block leaves the table as it was.
 */
#include "qphysics/text/keyblockreaders.h"

#include "interfaces/iqphysicssurfaceprops.h"

int CollisionSurfaceIndex(const IQPhysicsSurfaceProps *pSurfaceProps, const std::string &name)
{
	if (!pSurfaceProps)
		return 0;
	int index = pSurfaceProps->GetSurfaceIndex(name.c_str());
	if (index < 0)
		index = pSurfaceProps->GetSurfaceIndex("default");
	return index < 0 ? 0 : index;
}

bool ReadMaterialTableBlock(CCollisionBlockCursor cursor, CCollisionTextReport &report,
							const IQPhysicsSurfaceProps *pSurfaceProps, int *pTable)
{
	// Checked whole before the table changes.
	std::vector<std::pair<int, int>> entries;
	while (!cursor.AtEnd())
	{
		int entry = 0;
		if (!cursor.ReadInteger(entry) || entry < 0 || entry >= PHYS_MATERIAL_TABLE_SIZE)
			return RefuseBlock(report, cursor, "materialtable",
							   "an entry number from 0 to " + std::to_string(PHYS_MATERIAL_TABLE_SIZE - 1) +
								   " is expected");
		std::string value;
		if (!cursor.ReadWord(value))
			return RefuseBlock(report, cursor, "materialtable", "entry " + std::to_string(entry) + " has no surface");
		int surface = 0;
		// A word that parses as an integer is taken as an index and never looked up as a name.
		if (!ParseCollisionInteger(value, surface))
			surface = CollisionSurfaceIndex(pSurfaceProps, value);
		else if (surface < 0)
			return RefuseBlock(report, cursor, "materialtable", "a surface index below 0");
		entries.emplace_back(entry, surface);
	}
	// Entries not listed keep their old value; of a repeated entry the last one wins.
	for (const auto &[entry, surface] : entries)
		pTable[entry] = surface;
	return true;
}
