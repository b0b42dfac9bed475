// Weapon scripts: any bytes read as a weapon class's script, plain or
// enciphered, must give a tree or none, and a parsed record whose every text is
// terminated inside its field, without crashing or reading out of bounds.
// Input: the bytes of "scripts/weapon_fuzz.txt" (and, the same bytes, of an
// enciphered "scripts/weapon_fuzzkeyed.ctx").
#include "engine/host/gamemodule.h"
#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// The file-system module rooted at a fresh game directory with a "scripts" folder.
struct FuzzGame
{
	FuzzGame()
	{
		char szTemplate[] = "/tmp/fuzz_weaponscript.XXXXXX";
		if (!mkdtemp(szTemplate))
			abort();
		m_GameDir = szTemplate;
		std::filesystem::create_directory(m_GameDir / "scripts");
		std::string binDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
		if (!m_Module.Load(binDir))
			abort();
		m_pFileSystem = static_cast<IQFileSystem *>(m_Module.GetInterface(QFILESYSTEM_INTERFACE_VERSION));
		if (!m_pFileSystem || !m_pFileSystem->SetGameDirectory(m_GameDir.c_str()) ||
			!m_pFileSystem->AddSearchPath("", "GAME") || !m_pFileSystem->AddSearchPath("", "MOD"))
			abort();
	}
	~FuzzGame() { std::filesystem::remove_all(m_GameDir); }

	void Write(const char *pszName, const uint8_t *pData, size_t size) const
	{
		std::ofstream out(m_GameDir / "scripts" / pszName, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(pData), static_cast<std::streamsize>(size));
	}

	CGameModule m_Module{"filesystem_stdio.so"};
	std::filesystem::path m_GameDir;
	IQFileSystem *m_pFileSystem = nullptr;
};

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
	static const FuzzGame s_Game;
	static const unsigned char s_Key[] = "fuzzkey1";

	s_Game.Write("weapon_fuzz.txt", pData, size);
	ParseScript(ReadWeaponScriptFile(s_Game.m_pFileSystem, "scripts/weapon_fuzz"), "weapon_fuzz");
	s_Game.Write("weapon_fuzzkeyed.ctx", pData, size);
	ParseScript(ReadWeaponScriptFile(s_Game.m_pFileSystem, "scripts/weapon_fuzzkeyed", s_Key), "weapon_fuzzkeyed");
	return 0;
}
