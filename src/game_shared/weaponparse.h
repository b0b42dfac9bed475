// FileWeaponInfo_t: a weapon class's script parsed — names, models, inventory
// slot, clip sizes, ammunition, flags and shoot sounds. Every text is held in a
// fixed-size field, cut to fit and terminated.
#pragma once

class KeyValues;
class CHudTexture;

// Weapon flags; each name is also a script key that sets (1) or clears (0) its bit.
enum
{
	ITEM_FLAG_SELECTONEMPTY = 0x1,
	ITEM_FLAG_NOAUTORELOAD = 0x2,
	ITEM_FLAG_NOAUTOSWITCHEMPTY = 0x4,
	ITEM_FLAG_LIMITINWORLD = 0x8,
	ITEM_FLAG_EXHAUSTIBLE = 0x10,
	ITEM_FLAG_DOHITLOCATIONDMG = 0x20,
	ITEM_FLAG_NOAMMOPICKUPS = 0x40
};

// Shoot-sound types, the index of each sound in the record.
enum WeaponSound_t
{
	EMPTY = 0,
	SINGLE,
	SINGLE_NPC,
	WPN_DOUBLE,
	DOUBLE_NPC,
	BURST,
	RELOAD,
	RELOAD_NPC,
	MELEE_MISS,
	MELEE_HIT,
	MELEE_HIT_WORLD,
	SPECIAL1,
	SPECIAL2,
	SPECIAL3,
	NUM_SHOOT_SOUND_TYPES
};

constexpr int MAX_WEAPON_STRING = 80;
constexpr int MAX_WEAPON_PREFIX = 16;
constexpr int MAX_WEAPON_AMMO_NAME = 32;
constexpr int MAX_WEAPON_HUD_TEXTURES = 8;

class FileWeaponInfo_t
{
public:
	FileWeaponInfo_t();
	virtual ~FileWeaponInfo_t() = default;

	// Fills the record from the script's tree for the weapon class.
	virtual void Parse(KeyValues *pKeyValuesData, const char *szWeaponName);

	bool bParsedScript = false;
	bool bLoadedHudElements = false;

	char szClassName[MAX_WEAPON_STRING] = {};
	char szPrintName[MAX_WEAPON_STRING] = {};
	char szViewModel[MAX_WEAPON_STRING] = {};
	char szWorldModel[MAX_WEAPON_STRING] = {};
	char szAnimationPrefix[MAX_WEAPON_PREFIX] = {};
	int iSlot = 0;
	int iPosition = 0;
	int iMaxClip1 = 0;
	int iMaxClip2 = 0;
	int iDefaultClip1 = 0;
	int iDefaultClip2 = 0;
	int iWeight = 0;
	bool bAutoSwitchTo = false;
	bool bAutoSwitchFrom = false;
	int iFlags = 0;
	char szAmmo1[MAX_WEAPON_AMMO_NAME] = {};
	char szAmmo2[MAX_WEAPON_AMMO_NAME] = {};
	char aShootSounds[NUM_SHOOT_SOUND_TYPES][MAX_WEAPON_STRING] = {};
	int iAmmoType = 0;
	int iAmmo2Type = 0;
	bool m_bMeleeWeapon = false;
	bool m_bBuiltRightHanded = true;
	bool m_bAllowFlipping = true;

	// Filled by the client's HUD.
	int iSpriteCount = 0;
	CHudTexture *iconActive = nullptr;
	CHudTexture *iconInactive = nullptr;
	CHudTexture *iconAmmo = nullptr;
	CHudTexture *iconAmmo2 = nullptr;
	CHudTexture *iconCrosshair = nullptr;
	CHudTexture *iconAutoaim = nullptr;
	CHudTexture *iconZoomedCrosshair = nullptr;
	CHudTexture *iconZoomedAutoaim = nullptr;

	bool bShowUsageHint = false;
};
