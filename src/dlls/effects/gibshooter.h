// CGibShooter ("gibshooter"): a hidden point that throws gibs from where it
// stands in the direction it faces, one every "delay" seconds, as point,
// physics or ragdoll gibs, until its round of "m_iGibs" is thrown; then it
// waits for the next "Shoot" (repeatable) or removes itself. Its own gibs are
// flesh pieces of the standard gib model; the env_shooter kinds make others.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CGib;

class CGibShooter : public CBaseEntity
{
public:
	CLASS_ALIASES(CGibShooter, CBaseEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	enum
	{
		// A spent round refills and waits for the next "Shoot" instead of removing the shooter.
		kGibShooterFlagRepeatable = 0x1,
		// "env_shooter" only: every gib burns for its lifetime.
		kGibShooterFlagFlaming = 0x2,
		// Gibs are removed when their lifetime ends.
		kGibShooterFlagRemoveAtLifeEnd = 0x4,
	};
	enum GibSimulation_t
	{
		GIB_SIMULATE_POINT = 0,
		GIB_SIMULATE_PHYSICS = 1,
		GIB_SIMULATE_RAGDOLL = 2,
	};
	static constexpr const char *GIB_MODEL = "models/gibs/hgibs.mdl";
	static constexpr const char *LOW_VIOLENCE_GIB_MODEL = "models/germanygibs.mdl";
	static constexpr float DEFAULT_GIB_LIFE = 25.0f;
	// Each gib lives 0.95 to 1.05 times the gib life.
	static constexpr float GIB_LIFE_MIN_SCALE = 0.95f;
	static constexpr float GIB_LIFE_MAX_SCALE = 1.05f;
	// A ragdoll gib is pushed this many times harder than a thrown one flies.
	static constexpr float RAGDOLL_FORCE_SCALE = 200.0f;

	void Precache() override;
	void Spawn() override;
	// Shoots at once, as "Shoot" does.
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void InputShoot(inputparams_t &params);

	// A new gib of this shooter's kind, spawned; null when none may or can be made.
	virtual CGib *CreateGib();

	void ShootThink();

	int m_iGibs = 0;
	int m_iGibCapacity = 0;
	int m_iGibMaterial = 0;
	int m_iGibModelIndex = 0;
	int m_nMaxGibModelFrame = 0;
	float m_flGibVelocity = 0.0f;
	float m_flVariance = 0.0f;
	float m_flGibLife = 0.0f;
	float m_flDelay = 0.0f;
	int m_nSimulationType = GIB_SIMULATE_POINT;
	QAngle m_angGibRotation{0.0f, 0.0f, 0.0f};
	bool m_bIsSprite = false;

protected:
	// Throws one gib of the simulation type along the direction at the speed;
	// the gib thrown, or null.
	CBaseEntity *ThrowGib(const Vector &direction, float speed);
	// One gib less in the round; at the end of the round a repeatable shooter
	// fills up and waits, another removes itself.
	void CountDownGib();

private:
	// Sends the gib off from the shooter as a point gib: velocity, spin, life,
	// and the sprite of a sprite gib.
	void LaunchPointGib(CGib *pGib, const Vector &direction, float speed);
	void AttachGibSprite(CGib *pGib);
	float RandomGibLife() const;
};

// The number of frames of the model as the engine's model information tells
// (the body combinations of a studio model); 1 for any other model or none.
int GibModelFrameCount(int modelIndex);
