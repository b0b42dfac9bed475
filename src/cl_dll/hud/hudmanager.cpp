#include "cl_dll/hud/hudmanager.h"

#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudstandins.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/hudvehicle.h"
#include "qgui2/controls/boundinterfaces.h"

#include <algorithm>
#include <cstring>

CHudManager gHUD;

void CHudManager::Init()
{
	++m_Calls.m_nInit;
	AddHudStandIns(*this);
	AddHudVehicle(*this);
	for (CHudElement *pElement : m_Elements)
		pElement->Init();
}

void CHudManager::VidInit()
{
	++m_Calls.m_nVidInit;
	for (CHudElement *pElement : m_Elements)
		pElement->VidInit();
	ResetHud();
}

void CHudManager::LevelInit()
{
	++m_Calls.m_nLevelInit;
	for (CHudElement *pElement : m_Elements)
		pElement->LevelInit();
}

void CHudManager::LevelShutdown()
{
	++m_Calls.m_nLevelShutdown;
	for (CHudElement *pElement : m_Elements)
		pElement->LevelShutdown();
}

void CHudManager::UpdateHud(bool)
{
	++m_Calls.m_nUpdate;
}

void CHudManager::ProcessInput(bool)
{
	++m_Calls.m_nProcessInput;
}

void CHudManager::Shutdown()
{
	++m_Calls.m_nShutdown;
}

void CHudManager::ResetHud()
{
	++m_Calls.m_nReset;
	for (CHudElement *pElement : m_Elements)
		pElement->Reset();
}

void CHudManager::AddHudElement(CHudElement *pElement)
{
	if (pElement && std::find(m_Elements.begin(), m_Elements.end(), pElement) == m_Elements.end())
		m_Elements.push_back(pElement);
}

void CHudManager::RemoveHudElement(CHudElement *pElement)
{
	std::erase(m_Elements, pElement);
}

CHudElement *CHudManager::FindElement(const char *pszName) const
{
	if (!pszName)
		return nullptr;
	for (auto it = m_Elements.rbegin(); it != m_Elements.rend(); ++it)
	{
		if (std::strcmp((*it)->GetName(), pszName) == 0)
			return *it;
	}
	return nullptr;
}

void CHudManager::AddIcon(const CHudTexture *pIcon)
{
	if (pIcon && std::find(m_Icons.begin(), m_Icons.end(), pIcon) == m_Icons.end())
		m_Icons.push_back(pIcon);
}

void CHudManager::RemoveIcon(const CHudTexture *pIcon)
{
	std::erase(m_Icons, pIcon);
}

const CHudTexture *CHudManager::LookupIcon(const char *pszName) const
{
	if (!pszName)
		return nullptr;
	for (auto it = m_Icons.rbegin(); it != m_Icons.rend(); ++it)
	{
		if (std::strcmp((*it)->GetName(), pszName) == 0)
			return *it;
	}
	return nullptr;
}

void CHudManager::InitColors(IQGuiScheme *pScheme)
{
	auto read = [&](const char *pszKeyPath) -> std::string
	{ return pScheme ? pScheme->GetResourceString(pszKeyPath) : ""; };
	m_clrNormal = read("Colors/Normal");
	m_clrCaution = read("Colors/Caution");
	m_clrYellowish = read("Colors/Yellowish");
}

const std::string &CHudManager::GetColor(const char *pszName) const
{
	static const std::string s_None;
	if (!pszName)
		return s_None;
	if (std::strcmp(pszName, "Normal") == 0)
		return m_clrNormal;
	if (std::strcmp(pszName, "Caution") == 0)
		return m_clrCaution;
	if (std::strcmp(pszName, "Yellowish") == 0)
		return m_clrYellowish;
	return s_None;
}
