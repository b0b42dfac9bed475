// CPhysicsSpring ("phys_spring"): a damped spring the physics library keeps
// between two physics objects, or one object and the world, from the entity's
// origin to the "springaxis" point. It forwards changes of stiffness, length
// and damping, and keeps its ends together when either is teleported. Its
// stiffness, length and dampings are finite numbers of 0 or more: a key or
// input that is no finite number leaves the value it had.
#pragma once

#include "dlls/entities/base/baseentity.h"

class IPhysicsObject;
class IPhysicsSpring;
struct inputparams_t;

class CPhysicsSpring : public CBaseEntity
{
public:
	CLASS_ALIASES(CPhysicsSpring, CBaseEntity);
	DATADESC_DECLARE();

	// Spawn flag: the spring's option for the physics library, which then
	// pulls only while the spring is longer than its natural length.
	static constexpr int kSpringFlagOnlyStretch = 0x01;
	// What a spring without its keys has.
	static constexpr float DEFAULT_CONSTANT = 150.0f;
	static constexpr float DEFAULT_DAMPING = 2.0f;
	static constexpr float DEFAULT_RELATIVE_DAMPING = 0.01f;

	~CPhysicsSpring() override;
	void Spawn() override;
	void Activate() override;
	void DrawDebugGeometryOverlays() override;
	int DrawDebugTextOverlays() override;
	void NotifySystemEvent(CBaseEntity *pNotify, notify_system_event_t eventType,
						   const notify_system_event_params_t &params) override;

	void InputSetSpringConstant(inputparams_t &params);
	void InputSetSpringDamping(inputparams_t &params);
	void InputSetSpringLength(inputparams_t &params);

	IPhysicsSpring *m_pSpring = nullptr;
	bool m_isLocal = false;
	float m_tempConstant = DEFAULT_CONSTANT;
	float m_tempLength = 0.0f;
	float m_tempDamping = DEFAULT_DAMPING;
	float m_tempRelativeDamping = DEFAULT_RELATIVE_DAMPING;
	string_t m_nameAttachStart = STRING_NONE;
	string_t m_nameAttachEnd = STRING_NONE;
	Vector m_start{0.0f, 0.0f, 0.0f};
	Vector m_end{0.0f, 0.0f, 0.0f};
	int m_nLastTeleportTick = -1;

private:
	// The ends "attach1" and "attach2" name, the world standing in for a
	// missing first one; registers for teleports when both are found.
	void FindSpringEnds(IPhysicsObject *&pStart, IPhysicsObject *&pEnd);
};
