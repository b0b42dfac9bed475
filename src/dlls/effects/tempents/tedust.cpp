/*
 * Packs and sends the dust effect: TempEntDust fills the single shared instance and calls Create,
 * and the table adds size, speed and direction to what the particle-system table already sends.
 */
#include "dlls/effects/tempents/tedust.h"

#include "dlls/effects/tempents/tempentcreators.h"
#include "dlls/effects/tempents/tempentsendprops.h"

#include <cstddef>

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_TEDust)
	MakeSendPropDataTable("baseclass", 0, &DT_TEParticleSystem),
	MakeSendPropCoordFloat("m_flSize", offsetof(CTEDust, m_flSize)),
	MakeSendPropCoordFloat("m_flSpeed", offsetof(CTEDust, m_flSpeed)),
	MakeSendPropVector("m_vecDirection", offsetof(CTEDust, m_vecDirection), sizeof(Vector), 4, 0, -1.0f, 1.0f),
SEND_TABLE_END(DT_TEDust);

_Pragma("GCC diagnostic pop")

TEMPENT_KIND_REGISTER(CTEDust, DT_TEDust)

namespace
{
CTEDust g_TEDust("Dust");
} // namespace

void TempEntDust(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, float size,
				 float speed)
{
	// The origin is inherited from the particle-system base, so this table does not list it.
	g_TEDust.m_vecOrigin = origin;
	// Stored without normalizing; components must lie within -1 to 1, sent in 4 bits each.
	g_TEDust.m_vecDirection = direction;
	g_TEDust.m_flSize = size;
	g_TEDust.m_flSpeed = speed;
	g_TEDust.Create(filter, delay);
}
