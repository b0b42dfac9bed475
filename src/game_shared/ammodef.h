// CAmmoDef: the game's table of ammunition types. Weapons, carried counts and
// bullets name a type by its index (1..31); 0 and -1 mean no ammunition. Each
// of the three numbers (player damage, NPC damage, carry limit) is fixed or read
// live from a console variable.
#pragma once

class ConVar;

// Ammunition flags.
enum
{
	// A hit makes the player drop the physics object it holds.
	AMMO_FORCE_DROP_IF_CARRIED = 0x1,
	// A volley without its own player damage takes the type's.
	AMMO_INTERPRET_PLRDAMAGE_AS_DAMAGE_TO_PLAYER = 0x2
};

// Tracer styles of a type.
enum
{
	TRACER_NONE = 0,
	TRACER_LINE = 1,
	TRACER_LINE_AND_WHIZ = 4
};

struct AmmoType
{
	char *pszName = nullptr;
	int iDamageType = 0;
	int iTracerType = 0;
	float flPhysicsForceImpulse = 0.0f;
	int iMinSplashSize = 0;
	int iMaxSplashSize = 0;
	int iFlags = 0;
	int iPlayerDamage = 0;
	int iNpcDamage = 0;
	int iMaxCarry = 0;
	ConVar *pPlayerDamageVar = nullptr;
	ConVar *pNpcDamageVar = nullptr;
	ConVar *pMaxCarryVar = nullptr;
};

constexpr int MAX_AMMO_TYPES = 32;

class CAmmoDef
{
public:
	CAmmoDef() = default;
	virtual ~CAmmoDef();
	CAmmoDef(const CAmmoDef &) = delete;
	CAmmoDef &operator=(const CAmmoDef &) = delete;

	// Registers a type whose numbers come from the named console variables (each may be null).
	void AddAmmoType(const char *pszName, int damageType, int tracerType, const char *pszPlayerDamageVar,
					 const char *pszNpcDamageVar, const char *pszMaxCarryVar, float physicsForceImpulse, int flags,
					 int minSplashSize = 4, int maxSplashSize = 8);
	// Registers a type with fixed numbers; -1 reads as 0.
	void AddAmmoType(const char *pszName, int damageType, int tracerType, int playerDamage, int npcDamage,
					 int maxCarry, float physicsForceImpulse, int flags, int minSplashSize = 4, int maxSplashSize = 8);

	// The slot of the name (case ignored); -1 for null or unknown.
	int Index(const char *pszName) const;
	// The record of the slot for 0 <= index < count, else null.
	AmmoType *GetAmmoType(int index);

	// Each answers its default for an index outside 1..count-1.
	int DamageType(int index) const;
	int Flags(int index) const;
	int MinSplashSize(int index) const;
	int MaxSplashSize(int index) const;
	int TracerType(int index) const;
	float PhysicsForceImpulse(int index) const;
	int PlayerDamage(int index) const;
	int NpcDamage(int index) const;
	int MaxCarry(int index) const;

private:
	bool IsValid(int index) const { return index >= 1 && index < m_nAmmoIndex; }
	// Claims the next slot; false when the table is full.
	bool AddAmmoTypeBase(const char *pszName, int damageType, int tracerType, int flags, int minSplashSize,
						 int maxSplashSize);

	int m_nAmmoIndex = 1;
	AmmoType m_AmmoType[MAX_AMMO_TYPES];
};

// The game's one ammunition table, filled on first use.
CAmmoDef *GetGameAmmoDef();
// Registers the game's types ("Pistol", "Mana") in the table, as GetGameAmmoDef
// does once for its own.
void AddGameAmmoTypes(CAmmoDef &ammoDef);
