/*
 * Builds a set from text in one pass: split into words, read solids, then add each piece as a
 * hull. Pieces without volume are dropped, then solids left empty, and a set with no solids is
 * refused. Lookups afterwards work by position or by the solid's own number.
 */
#include "qphysics/modelcollision/physcollisionset.h"

#include "ostrum0/dbg.h"
#include "qphysics/text/collisionmodeltext.h"
#include "qphysics/text/collisiontextreport.h"

std::unique_ptr<CPhysCollisionSet> CPhysCollisionSet::FromText(std::string_view text, const std::string &name)
{
	CCollisionTextReport report(name);
	auto pWords = std::make_shared<const CCollisionTextTokens>(text, report);
	const CollisionModelData_t data = ReadCollisionModelText(text, *pWords, report);
	auto pSet = std::make_unique<CPhysCollisionSet>();
	for (const CollisionSolid_t &solid : data.m_Solids)
	{
		SetSolid built;
		// The number is stored because dropped solids shift positions. If solid 1 of 0, 1, 2 is
		// dropped, SolidIndex(1) returns 2 and FindSolid(1) returns null.
		built.m_nIndex = solid.m_nIndex;
		for (const CollisionPiece_t &piece : solid.m_Pieces)
		{
			// A negative bone is passed on as bone 0.
			if (!built.m_Collide.AddHull(piece.m_Points.data(), static_cast<int>(piece.m_Points.size()),
										 solid.m_nBone < 0 ? 0 : solid.m_nBone, piece.m_nMaterial))
				DevMsg("%s: a piece of solid %d spans no volume and is left out\n", name.c_str(), solid.m_nIndex);
		}
		if (!built.m_Collide.IsEmpty())
			pSet->m_Solids.push_back(std::move(built));
	}
	if (pSet->m_Solids.empty())
	{
		Warning("%s: the collision text holds no solid\n", name.c_str());
		return nullptr;
	}
	pSet->m_Text = data.m_KeyText;
	pSet->m_pWords = std::move(pWords);
	return pSet;
}

const CPhysCollide *CPhysCollisionSet::Solid(int solid) const
{
	return solid >= 0 && solid < SolidCount() ? &m_Solids[solid].m_Collide : nullptr;
}

int CPhysCollisionSet::SolidIndex(int solid) const
{
	return solid >= 0 && solid < SolidCount() ? m_Solids[solid].m_nIndex : -1;
}

const CPhysCollide *CPhysCollisionSet::FindSolid(int index) const
{
	// When two solids share a number, the earlier one is returned.
	for (const SetSolid &solid : m_Solids)
		if (solid.m_nIndex == index)
			return &solid.m_Collide;
	return nullptr;
}
