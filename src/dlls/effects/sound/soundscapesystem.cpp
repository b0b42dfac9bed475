/*
 * Numbers the soundscape names found in the scripts and shares the per-frame selection work out
 * among the live soundscape entities. Init reads the manifest, whose callback hands each listed
 * file to RegisterScriptFile; that method and RegisterScriptText both end in RegisterScriptBlocks,
 * which gives each block the running count as its index. Entities look their index up by name, so
 * a reload that renumbers the names has to be followed by a new lookup, as Flush does.
 */
#include "dlls/effects/sound/soundscapesystem.h"

#include "dlls/effects/sound/envsoundscape.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/sound/soundscapescripts.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstring>

namespace
{
CSoundscapeSystem g_SoundscapeSystemInstance;

bool SoundscapeDeveloperMode()
{
	const ConVar *pDeveloper = g_pCVar ? g_pCVar->FindVar("developer") : nullptr;
	return pDeveloper && pDeveloper->GetInt() != 0;
}

void SoundscapeFlushCommand()
{
	SoundscapeSystem().Flush();
	if (CBasePlayer *pPlayer = UTIL_GetCommandClient())
	{
		// The client half is a console command sent to the player who issued this one; without
		// such a player only the server side reloads.
		if (g_pEngineServer && pPlayer->edict())
			g_pEngineServer->ClientCommand(pPlayer->edict(), "cl_soundscape_flush\n");
	}
}

void SoundscapePrintDebugInfoCommand()
{
	SoundscapeSystem().PrintSoundscapes();
}
} // namespace

ConCommand soundscape_flush("soundscape_flush", SoundscapeFlushCommand, "Flushes the server & client side soundscapes",
							0);
ConCommand sv_soundscape_printdebuginfo("sv_soundscape_printdebuginfo", SoundscapePrintDebugInfoCommand,
										"print soundscapes", 0);

CSoundscapeSystem &SoundscapeSystem()
{
	return g_SoundscapeSystemInstance;
}

CSoundscapeSystem::CSoundscapeSystem()
{
	m_ScriptNames.Init();
}

CSoundscapeSystem::~CSoundscapeSystem()
{
	m_ScriptNames.Clear();
}

bool CSoundscapeSystem::Init()
{
	// Only the count restarts here. Names registered earlier stay until Shutdown removes them,
	// which is why Flush calls Shutdown before Init.
	m_nScriptCount = 0;
	if (!CSoundscapeScripts::ReadManifestFile(g_pFileSystem, "CSoundscapeSystem",
											  [this](const char *pszFile) { RegisterScriptFile(pszFile); }))
		Warning("Unable to load manifest file '%s'\n", MANIFEST_FILE);
	m_iNextEntity = -1;
	// An unreadable manifest only causes the warning above; the system still starts.
	return true;
}

void CSoundscapeSystem::LoadManifestText(const char *pszManifestPath, const char *pszText)
{
	CSoundscapeScripts::ReadManifestText(pszManifestPath, pszText, "CSoundscapeSystem",
										 [this](const char *pszFile) { RegisterScriptFile(pszFile); });
}

void CSoundscapeSystem::Shutdown()
{
	m_nScriptCount = 0;
	m_nLastScriptEntry = CStringIndexRegistry::INVALID_ENTRY;
	m_ScriptNames.RemoveAllEntries();
	m_Entities.clear();
	m_iNextEntity = -1;
}

void CSoundscapeSystem::Flush()
{
	// A copy, because Shutdown empties m_Entities and the entities do not register themselves
	// again during a flush.
	const std::vector<CEnvSoundscape *> liveEntities = m_Entities;
	Shutdown();
	Init();
	m_Entities = liveEntities;
	// The reloaded scripts may give a name another number or drop it, so indices found before the
	// flush no longer hold.
	for (CEnvSoundscape *pSoundscape : m_Entities)
		pSoundscape->LookupScriptIndex();
}

void CSoundscapeSystem::RegisterScriptFile(const char *pszFilePath)
{
	if (!g_pFileSystem || !pszFilePath)
		return;
	CSoundscapeScripts scripts;
	scripts.LoadScriptFile(g_pFileSystem, pszFilePath);
	RegisterScriptBlocks(pszFilePath, scripts);
}

void CSoundscapeSystem::RegisterScriptText(const char *pszFilePath, const char *pszText)
{
	CSoundscapeScripts scripts;
	scripts.LoadScriptText(pszFilePath, pszText);
	RegisterScriptBlocks(pszFilePath, scripts);
}

void CSoundscapeSystem::RegisterScriptBlocks(const char *pszFilePath, const CSoundscapeScripts &scripts)
{
	const bool bDeveloper = SoundscapeDeveloperMode();
	for (int block = 0; block < scripts.BlockCount(); ++block)
	{
		const char *pszName = scripts.BlockName(block);
		// A brace in a name hints that the block before it was badly closed, so the message names
		// that block. The odd block is registered all the same.
		if (bDeveloper && std::strchr(pszName, '{'))
		{
			// The name registered last, kept by its entry: a search of the
			// names by number would make a file of such blocks cost the square
			// of its length.
			const char *pszPrevious = m_ScriptNames.GetStringByIndex(m_nLastScriptEntry);
			Msg("Error parsing soundscape file %s after %s\n", pszFilePath,
				m_nScriptCount > 0 && pszPrevious ? pszPrevious : "FIRST");
		}
		// The count rises even when the name is not added, so later blocks keep their place: the
		// third block gets index 2 whatever became of the second.
		m_nLastScriptEntry = m_ScriptNames.Add(pszName, m_nScriptCount);
		++m_nScriptCount;
	}
}

int CSoundscapeSystem::LookupSoundscape(const char *pszName)
{
	if (!pszName)
		return -1;
	return m_ScriptNames.GetIndex(pszName);
}

void CSoundscapeSystem::RegisterEntity(CEnvSoundscape *pSoundscape)
{
	// An entity listed twice would get two turns in each round.
	if (std::find(m_Entities.begin(), m_Entities.end(), pSoundscape) == m_Entities.end())
		m_Entities.push_back(pSoundscape);
}

void CSoundscapeSystem::UnregisterEntity(CEnvSoundscape *pSoundscape)
{
	std::erase(m_Entities, pSoundscape);
}

void CSoundscapeSystem::FrameUpdatePostEntityThink()
{
	const int count = static_cast<int>(m_Entities.size());
	if (count == 0)
		return;
	// The list may have shrunk since the last frame, leaving the position past its end.
	if (m_iNextEntity < 0 || m_iNextEntity >= count)
		m_iNextEntity = 0;
	for (int i = 0; i < std::min(ENTITIES_PER_FRAME, count); ++i)
	{
		// The position is that of the entity run last, so it advances before use. With five
		// entities and a start of -1, the frames run 1 and 2, then 3 and 4, then 0 and 1.
		m_iNextEntity = (m_iNextEntity + 1) % count;
		m_Entities[static_cast<size_t>(m_iNextEntity)]->ContendForPlayers();
	}
}

void CSoundscapeSystem::PrintSoundscapes() const
{
	Msg("\n------- SERVER SOUNDSCAPES -------\n");
	for (unsigned short entry = m_ScriptNames.First(); entry != CStringIndexRegistry::INVALID_ENTRY;
		 entry = m_ScriptNames.Next(entry))
		Msg("- %d: %s\n", m_ScriptNames.GetValueByIndex(entry), m_ScriptNames.GetStringByIndex(entry));
	Msg("----------------------------------\n\n");
}
