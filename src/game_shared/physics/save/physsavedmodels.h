// CPhysSavedModels: which model or box every physics object was made from, so
// that a save can name it and a restore can make the same collision model
// again. Box collision models made through PhysCreateBbox are kept here, one
// per box, until the level ends: an object holds its own copy of its model, so
// the kept model only stands for the box and is never reused for another one.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <unordered_map>
#include <vector>

class CPhysCollide;
class IPhysicsObject;

class CPhysSavedModels
{
public:
	void NoteBBox(const Vector &mins, const Vector &maxs, CPhysCollide *pCollide);
	void AssociateModel(const IPhysicsObject *pObject, const CPhysCollide *pBoxCollide);
	void AssociateModel(const IPhysicsObject *pObject, int modelIndex);
	void ForgetModel(const IPhysicsObject *pObject);
	// Empties the maps and the box list, destroying the box models kept here.
	void ForgetAll();

	// The box model of exactly these bounds, made and kept on first use; null
	// without the collision interface.
	CPhysCollide *KeptBoxCollide(const Vector &mins, const Vector &maxs);
	// The model index the object was made from; false when none is known.
	bool FindModelIndex(const IPhysicsObject *pObject, int &modelIndex) const;
	// The box the object was made from; false when none is known.
	bool FindBox(const IPhysicsObject *pObject, Vector &mins, Vector &maxs) const;

private:
	struct SavedBox_t
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
		CPhysCollide *m_pCollide;
		// Made by KeptBoxCollide, and so destroyed here.
		bool m_bKept;
	};
	const SavedBox_t *FindBoxOfCollide(const CPhysCollide *pCollide) const;

	std::unordered_map<const IPhysicsObject *, int> m_ModelIndices;
	std::unordered_map<const IPhysicsObject *, const CPhysCollide *> m_BoxCollides;
	std::vector<SavedBox_t> m_Boxes;
};

CPhysSavedModels &PhysSavedModels();
