/*
 * Describes a sound command's fields for saving and checks its values; the command test relies on
 * the enum running without gaps from volume change to destroy.
 */
#include "game_shared/sound/soundenvelopecommand.h"

#include <cmath>

DATADESC_BEGIN_ROOT(SoundCommand_t)
	DATADESC_MEMBER(m_time, FIELD_TIME),
	DATADESC_MEMBER(m_deltaTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_command, FIELD_INTEGER),
	DATADESC_MEMBER(m_value, FIELD_FLOAT),
DATADESC_END(SoundCommand_t)

bool SoundCommand_t::IsValid() const
{
	return m_command >= SOUNDENV_CHANGE_VOLUME && m_command <= SOUNDENV_DESTROY && std::isfinite(m_time) &&
		   std::isfinite(m_deltaTime) && std::isfinite(m_value);
}
