/*
 * Turns a weapon script's key-value tree into the fields of a weapon record. Parse goes through
 * the keys once, while small helpers cut texts to their field, read switches, limit clip counts
 * and look up ammunition. Some steps depend on earlier ones: the class name is copied before the
 * clip warnings print it, and the clip sizes are read before the default clips that fall back on
 * them. Shoot sounds come last, as a script without a "SoundData" block ends the parse there.
 */
#include "game_shared/weaponparse.h"

#include "game_shared/ammodef.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstring>

namespace
{
struct WeaponFlagKey
{
	const char *m_pszKey;
	int m_nBit;
};

constexpr WeaponFlagKey WEAPON_FLAG_KEYS[] = {
	{"ITEM_FLAG_SELECTONEMPTY", ITEM_FLAG_SELECTONEMPTY},
	{"ITEM_FLAG_NOAUTORELOAD", ITEM_FLAG_NOAUTORELOAD},
	{"ITEM_FLAG_NOAUTOSWITCHEMPTY", ITEM_FLAG_NOAUTOSWITCHEMPTY},
	{"ITEM_FLAG_LIMITINWORLD", ITEM_FLAG_LIMITINWORLD},
	{"ITEM_FLAG_EXHAUSTIBLE", ITEM_FLAG_EXHAUSTIBLE},
	{"ITEM_FLAG_DOHITLOCATIONDMG", ITEM_FLAG_DOHITLOCATIONDMG},
	{"ITEM_FLAG_NOAMMOPICKUPS", ITEM_FLAG_NOAMMOPICKUPS},
};

// The keys of the shoot sounds inside "SoundData", in index order.
constexpr const char *SHOOT_SOUND_KEYS[NUM_SHOOT_SOUND_TYPES] = {
	"empty",  "single_shot", "single_shot_npc", "double_shot",	   "double_shot_npc", "burst",	  "reload",
	"reload_npc", "melee_miss", "melee_hit",	   "melee_hit_world", "special1",		  "special2", "special3",
};

// SIZE is deduced from the array itself, so the limit cannot disagree with the field, and a plain
// pointer does not compile.
template <int SIZE> void CopyText(char (&field)[SIZE], const char *pszText)
{
	Q_strncpy(field, pszText, SIZE);
}

bool ReadBool(KeyValues *pData, const char *pszKey, bool defaultValue)
{
	return pData->GetInt(pszKey, defaultValue ? 1 : 0) != 0;
}

// The ammunition name of the key ("None" means none) and its table index.
int ReadAmmo(KeyValues *pData, const char *pszKey, char (&name)[MAX_WEAPON_AMMO_NAME])
{
	// The comparison minds letter case: only "None" spelled exactly so becomes the empty name.
	const char *pszAmmo = pData->GetString(pszKey, "None");
	CopyText(name, strcmp(pszAmmo, "None") == 0 ? "" : pszAmmo);
	return GetGameAmmoDef()->Index(name);
}

// The most rounds a script's clip may name: clip arithmetic stays within an int.
constexpr int WEAPON_MAX_CLIP_ROUNDS = 1000000;

// A count of rounds of a clip key: -1 (none) up to the most a clip holds; a
// value outside is cut to the nearest end with a warning.
int ReadClipRounds(KeyValues *pData, const char *pszWeapon, const char *pszKey, int defaultValue)
{
	const int value = pData->GetInt(pszKey, defaultValue);
	// For example, 2000000 becomes 1000000 and -5 becomes -1, while 30 passes unchanged and
	// without a warning.
	const int rounds = std::clamp(value, -1, WEAPON_MAX_CLIP_ROUNDS);
	if (rounds != value)
		Warning("Weapon script %s: \"%s\" %d is outside -1 to %d; using %d\n", pszWeapon, pszKey, value,
				WEAPON_MAX_CLIP_ROUNDS, rounds);
	return rounds;
}
} // namespace

FileWeaponInfo_t::FileWeaponInfo_t() = default;

void FileWeaponInfo_t::Parse(KeyValues *pKeyValuesData, const char *szWeaponName)
{
	bParsedScript = true;
	CopyText(szClassName, szWeaponName ? szWeaponName : "");
	CopyText(szPrintName, pKeyValuesData->GetString("printname", "!!! Missing printname on weapon"));
	CopyText(szViewModel, pKeyValuesData->GetString("viewmodel"));
	CopyText(szWorldModel, pKeyValuesData->GetString("playermodel"));
	CopyText(szAnimationPrefix, pKeyValuesData->GetString("anim_prefix"));
	iSlot = pKeyValuesData->GetInt("bucket", 0);
	iPosition = pKeyValuesData->GetInt("bucket_position", 0);
	iMaxClip1 = ReadClipRounds(pKeyValuesData, szClassName, "clip_size", -1);
	iMaxClip2 = ReadClipRounds(pKeyValuesData, szClassName, "clip2_size", -1);
	// With "clip_size" 30 and no "default_clip" this gives 30. The fallback is the size already
	// limited, so it brings no second warning.
	iDefaultClip1 = ReadClipRounds(pKeyValuesData, szClassName, "default_clip", iMaxClip1);
	iDefaultClip2 = ReadClipRounds(pKeyValuesData, szClassName, "default_clip2", iMaxClip2);
	iWeight = pKeyValuesData->GetInt("weight", 0);

	iFlags = pKeyValuesData->GetInt("item_flags", ITEM_FLAG_LIMITINWORLD);
	for (const WeaponFlagKey &flag : WEAPON_FLAG_KEYS)
	{
		// A missing key reads as -1 and leaves its bit alone, as does any value but 0 and 1.
		// Without "item_flags" the bits start at 0x8; "ITEM_FLAG_NOAUTORELOAD" 1 makes them 0xA,
		// and "ITEM_FLAG_LIMITINWORLD" 0 then leaves 0x2.
		int value = pKeyValuesData->GetInt(flag.m_pszKey, -1);
		if (value == 0)
			iFlags &= ~flag.m_nBit;
		else if (value == 1)
			iFlags |= flag.m_nBit;
	}

	bShowUsageHint = ReadBool(pKeyValuesData, "showusagehint", false);
	bAutoSwitchTo = ReadBool(pKeyValuesData, "autoswitchto", true);
	bAutoSwitchFrom = ReadBool(pKeyValuesData, "autoswitchfrom", true);
	m_bBuiltRightHanded = ReadBool(pKeyValuesData, "BuiltRightHanded", true);
	m_bAllowFlipping = ReadBool(pKeyValuesData, "AllowFlipping", true);
	m_bMeleeWeapon = ReadBool(pKeyValuesData, "MeleeWeapon", false);

	iAmmoType = ReadAmmo(pKeyValuesData, "primary_ammo", szAmmo1);
	iAmmo2Type = ReadAmmo(pKeyValuesData, "secondary_ammo", szAmmo2);

	// Clears the sounds of an earlier parse, so types the script does not name stay empty.
	memset(aShootSounds, 0, sizeof(aShootSounds));
	KeyValues *pSoundData = pKeyValuesData->FindKey("SoundData");
	if (!pSoundData)
		return;
	for (int i = 0; i < NUM_SHOOT_SOUND_TYPES; ++i)
	{
		const char *pszSound = pSoundData->GetString(SHOOT_SOUND_KEYS[i]);
		if (pszSound[0])
			CopyText(aShootSounds[i], pszSound);
	}
}
