#include "game_shared/sound/soundenvelopecommand.h"

#include <cmath>

BEGIN_DATADESC_NO_BASE(SoundCommand_t)
	DEFINE_FIELD(m_time, FIELD_TIME),
	DEFINE_FIELD(m_deltaTime, FIELD_FLOAT),
	DEFINE_FIELD(m_command, FIELD_INTEGER),
	DEFINE_FIELD(m_value, FIELD_FLOAT),
END_DATADESC(SoundCommand_t)

bool SoundCommand_t::IsValid() const
{
	return m_command >= SOUNDCTRL_CHANGE_VOLUME && m_command <= SOUNDCTRL_DESTROY && std::isfinite(m_time) &&
		   std::isfinite(m_deltaTime) && std::isfinite(m_value);
}
