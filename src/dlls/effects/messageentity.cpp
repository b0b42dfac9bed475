/*
 * Shows level-placed texts through the debug overlay. Each entity registers itself in a shared
 * list on activation and leaves it on removal. Its think only measures the player's distance and
 * stores the result in m_drawText; the drawing happens separately, when DrawMessageEntities walks
 * the list and each entry checks its own conditions.
 */
#include "dlls/effects/messageentity.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"

#include <cstdio>
#include <vector>

namespace
{
// Every point message of the level.
std::vector<EHANDLE> g_MessageEntities;
// The longest text drawn.
constexpr int MESSAGE_TEXT_SIZE = 512;
} // namespace

ENTITY_FACTORY(point_message, CMessageEntity);

DATADESC_BEGIN(CMessageEntity)
	DATADESC_KEY(m_radius, FIELD_INTEGER, "radius"),
	DATADESC_KEY(m_messageText, FIELD_STRING, "message"),
	DATADESC_KEY(m_bDeveloperOnly, FIELD_BOOLEAN, "developeronly"),
	DATADESC_MEMBER(m_drawText, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bEnabled, FIELD_BOOLEAN),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
DATADESC_END(CMessageEntity)

void CMessageEntity::Spawn()
{
	SetNextThink(CurrentTime() + THINK_INTERVAL);
	m_drawText = false;
	m_bEnabled = !HasSpawnFlags(kMessageEntityFlagDisabled);
}

void CMessageEntity::Activate()
{
	BaseClass::Activate();
	EHANDLE handle = this;
	// The handle is looked for first so that a repeated activation does not list, and so draw, the
	// same message twice.
	for (const EHANDLE &listed : g_MessageEntities)
	{
		if (listed == handle)
			return;
	}
	g_MessageEntities.push_back(handle);
}

void CMessageEntity::UpdateOnRemove()
{
	std::erase_if(g_MessageEntities, [this](const EHANDLE &handle) { return handle.Get() == this; });
	BaseClass::UpdateOnRemove();
}

void CMessageEntity::Think()
{
	// The next think is booked before the early return, so the check goes on while there is no
	// player to measure.
	SetNextThink(CurrentTime() + THINK_INTERVAL);
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	if (!pPlayer || (pPlayer->GetFlags() & PLAYER_FLAG_UNSEEN))
		return;
	// The radius itself counts as inside: with a radius of 128, a distance of exactly 128 still
	// draws.
	m_drawText = (pPlayer->EyePosition() - GetAbsOrigin()).Length() <= static_cast<float>(m_radius);
}

void CMessageEntity::DrawOverlayText(bool bDeveloper)
{
	if (!m_drawText || (m_bDeveloperOnly && !bDeveloper) || !m_bEnabled)
		return;
	char text[MESSAGE_TEXT_SIZE];
	snprintf(text, sizeof(text), "%s", STRING(m_messageText));
	DebugDrawEntityText(entindex(), 0, text, 0.0f, 255, 255, 255, 255);
}

void CMessageEntity::InputEnable(inputparams_t &)
{
	m_bEnabled = true;
}

void CMessageEntity::InputDisable(inputparams_t &)
{
	m_bEnabled = false;
}

void DrawMessageEntities(bool bDeveloper)
{
	// The walk runs from the back so that erasing a stale entry shifts only entries already
	// visited.
	for (size_t index = g_MessageEntities.size(); index-- > 0;)
	{
		auto *pMessage = dynamic_cast<CMessageEntity *>(g_MessageEntities[index].Get());
		if (!pMessage)
		{
			g_MessageEntities.erase(g_MessageEntities.begin() + static_cast<long>(index));
			continue;
		}
		pMessage->DrawOverlayText(bDeveloper);
	}
}
