/*
 * Marks the entities matching the target name as ignored by navigation, and clears that mark when
 * switched off. Switching on or off updates the entities that exist at that moment, while the
 * entity list's spawn callback covers those that come later. For that the object is registered as
 * a listener while it is on, so m_isOn and the registration have to change together.
 */
#include "dlls/world/logic/logicnavigation.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <limits>

namespace
{
constexpr int SF_LOGICNAV_START_ON = 0x1;
constexpr float NAV_IGNORED_FOR_GOOD = std::numeric_limits<float>::max();
} // namespace

ENTITY_FACTORY(logic_navigation, CLogicNavigation);

DATADESC_BEGIN(CLogicNavigation)
	DATADESC_MEMBER(m_isOn, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_navProperty, FIELD_INTEGER),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CLogicNavigation)

bool CLogicNavigation::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "navprop") != 0)
		return BaseClass::KeyValue(pszKeyName, pszValue);
	// An unknown value leaves the property as it was and still counts as handled. While the
	// property is not NAV_PROPERTY_IGNORE, switching changes no target.
	if (Q_stricmp(pszValue, "Ignore") == 0)
		m_navProperty = NAV_PROPERTY_IGNORE;
	else
		DevMsg(1, "Unknown nav property %s\n", pszValue);
	return true;
}

void CLogicNavigation::Activate()
{
	BaseClass::Activate();
	// The flag is removed once used, so a second activation can't turn on an entity that was
	// switched off meanwhile. Without the flag, one that is already on only registers as a
	// listener.
	if (HasSpawnFlags(SF_LOGICNAV_START_ON))
	{
		if (!m_isOn)
			TurnOn();
		RemoveSpawnFlags(SF_LOGICNAV_START_ON);
	}
	else if (m_isOn)
		gEntList.AddListenerEntity(this);
}

void CLogicNavigation::UpdateOnRemove()
{
	// The list must not keep a pointer to a removed listener.
	if (m_isOn)
		gEntList.RemoveListenerEntity(this);
	BaseClass::UpdateOnRemove();
}

// Each switch applies the property again, even in the state it leaves the
// entity in: another navigation entity may have changed the targets since.
void CLogicNavigation::TurnOn()
{
	m_isOn = true;
	gEntList.AddListenerEntity(this);
	UpdateProperty();
}

void CLogicNavigation::TurnOff()
{
	m_isOn = false;
	gEntList.RemoveListenerEntity(this);
	UpdateProperty();
}

void CLogicNavigation::UpdateProperty()
{
	if (m_target == STRING_NONE || m_navProperty != NAV_PROPERTY_IGNORE)
		return;
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(m_target)); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, STRING(m_target)))
	{
		// Turning off resets the time to zero whoever set it, so it also ends an ignore period
		// that came from elsewhere.
		if (m_isOn)
			pEntity->ExtendNavIgnore(NAV_IGNORED_FOR_GOOD);
		else
			pEntity->m_flNavIgnoreUntilTime = 0.0f;
	}
}

void CLogicNavigation::OnEntitySpawned(CBaseEntity *pEntity)
{
	if (!m_isOn || m_navProperty != NAV_PROPERTY_IGNORE || m_target == STRING_NONE || !pEntity)
		return;
	if (pEntity->GetEntityName() == m_target || pEntity->NameMatches(STRING(m_target)))
		pEntity->ExtendNavIgnore(NAV_IGNORED_FOR_GOOD);
}

void CLogicNavigation::InputTurnOn(inputparams_t &)
{
	TurnOn();
}

void CLogicNavigation::InputTurnOff(inputparams_t &)
{
	TurnOff();
}

void CLogicNavigation::InputToggle(inputparams_t &)
{
	if (m_isOn)
		TurnOff();
	else
		TurnOn();
}
