// C_EntityFlame: another entity burning (network class "CEntityFlame"): a
// trail of ember flamelets that follows it, or, for an animated model with
// hitboxes when the server asks for them, ten small fires of the client's own
// riding its hitboxes, which its think lets die down before the flame goes out.
#pragma once

#include "cl_dll/clienteffects/particles/particleeffect.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_BaseAnimating;
class C_FireSmoke;
struct StudioHitbox_t;

class C_EntityFlame : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_EntityFlame, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int NUM_FLAME_MATERIALS = 5;
	static constexpr int NUM_HITBOX_FIRES = 10;
	// The fires after these ride random hitboxes rather than the largest ones.
	static constexpr int NUM_LARGEST_HITBOX_FIRES = 5;
	static constexpr int MAX_EMBERS_PER_FRAME = 8;
	static constexpr float EMBER_SPAWN_INTERVAL = 1.0f / 60.0f;
	static constexpr float EMBER_LIFETIME = 0.4f;
	// Seconds a hitbox fire takes to grow, and to die down.
	static constexpr float HITBOX_FIRE_GROW_TIME = 2.0f;
	static constexpr float HITBOX_FIRE_FADE_TIME = 2.0f;
	static constexpr float HITBOX_FIRE_SPREAD = 20.0f;
	static constexpr float HITBOX_FIRE_FIRST_SCALE = 0.1f;
	// The fire's full scale per cubic unit of its hitbox, whose volume counts
	// within these limits.
	static constexpr float HITBOX_FIRE_SCALE_PER_VOLUME = 0.00012f;
	static constexpr float HITBOX_FIRE_MIN_VOLUME = 1000.0f;
	static constexpr float HITBOX_FIRE_MAX_VOLUME = 4000.0f;
	static constexpr float THINK_INTERVAL = 0.1f;

	~C_EntityFlame() override;

	const char *GetClientClassName() override { return "C_EntityFlame"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	void Simulate() override;
	void ClientThink() override;

	// The scale hitbox fire k grows or shrinks to and the start and end times
	// of that change; false when the flame has no such fire.
	bool GetHitboxFireScale(int k, float &flScale, float &flStartTime, float &flEndTime) const;
	// Sets that change of hitbox fire k, when the flame has it.
	void SetHitboxFireScale(int k, float flScale, float flStartTime, float flEndTime);

	float m_flSize = 0.0f;
	CBaseEntityHandle m_hEntAttached;
	bool m_bUseHitboxes = false;

	ParticleEffectPtr m_pEmitter;
	PMaterialHandle m_pFlameMaterials[NUM_FLAME_MATERIALS] = {};
	float m_flSpawnInterval = 0.0f;
	float m_flTimeToNextParticle = 0.0f;
	Vector m_vecLastOrigin{0.0f, 0.0f, 0.0f};
	// Handles rather than pointers: at level end the entity list may release
	// the fires before the flame.
	CHandle<C_FireSmoke> m_hHitboxFires[NUM_HITBOX_FIRES];
	int m_nHitboxFireHitboxes[NUM_HITBOX_FIRES] = {};
	Vector m_vecHitboxFireOffsets[NUM_HITBOX_FIRES];
	const modeldata_t *m_pHitboxFireModel = nullptr;
	bool m_bHitboxFires = false;

private:
	void StartEmbers();
	void CreateHitboxFires(C_BaseAnimating &attached);
	C_FireSmoke *CreateHitboxFire(C_BaseAnimating &attached, const StudioHitbox_t &hitbox);
	void ReleaseHitboxFires();
	void MoveHitboxFires(C_BaseAnimating &attached);
	void EmitEmbers();
	void AddEmber(const Vector &position);
	void GoOut();
};

// The embers laid along a move of that length by a flame of that size: one
// per half size moved, at least one and at most the most a frame lays.
int EntityFlameEmberCount(float flDistance, float flSize);
