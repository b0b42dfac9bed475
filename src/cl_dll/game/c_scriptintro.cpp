/*
 * Shares one pointer to a record the publisher keeps, so it must outlive its publication.
 */
#include "cl_dll/game/c_scriptintro.h"

namespace
{
const IntroRecord_t *g_pActiveIntro = nullptr;
} // namespace

const IntroRecord_t *C_ScriptIntro::GetActiveIntro()
{
	return g_pActiveIntro;
}

void C_ScriptIntro::PublishIntro(const IntroRecord_t *pRecord)
{
	g_pActiveIntro = pRecord;
}
