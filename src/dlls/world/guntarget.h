// CGunTarget ("func_guntarget"): a brush target that, once started, can be
// shot and travels from path corner to path corner, waiting at each as the
// corner says; when its health runs out it stops and fires "OnDeath".
#pragma once

#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/toggle/basetoggle.h"

class CGunTarget : public CBaseToggle
{
public:
	CLASS_ALIASES(CGunTarget, CBaseToggle);
	DATADESC_DECLARE();

	// Starts by itself shortly after spawning.
	static constexpr int SF_GUNTARGET_START_ON = 0x1;

	void Spawn() override;
	void Activate() override;
	bool CreatePhysics() override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	int Classify() override;
	int BloodColor() override { return -1; }
	Vector BodyTarget(const Vector &, bool = true) override { return GetAbsOrigin(); }

	// Move-done functions.
	void Start();
	void Next();
	void Wait();
	// Stops where it is and can no longer be shot.
	void Halt();

	void InputStart(inputparams_t &) { Start(); }
	void InputStop(inputparams_t &) { Halt(); }
	void InputToggle(inputparams_t &params);

	bool m_on = false;
	EHANDLE m_hTargetEnt;
	COutputNoValue m_OnDeath;

	// Set by the first activation, which puts the target on its first corner:
	// the activation of a loaded game leaves it where it was saved.
	bool m_bActivated = false;

private:
	bool m_bPassingOn = false;
	void SetMoveDone(void (CGunTarget::*pfnMoveDone)()) { m_pfnMoveDone = static_cast<BASEPTR>(pfnMoveDone); }
};
