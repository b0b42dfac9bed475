/*
 * Turns reports of the ground material into outputs. SetPlayerSurface hands a report to each
 * listed trigger, PlayerSurfaceChanged keeps it only if it moves onto or off the target, and a
 * think then fires the matching output. The list is shared by all triggers and is not saved, so
 * both Spawn and OnRestore add to it.
 */
#include "dlls/effects/playersurfacetrigger.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <vector>

namespace
{
// Every surface trigger of the level.
std::vector<EHANDLE> g_PlayerSurfaceTriggers;

// Adding a trigger twice leaves one entry, so each report reaches it once.
void AddSurfaceTrigger(CEnvPlayerSurfaceTrigger *pTrigger)
{
	EHANDLE handle = pTrigger;
	if (std::find(g_PlayerSurfaceTriggers.begin(), g_PlayerSurfaceTriggers.end(), handle) ==
		g_PlayerSurfaceTriggers.end())
		g_PlayerSurfaceTriggers.push_back(handle);
}
} // namespace

ENTITY_FACTORY(env_player_surface_trigger, CEnvPlayerSurfaceTrigger);

DATADESC_BEGIN(CEnvPlayerSurfaceTrigger)
	DATADESC_KEY(m_iTargetGameMaterial, FIELD_INTEGER, "gamematerial"),
	DATADESC_MEMBER(m_iCurrentGameMaterial, FIELD_INTEGER),
	DATADESC_MEMBER(m_bDisabled, FIELD_BOOLEAN),
	DATADESC_THINK(UpdateMaterialThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_OUTPUT(m_OnSurfaceChangedToTarget, "OnSurfaceChangedToTarget"),
	DATADESC_OUTPUT(m_OnSurfaceChangedFromTarget, "OnSurfaceChangedFromTarget"),
DATADESC_END(CEnvPlayerSurfaceTrigger)

CEnvPlayerSurfaceTrigger::~CEnvPlayerSurfaceTrigger()
{
	std::erase_if(g_PlayerSurfaceTriggers, [this](const EHANDLE &handle) { return handle.Get() == this; });
}

void CEnvPlayerSurfaceTrigger::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	m_iCurrentGameMaterial = 0;
	m_bDisabled = false;
	AddSurfaceTrigger(this);
}

void CEnvPlayerSurfaceTrigger::OnRestore()
{
	BaseClass::OnRestore();
	AddSurfaceTrigger(this);
}

void CEnvPlayerSurfaceTrigger::SetPlayerSurface(CBaseEntity *pPlayer, char gameMaterial)
{
	if (gameMaterial == 0)
		return;
	// Walks a copy, so a change to the list during a call cannot invalidate the loop. A handle
	// whose entity is gone fails the cast and is skipped.
	const std::vector<EHANDLE> triggers = g_PlayerSurfaceTriggers;
	for (const EHANDLE &handle : triggers)
	{
		if (auto *pTrigger = dynamic_cast<CEnvPlayerSurfaceTrigger *>(handle.Get()))
			pTrigger->PlayerSurfaceChanged(pPlayer, gameMaterial);
	}
}

void CEnvPlayerSurfaceTrigger::PlayerSurfaceChanged(CBaseEntity *, char gameMaterial)
{
	// A report dropped while disabled is not remembered, so after "Enable" the next one is
	// compared with the material kept before.
	if (m_bDisabled || gameMaterial == static_cast<char>(m_iCurrentGameMaterial))
		return;
	const char target = static_cast<char>(m_iTargetGameMaterial);
	// With target 68 and current 0, a report of 67 is dropped and current stays 0. Then 68 is kept
	// and fires the "to" output, 67 is kept and fires the "from" output, and 70 is dropped,
	// leaving current at 67.
	if (gameMaterial != target && static_cast<char>(m_iCurrentGameMaterial) != target)
		return;
	DevMsg(2, "Player changed material to %d (was %d)\n", gameMaterial, m_iCurrentGameMaterial);
	m_iCurrentGameMaterial = gameMaterial;
	SetThink(&CEnvPlayerSurfaceTrigger::UpdateMaterialThink);
	SetNextThink(CurrentTime());
}

void CEnvPlayerSurfaceTrigger::UpdateMaterialThink()
{
	// Reads the material as it stands when the think runs, so two changes before it give one
	// output, for the later.
	if (static_cast<char>(m_iCurrentGameMaterial) == static_cast<char>(m_iTargetGameMaterial))
		m_OnSurfaceChangedToTarget.FireOutput(nullptr, this);
	else
		m_OnSurfaceChangedFromTarget.FireOutput(nullptr, this);
}

void CEnvPlayerSurfaceTrigger::InputEnable(inputparams_t &)
{
	m_bDisabled = false;
}

void CEnvPlayerSurfaceTrigger::InputDisable(inputparams_t &)
{
	// A think already scheduled still fires its output, since UpdateMaterialThink does not look at
	// this flag.
	m_bDisabled = true;
}
