// CPhysicsConstraintGroup: joints solved together with extra solver passes.
// Its joints hold once it is active; after each substep it watches how far
// they let their bodies stray and falls into its error state when that stays
// over the tolerance for the given number of substeps in a row.
#pragma once

#include "interfaces/iqphysics.h"
#include "qphysics/save/savedthing.h"

#include <vector>

class CPhysicsConstraint;
struct ConstraintGroupSaveState_t;

class CPhysicsConstraintGroup final : public IPhysicsConstraintGroup, public CSavedThing
{
public:
	explicit CPhysicsConstraintGroup(const jointgroupdesc_t &params);
	~CPhysicsConstraintGroup();

	void Activate() override;
	bool IsInErrorState() const override { return m_bErrorState; }
	void ClearErrorState() override;

	bool IsActive() const { return m_bActive; }
	// Bullet's passes for each of its joints.
	int SolverIterations() const;
	void Add(CPhysicsConstraint *pConstraint);
	void Remove(CPhysicsConstraint *pConstraint);
	// After each substep.
	void CheckErrors();
	// Save and restore (save/constraintrecord.cpp); its joints join it again.
	void CaptureSaveState(ConstraintGroupSaveState_t &state) const;
	void ApplySaveState(const ConstraintGroupSaveState_t &state);

private:
	jointgroupdesc_t m_Params;
	std::vector<CPhysicsConstraint *> m_Members;
	int m_nTicksOverTolerance = 0;
	bool m_bActive = false;
	bool m_bErrorState = false;
};
