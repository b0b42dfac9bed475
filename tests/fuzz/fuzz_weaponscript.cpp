// Weapon scripts: any bytes read as a weapon class's script, plain or
// enciphered, must give a tree or none, and a parsed record whose every text is
// terminated inside its field, without crashing or reading out of bounds.
// Input: the bytes of "scripts/weapon_fuzz.txt" (and, the same bytes, of an
// enciphered "scripts/weapon_fuzzkeyed.ctx").
#include "fuzzgame.h"

#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstdint>
#include <cstring>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

template <int SIZE> void CheckTerminated(const char (&field)[SIZE])
{
	if (!memchr(field, 0, SIZE))
		__builtin_trap();
}

void ParseScript(KeyValues *pTree, const char *pszWeaponName)
{
	if (!pTree)
		return;
	FileWeaponInfo_t info;
	info.Parse(pTree, pszWeaponName);
	pTree->Destroy();
	CheckTerminated(info.szClassName);
	CheckTerminated(info.szPrintName);
	CheckTerminated(info.szViewModel);
	CheckTerminated(info.szWorldModel);
	CheckTerminated(info.szAnimationPrefix);
	CheckTerminated(info.szAmmo1);
	CheckTerminated(info.szAmmo2);
	for (const auto &sound : info.aShootSounds)
		CheckTerminated(sound);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	static const CFuzzGame s_Game("fuzz_weaponscript");
	static const unsigned char s_Key[] = "fuzzkey1";

	s_Game.Write("weapon_fuzz.txt", pData, size);
	ParseScript(ReadWeaponScriptFile(s_Game.FileSystem(), "scripts/weapon_fuzz"), "weapon_fuzz");
	s_Game.Write("weapon_fuzzkeyed.ctx", pData, size);
	ParseScript(ReadWeaponScriptFile(s_Game.FileSystem(), "scripts/weapon_fuzzkeyed", s_Key), "weapon_fuzzkeyed");
	return 0;
}
