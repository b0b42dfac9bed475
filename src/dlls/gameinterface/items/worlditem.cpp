// "world_items": a placeholder that becomes a concrete item by number (44 a
// battery, 45 the suit) and removes itself.
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cstdlib>

namespace
{
constexpr int WORLD_ITEM_BATTERY = 44;
constexpr int WORLD_ITEM_SUIT = 45;

// Null stands for a number with no item; Spawn then creates nothing and warns.
const char *ItemClassOfType(int type)
{
	switch (type)
	{
	case WORLD_ITEM_BATTERY:
		return "item_battery";
	case WORLD_ITEM_SUIT:
		return "item_suit";
	default:
		return nullptr;
	}
}
} // namespace

class CWorldItem : public CBaseAnimating
{
public:
	CLASS_ALIASES(CWorldItem, CBaseAnimating);
	DATADESC_DECLARE();

	bool KeyValue(const char *pszKeyName, const char *pszValue) override
	{
		if (Q_stricmp(pszKeyName, "type") != 0)
			return BaseClass::KeyValue(pszKeyName, pszValue);
		// atoi gives 0 for text without a number, which matches no item, so Spawn ends in the
		// warning.
		m_iType = atoi(pszValue);
		return true;
	}

	void Spawn() override
	{
		const char *pszClass = ItemClassOfType(m_iType);
		CBaseEntity *pItem = pszClass ? CBaseEntity::Create(pszClass, GetLocalOrigin(), GetLocalAngles()) : nullptr;
		if (pItem)
		{
			// The placeholder's target, name and spawn flags pass to the new item, so that
			// whatever looks for the placeholder by name finds the item instead.
			pItem->m_target = m_target;
			pItem->SetName(GetEntityName());
			pItem->AddSpawnFlags(GetSpawnFlags());
		}
		else
			Warning("unable to create world_item %d\n", m_iType);
		// Reached on both paths: the placeholder goes even when no item was created.
		UTIL_Remove(this);
	}

	int m_iType = 0;
};

ENTITY_FACTORY(world_items, CWorldItem);

DATADESC_BEGIN(CWorldItem)
	DATADESC_MEMBER(m_iType, FIELD_INTEGER),
DATADESC_END(CWorldItem)
