/*
 * Remembers for a physics object either a model index or a box's collision model, so that an
 * object sits in at most one of the two maps. Bounds are found in two steps, from the object to
 * its collision model and from there to the record in the box list. Records hold models handed in
 * by callers or models made here on demand, and just the latter are destroyed on clearing.
 */
#include "game_shared/physics/save/physsavedmodels.h"

#include "game_shared/physics/physicsside.h"
#include "interfaces/iqphysicscollision.h"

void CPhysSavedModels::NoteBBox(const Vector &mins, const Vector &maxs, CPhysCollide *pCollide)
{
	// A model already listed keeps the bounds it was first noted with.
	if (!pCollide || FindBoxOfCollide(pCollide))
		return;
	m_Boxes.push_back({mins, maxs, pCollide, false});
}

void CPhysSavedModels::AssociateModel(const IPhysicsObject *pObject, const CPhysCollide *pBoxCollide)
{
	if (!pObject)
		return;
	// Dropping the other map's entry keeps the object in one map, which ForgetModel relies on.
	m_ModelIndices.erase(pObject);
	m_BoxCollides[pObject] = pBoxCollide;
}

void CPhysSavedModels::AssociateModel(const IPhysicsObject *pObject, int modelIndex)
{
	if (!pObject)
		return;
	m_BoxCollides.erase(pObject);
	m_ModelIndices[pObject] = modelIndex;
}

void CPhysSavedModels::ForgetModel(const IPhysicsObject *pObject)
{
	if (m_ModelIndices.erase(pObject) == 0)
		m_BoxCollides.erase(pObject);
}

void CPhysSavedModels::ForgetAll()
{
	m_ModelIndices.clear();
	m_BoxCollides.clear();
	for (const SavedBox_t &box : m_Boxes)
	{
		if (box.m_bKept && physcollision)
			physcollision->DestroyCollide(box.m_pCollide);
	}
	m_Boxes.clear();
}

CPhysCollide *CPhysSavedModels::KeptBoxCollide(const Vector &mins, const Vector &maxs)
{
	for (const SavedBox_t &box : m_Boxes)
	{
		// Bounds must match exactly, and a box that was merely noted is passed over because its
		// model is not owned here.
		if (box.m_bKept && box.m_vecMins == mins && box.m_vecMaxs == maxs)
			return box.m_pCollide;
	}
	if (!physcollision)
		return nullptr;
	CPhysCollide *pCollide = physcollision->BBoxToCollide(mins, maxs);
	if (pCollide)
		m_Boxes.push_back({mins, maxs, pCollide, true});
	return pCollide;
}

bool CPhysSavedModels::FindModelIndex(const IPhysicsObject *pObject, int &modelIndex) const
{
	const auto it = m_ModelIndices.find(pObject);
	if (it == m_ModelIndices.end())
		return false;
	modelIndex = it->second;
	return true;
}

bool CPhysSavedModels::FindBox(const IPhysicsObject *pObject, Vector &mins, Vector &maxs) const
{
	const auto it = m_BoxCollides.find(pObject);
	if (it == m_BoxCollides.end())
		return false;
	const SavedBox_t *pBox = FindBoxOfCollide(it->second);
	if (!pBox)
		return false;
	mins = pBox->m_vecMins;
	maxs = pBox->m_vecMaxs;
	return true;
}

// The pointer leads into m_Boxes, so it holds only until the list next grows or is cleared.
const CPhysSavedModels::SavedBox_t *CPhysSavedModels::FindBoxOfCollide(const CPhysCollide *pCollide) const
{
	for (const SavedBox_t &box : m_Boxes)
	{
		if (box.m_pCollide == pCollide)
			return &box;
	}
	return nullptr;
}

CPhysSavedModels &PhysSavedModels()
{
	static CPhysSavedModels s_Models;
	return s_Models;
}
