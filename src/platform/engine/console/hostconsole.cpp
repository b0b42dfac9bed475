#include "engine/console/hostconsole.h"

CHostConsole::CHostConsole() : m_pOwnService(std::make_unique<CCvarService>()), m_Service(*m_pOwnService)
{
}

CHostConsole::CHostConsole(CCvarService &service) : m_Service(service)
{
}
