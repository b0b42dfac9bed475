// CPhysMagnet ("phys_magnet"): a physics model that holds the metal bodies it
// collides with and lets them all go when switched off. It keeps what it holds
// in grabbing order with their total mass. The platform's physics library has
// no constraints and reports no collisions to entities yet, so a magnet grabs
// nothing so far: it spawns its body and is switched on and off.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/network/serverclasslist.h"

#include <vector>

// One object a magnet holds: the weld and the entity held by it.
struct magnetted_objects_t
{
	DECLARE_CLASS_NOBASE(magnetted_objects_t);
	DECLARE_DATADESC();
	virtual ~magnetted_objects_t() = default;

	void *pConstraint = nullptr;
	EHANDLE hEntity;
};

class CPhysMagnet : public CBaseAnimating
{
public:
	DECLARE_CLASS(CPhysMagnet, CBaseAnimating);
	DECLARE_DATADESC();
	DECLARE_SERVERCLASS();

	static constexpr int SF_MAGNET_ASLEEP = 0x01;
	static constexpr int SF_MAGNET_MOTIONDISABLED = 0x02;
	static constexpr int SF_MAGNET_SUCK = 0x04;
	static constexpr int SF_MAGNET_ALLOWROTATION = 0x08;
	static constexpr int SF_MAGNET_COAST_HACK = 0x10;

	~CPhysMagnet() override;

	void Spawn() override;
	void Precache() override;
	void Touch(CBaseEntity *) override {}

	// Lets every held object go and empties the list.
	void DetachAll();
	int GetNumAttachedObjects() const { return static_cast<int>(m_MagnettedEntities.size()); }

	void InputToggle(inputparams_t &params);
	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);

	COutputNoValue m_OnMagnetAttach;
	COutputNoValue m_OnMagnetDetach;
	float m_massScale = 0.0f;
	string_t m_iszOverrideScript = NULL_STRING;
	float m_forceLimit = 0.0f;
	float m_torqueLimit = 0.0f;
	std::vector<magnetted_objects_t> m_MagnettedEntities;
	void *m_pConstraintGroup = nullptr;
	bool m_bActive = true;
	bool m_bHasHitSomething = false;
	float m_flTotalMass = 0.0f;
	float m_flRadius = 0.0f;
	float m_flNextSuckTime = 0.0f;
	int m_iMaxObjectsAttached = 0;
};
