// COrnamentProp ("prop_dynamic_ornament"): a dynamic prop that hangs on
// another entity, following its bones by bone merge, and otherwise stays
// invisible and not solid.
#pragma once

#include "dlls/physics/props/dynamicprop.h"

class COrnamentProp : public CDynamicProp
{
public:
	CLASS_ALIASES(COrnamentProp, CDynamicProp);
	DATADESC_DECLARE();

	void Spawn() override;
	// A fresh level hangs the ornament on its initial owner; a restored one
	// keeps the attachment it was saved with.
	void Activate() override;
	void OnRestore() override;

	// Shows the ornament on the first entity of the name, following its bones;
	// nothing when no entity has the name.
	void AttachTo(const char *pszEntityName, CBaseEntity *pActivator);

	void InputSetAttached(inputparams_t &params);
	void InputDetach(inputparams_t &params);

	string_t m_initialOwner = STRING_NONE;

private:
	// No owner, not solid, not moving, not drawn.
	void Hide();

	bool m_bRestored = false;
};
